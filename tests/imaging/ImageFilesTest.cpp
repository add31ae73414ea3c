/*
 * Tests ImageFiles. A table drives loadSizedImage through path resolution against the Resources
 * folder, decoder choice by content, broken input and the rules for the recorded size. Separate
 * tests cover disposing a picture, blank bitmaps and canvases, and how renderCaptionText places or
 * shortens a caption inside its margins. The PictureFolder fixture builds a fresh temporary
 * program folder before each table row.
 */
#include "imaging/ImageFiles.h"

#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

QImage Solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A program folder with Resources/Item/item.png (30 × 20, red) and an outside picture (10 × 5).
class PictureFolder : public ::testing::Test {
protected:
    // Relative names in the rows, such as Item/item.png, are found under box/Resources/ of this
    // path.
    void SetUp() override {
        appPath = folder.path() + "/box/";
        // folder.write with empty content returns the path that QImage::save then fills with the
        // picture.
        Solid(30, 20, Qt::red).save(folder.write("box/Resources/Item/item.png", {}), "PNG");
        Solid(10, 5, Qt::blue).save(folder.write("outside/blue.png", {}), "PNG");
        folder.write("box/Resources/broken.png", "not a picture");
        // The red PNG is read back so that the same bytes can be saved under a .jpg name and,
        // below, damaged.
        QFile red(folder.path() + "/box/Resources/Item/item.png");
        red.open(QIODevice::ReadOnly);
        const QByteArray png = red.readAll();
        folder.write("box/Resources/png-named.jpg", png);
        // The bytes, not the names, choose the decoder.
        Solid(30, 20, Qt::black).save(folder.write("box/Resources/jpeg-named.png", {}), "JPEG");
        Solid(30, 20, Qt::green).save(folder.write("box/Resources/bmp-named.gif", {}), "BMP");
        // After the pixels, a text chunk that claims almost 2 GB of a file of a few hundred bytes.
        QByteArray huge = png;
        // The last 12 bytes of a PNG are its empty IEND chunk, so the inserted length, type and
        // data land between the pixel data and IEND.
        huge.insert(huge.size() - 12, QByteArray::fromHex("7ffffff0") + "tEXtdate:x");
        folder.write("box/Resources/huge-chunk.png", huge);
    }
    TempFolder folder;
    QString appPath;
};

// height comes before width to match the argument order of loadSizedImage. The expected size keeps
// width first, and pixel is checked only when loads is true.
struct LoadRow {
    const char* name;
    const char* file; // "$" stands for the temp folder
    int height;
    int width;
    bool loads;
    int expectedWidth;
    int expectedHeight;
    QRgb pixel;
};
TEMBRISK_NAMED_CASE(LoadRow)

class LoadSizedImageTable : public PictureFolder, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(LoadSizedImageTable, LoadsFromResourcesOrAsGivenAndRecordsTheDeclaredSize) {
    const LoadRow& row = GetParam();
    SizedImage img;
    // The starting size of 7 × 9 shows whether a failed load left the size alone.
    img.width = 7;
    img.height = 9;
    const QString file = QString::fromUtf8(row.file).replace("$", folder.path());
    ImageFiles::loadSizedImage(appPath, file, img, row.height, row.width);
    EXPECT_EQ(img.hasPicture(), row.loads);
    EXPECT_EQ(img.width, row.expectedWidth);
    EXPECT_EQ(img.height, row.expectedHeight);
    if (row.loads) {
        EXPECT_EQ(img.image.pixel(0, 0), row.pixel);
    }
}

// A declared size wins one dimension at a time: height 11 with width 0 gives 30 × 11, taking the
// width from the picture. A missing file keeps 7 × 9 unless sizes are declared, in which case 48
// and 40 become height and width. A name with a drive colon is not resolved and fails to load.
INSTANTIATE_TEST_SUITE_P(
    table, LoadSizedImageTable,
    ::testing::Values(LoadRow{"declared_size_wins", R"(Item\item.png)", 48, 48, true, 48, 48, 0xFFFF0000},
                      LoadRow{"own_size", "Item/item.png", 0, 0, true, 30, 20, 0xFFFF0000},
                      LoadRow{"height_comes_before_width", "Item/item.png", 11, 0, true, 30, 11, 0xFFFF0000},
                      LoadRow{"letter_case_ignored", R"(ITEM\Item.PNG)", 0, 0, true, 30, 20, 0xFFFF0000},
                      LoadRow{"absolute_path_unchanged", "$/outside/blue.png", 0, 0, true, 10, 5, 0xFF0000FF},
                      LoadRow{"absolute_path_with_backslashes", R"($/BOX\resources\Item\item.png)", 0, 0,
                              true, 30, 20, 0xFFFF0000},
                      LoadRow{"missing_keeps_old_size", "Item/none.png", 0, 0, false, 7, 9, 0},
                      LoadRow{"missing_takes_declared_size", "Item/none.png", 48, 40, false, 40, 48, 0},
                      LoadRow{"not_a_picture", "broken.png", 0, 0, false, 7, 9, 0},
                      LoadRow{"png_named_jpg", "png-named.jpg", 0, 0, true, 30, 20, 0xFFFF0000},
                      LoadRow{"jpeg_named_png", "jpeg-named.png", 0, 0, true, 30, 20, 0xFF000000},
                      LoadRow{"bmp_named_gif", "bmp-named.gif", 0, 0, true, 30, 20, 0xFF00FF00},
                      LoadRow{"png_chunk_past_the_data", "huge-chunk.png", 0, 0, false, 7, 9, 0},
                      LoadRow{"colon_used_unchanged", R"(C:\Item\item.png)", 0, 0, false, 7, 9, 0},
                      LoadRow{"empty_name", "", 0, 0, false, 7, 9, 0}));

TEST(SizedImageHelpers, DisposeDropsThePictureAndKeepsTheSize) {
    SizedImage img{Solid(4, 4, Qt::green), 48, 40};
    ImageFiles::disposeSizedImage(img);
    EXPECT_FALSE(img.hasPicture());
    EXPECT_EQ(img.width, 48);
    EXPECT_EQ(img.height, 40);
}

TEST(SizedImageHelpers, BlankPicturesAreTransparentAndNullBelowOnePixel) {
    // A 90 × 20 blank bitmap reads 0, fully transparent black, in its corners, and a zero side
    // gives a null image.
    const QImage image = ImageFiles::createBitmap(90, 20);
    ASSERT_EQ(image.size(), QSize(90, 20));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_EQ(image.pixel(89, 19), 0u);
    EXPECT_TRUE(ImageFiles::createBitmap(0, 20).isNull());
    QImage canvas;
    auto painter = ImageFiles::createCanvas(canvas, 5, 5);
    ASSERT_TRUE(painter);
    painter->fillRect(0, 0, 2, 2, Qt::red);
    // The painter is released before the pixels are read, so painting has ended. Only the 2 × 2
    // square is red, and the far corner stays transparent.
    painter.reset();
    EXPECT_EQ(canvas.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.pixel(4, 4), 0u);
}

// Columns of the caption picture that hold any ink.
std::pair<int, int> InkColumns(const QImage& image) {
    // Each column is scanned top to bottom and left at the first pixel with any alpha. first keeps
    // the first such column and last the latest one; both stay -1 when the picture has no ink.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

QFont CaptionFont() {
    // A named CJK font at 12 pixels. The caption tests assert that some ink appears, so this font
    // must be able to draw the Chinese text.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    return font;
}

TEST(renderCaptionText, WithoutAFontThePictureStaysTransparent) {
    // With std::nullopt as the font, the picture still has its full 90 × 20 size but no ink.
    const QImage picture =
        ImageFiles::renderCaptionText("纸牌接龙", std::nullopt, Qt::AlignCenter, Qt::black, 90, 20, 3.4);
    ASSERT_EQ(picture.size(), QSize(90, 20));
    EXPECT_EQ(InkColumns(picture).first, -1);
}

TEST(renderCaptionText, ShortCaptionIsCentredInsideTheLayoutRectangle) {
    const QImage picture =
        ImageFiles::renderCaptionText("纸牌", CaptionFont(), Qt::AlignCenter, Qt::black, 90, 20, 3.4);
    const auto [first, last] = InkColumns(picture);
    ASSERT_GE(first, 0);
    // The layout rectangle is (3.4, 3.4, 86.6, 16.6): its centre is at x 46.7.
    EXPECT_NEAR((first + last + 1) / 2.0, 46.7, 2.0);
    // Rows 0 to 2 lie above the top margin of 3.4, so none of them may hold ink.
    for (int x = 0; x < 90; ++x) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(qAlpha(picture.pixel(x, y)), 0) << x << "," << y;
        }
    }
}

TEST(renderCaptionText, LongCaptionEndsInAnEllipsisInsteadOfACutGlyph) {
    const QImage picture = ImageFiles::renderCaptionText("超级无敌豪华版蜘蛛纸牌接龙大全集合", CaptionFont(),
                                                         Qt::AlignCenter, Qt::black, 90, 20, 3.4);
    const auto [first, last] = InkColumns(picture);
    ASSERT_GE(first, 0);
    // Clipped text would run into both edges of the layout rectangle.
    EXPECT_GT(first, 3);
    EXPECT_LT(last, 89);
}

} // namespace
