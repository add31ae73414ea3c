/*
 * Tests for the pixel helpers the frame is drawn with: surface creation, nearest-neighbour
 * stretching with clipping, a colour-keyed copy that skips pure white, constant-opacity blending,
 * and the sizes of the built-in skin pictures. The ramp helper writes each pixel's own coordinates
 * into its red and green channels, so a copied pixel shows which source pixel it came from.
 */
#include "drawing/BuiltinSkin.h"
#include "drawing/FrameDrawing.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// A w x h surface whose pixel (x, y) is rgb(x, y, 7).
QImage ramp(int w, int h) {
    QImage s = FrameDrawing::createSurface(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red carries x and green carries y, so a ramp only tells pixels apart while w and h
            // are at most 256.
            s.setPixel(x, y, qRgb(x, y, 7));
        }
    }
    return s;
}

} // namespace

TEST(FrameDrawingTest, NoSurfaceForAnEmptySize) {
    EXPECT_TRUE(FrameDrawing::createSurface(0, 0).isNull());
    EXPECT_TRUE(FrameDrawing::createSurface(10, 0).isNull());
    EXPECT_EQ(FrameDrawing::createSurface(3, 2).size(), QSize(3, 2));
    EXPECT_TRUE(FrameDrawing::toSurface(QImage()).isNull());
    QImage none;
    // Drawing onto a null image must do nothing and leave it null rather than fail.
    FrameDrawing::stretch(none, QRect(0, 0, 5, 5), ramp(5, 5), QRect(0, 0, 5, 5)); // draws nothing
    EXPECT_TRUE(none.isNull());
}

TEST(FrameDrawingTest, CopyAndStretchAreNearestNeighbourAndClipped) {
    const QImage src = ramp(4, 4);
    QImage dst = FrameDrawing::createSurface(10, 10);
    // Source (1,1) lands on (8,8) at a 1:1 scale; only columns and rows 8 and 9 fall inside the 10
    // x 10 surface, and (9,9) gets source (2,2).
    FrameDrawing::stretch(dst, QRect(8, 8, 4, 4), src, QRect(1, 1, 4, 4)); // clipped at the edge
    EXPECT_EQ(dst.pixel(8, 8), qRgb(1, 1, 7));
    EXPECT_EQ(dst.pixel(9, 9), qRgb(2, 2, 7));

    FrameDrawing::stretch(dst, QRect(0, 0, 8, 2), src, QRect(1, 0, 2, 1)); // two pixels, each 4 wide
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dst.pixel(x, 1), qRgb(x < 4 ? 1 : 2, 0, 7)) << x;
    }
    // Seams fall where the left edge of a destination pixel crosses into the next source pixel.
    FrameDrawing::stretch(dst, QRect(0, 2, 7, 1), src, QRect(0, 0, 3, 1));
    // Seven destination pixels over three source pixels: destination x reads source x*3/7 rounded
    // down, so x=3 gives 9/7 → 1 and x=5 gives 15/7 → 2.
    const int expected[] = {0, 0, 0, 1, 1, 2, 2};
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(qRed(dst.pixel(x, 2)), expected[x]) << x;
    }
}

TEST(FrameDrawingTest, KeyedCopyLeavesWhiteOut) {
    QImage src = FrameDrawing::createSurface(2, 1);
    src.setPixel(0, 0, qRgb(255, 255, 255));
    src.setPixel(1, 0, qRgb(254, 255, 255));
    QImage dst = FrameDrawing::createSurface(2, 1);
    dst.fill(qRgb(1, 2, 3));
    // Only exact white (255,255,255) is the key; one step off, as in pixel 1, is copied.
    FrameDrawing::stretchKeyed(dst, QRect(0, 0, 2, 1), src, QRect(0, 0, 2, 1));
    EXPECT_EQ(dst.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(dst.pixel(1, 0), qRgb(254, 255, 255));
}

struct BlendRow {
    const char* name;
    int alpha;
    QRgb expected; // source 200,100,0 over destination 0,100,200
};
TEMBRISK_NAMED_CASE(BlendRow)

class BlendTest : public ::testing::TestWithParam<BlendRow> {};

TEST_P(BlendTest, ConstantOpacitySourceOver) {
    QImage src = FrameDrawing::createSurface(1, 1);
    src.fill(qRgb(200, 100, 0));
    QImage dst = FrameDrawing::createSurface(1, 1);
    dst.fill(qRgb(0, 100, 200));
    FrameDrawing::blend(dst, QRect(0, 0, 1, 1), src, QRect(0, 0, 1, 1), GetParam().alpha);
    EXPECT_EQ(dst.pixel(0, 0), GetParam().expected);
}

// Half is 128 of 255: red 200*128/255 ≈ 100.4 and blue 200*127/255 ≈ 99.6 both come to 100; 300
// behaves as 255.
INSTANTIATE_TEST_SUITE_P(Alphas, BlendTest,
                         ::testing::Values(BlendRow{"zero_hides", 0, qRgb(0, 100, 200)},
                                           BlendRow{"full_covers", 255, qRgb(200, 100, 0)},
                                           BlendRow{"half", 128, qRgb(100, 100, 100)},
                                           BlendRow{"above_range_clamps", 300, qRgb(200, 100, 0)}));

TEST(BuiltinSkinTest, PicturesHaveTheirSizesAndNoStrayWhite) {
    const QImage frame = BuiltinSkin::framePicture();
    const QImage strip = BuiltinSkin::buttonStrip();
    ASSERT_EQ(frame.size(), QSize(15, 162));
    ASSERT_EQ(strip.size(), QSize(168, 81));
    // The close button is drawn without a colour key, so none of its pixels may be the key.
    for (int y = 0; y < 81; ++y) {
        // Columns 124 to 167 are the close button, 44 wide after four 31-wide buttons; its three
        // 27-high rows make up the strip's 81.
        for (int x = 124; x < 168; ++x) {
            ASSERT_NE(strip.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
        }
    }
}
