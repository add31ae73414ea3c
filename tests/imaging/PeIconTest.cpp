/*
 * Tests icon extraction from program files built in memory by IconFixtures. PeIconReader::readIcon
 * is checked on alpha, palette and mask decoding, on which group and image it picks, on PNG images
 * and PE32+ files, and on returning a null image for damaged, truncated or randomly altered input.
 * IconDecoder::decode is checked on PNG streams whose chunks run past the data.
 * FileIcons::extractFileIcon is checked on real files found by path. Every non-null result is
 * expected at the requested 48 × 48.
 */
#include "imaging/IconDecoder.h"
#include "imaging/PeIconReader.h"
#include "imaging/FileIcons.h"

#include "imaging/IconFixtures.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace IconFixtures;

namespace {

// side × side, transparent corners (a disc), half-transparent centre pixel, colour `color`.
QImage AlphaDisc(int side, QColor color) {
    // Pixels whose centre lies within r - 1 of the disc centre are filled. For side 48, (10, 24)
    // gives 13.5² + 0.5² = 182.5 < 23² = 529 and is opaque, while corner (0, 0) gives 1104.5 and
    // stays transparent. The centre pixel is then set to alpha 128.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - r;
            const double dy = y + 0.5 - r;
            if (dx * dx + dy * dy < (r - 1) * (r - 1)) {
                image.setPixel(x, y, color.rgba());
            }
        }
    }
    image.setPixel(side / 2, side / 2, qRgba(color.red(), color.green(), color.blue(), 128));
    return image;
}

// 8-bit, palette of three colours; left half red, right half green, a transparent top row.
IconImage Palette8(int side) {
    // Index 0, black, is never used. The mask makes y = 0 transparent, which is the top row
    // because y counts downwards.
    return DibPalette(
        8, side, side, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)},
        [side](int x, int) { return x < side / 2 ? 1 : 2; }, [](int, int y) { return y == 0; });
}

TEST(PeIconReader, ThirtyTwoBitIconKeepsItsAlpha) {
    const PeFile pe = BuildPe({{Dib32(AlphaDisc(48, QColor(10, 120, 200)))}});
    // Index 0 names the first group, and 48 is the side wanted.
    const QImage icon = PeIconReader::readIcon(pe.bytes, 0, 48);
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(47, 47)), 0);
    EXPECT_EQ(icon.pixel(10, 24), qRgba(10, 120, 200, 255));
    // Blue stays 200 at alpha 128, so the half-transparent pixel comes back with its straight
    // colour rather than a premultiplied one.
    EXPECT_EQ(qAlpha(icon.pixel(24, 24)), 128);
    EXPECT_EQ(qBlue(icon.pixel(24, 24)), 200);
}

TEST(PeIconReader, PaletteIconsTakeTransparencyFromTheMask) {
    for (const int bits : {4, 8}) {
        const IconImage image = DibPalette(
            bits, 48, 48, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)},
            [](int x, int) { return x < 24 ? 1 : 2; }, [](int, int y) { return y == 0; });
        const QImage icon = PeIconReader::readIcon(BuildPe({{image}}).bytes, 0, 48);
        ASSERT_EQ(icon.size(), QSize(48, 48)) << bits;
        // 0u is fully transparent black, which the row-0 mask bit gives whatever palette index
        // lies under it.
        EXPECT_EQ(icon.pixel(5, 0), 0u) << bits;
        EXPECT_EQ(icon.pixel(5, 10), 0xFFFF0000u) << bits;
        EXPECT_EQ(icon.pixel(40, 47), 0xFF00FF00u) << bits;
    }
}

TEST(PeIconReader, ThirtyTwoBitIconWithoutAlphaIsDrawnThroughItsMask) {
    QImage opaque(48, 48, QImage::Format_ARGB32);
    // With every alpha byte zero, the test expects the image to be drawn opaque through the AND
    // mask instead of vanishing.
    opaque.fill(qRgba(200, 100, 50, 0)); // colour bits with an all-zero alpha byte
    IconImage image = Dib32(opaque);
    // Mark the first mask row (stored last, rows are bottom-up) transparent.
    const int maskStride = 8;
    image.data.replace(image.data.size() - maskStride, maskStride, QByteArray(maskStride, char(0xFF)));
    const QImage icon = PeIconReader::readIcon(BuildPe({{image}}).bytes, 0, 48);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixel(3, 0), 0u);
    EXPECT_EQ(icon.pixel(3, 1), qRgba(200, 100, 50, 255));
}

struct ChoiceRow {
    const char* name;
    std::vector<std::vector<int>> groups; // per group: sides of its images, all 32-bit
    int index;
    int expectedSide; // side of the chosen image (its colour encodes the side)
};
TEMBRISK_NAMED_CASE(ChoiceRow)

class IconChoice : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(IconChoice, PicksTheGroupByNumberAndTheImageClosestTo48) {
    const ChoiceRow& row = GetParam();
    std::vector<std::vector<IconImage>> groups;
    for (const auto& sides : row.groups) {
        std::vector<IconImage> images;
        for (const int side : sides) {
            QImage image(side, side, QImage::Format_ARGB32);
            // The red channel equals the side, so the centre pixel tells which source image was
            // chosen even after scaling to 48. For sides 16, 64 and 128, the smallest larger side,
            // 64, wins.
            image.fill(qRgba(side, 0, 0, 255));
            images.push_back(Dib32(image));
        }
        groups.push_back(images);
    }
    const QImage icon = PeIconReader::readIcon(BuildPe(groups).bytes, row.index, 48);
    // An expectedSide of 0 marks the rows where no icon is expected.
    if (row.expectedSide == 0) {
        EXPECT_TRUE(icon.isNull());
        return;
    }
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(qRed(icon.pixel(24, 24)), row.expectedSide);
}

// A negative index names a group by resource id, and groups are numbered from 1, so -2 is the
// second group. -7 names no group, and 1 is past the only group.
INSTANTIATE_TEST_SUITE_P(table, IconChoice,
                         ::testing::Values(ChoiceRow{"exact_size_among_others", {{16, 32, 48, 64}}, 0, 48},
                                           ChoiceRow{"smallest_larger", {{16, 64, 128}}, 0, 64},
                                           ChoiceRow{"largest_smaller_scaled_up", {{16, 32}}, 0, 32},
                                           ChoiceRow{"second_group", {{16}, {48}}, 1, 48},
                                           ChoiceRow{"negative_names_resource_id", {{16}, {48}}, -2, 48},
                                           ChoiceRow{"index_past_last_group", {{48}}, 1, 0},
                                           ChoiceRow{"unknown_resource_id", {{48}}, -7, 0}));

TEST(PeIconReader, PngImagesAndPe32PlusFilesAreRead) {
    const QImage disc = AlphaDisc(48, QColor(250, 200, 0));
    const QImage icon = PeIconReader::readIcon(BuildPe({{Png(disc)}}, true).bytes, 0, 48);
    ASSERT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(icon.pixel(10, 24), qRgba(250, 200, 0, 255));
}

TEST(IconDecoder, PngWhoseChunksLeaveTheDataIsRefused) {
    const QByteArray png = Png(AlphaDisc(16, Qt::blue)).data;
    ASSERT_EQ(IconDecoder::decode(png).size(), QSize(16, 16));
    // A text chunk after the pixels that claims almost 2 GB: libpng would set that much aside.
    QByteArray huge = png;
    huge.insert(huge.size() - 12, QByteArray::fromHex("7ffffff0") + "tEXtdate:x");
    EXPECT_TRUE(IconDecoder::decode(huge).isNull());
    // Dropping the last 4 bytes cuts the CRC off the IEND chunk, and that stream must also be
    // refused.
    EXPECT_TRUE(IconDecoder::decode(png.first(png.size() - 4)).isNull()); // IEND cut short
}

struct DamageRow {
    const char* name;
    std::function<void(PeFile&)> damage;
};
TEMBRISK_NAMED_CASE(DamageRow)

void Put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}
void Put16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian<quint16>(v, b.data() + at);
}

class DamagedProgram : public ::testing::TestWithParam<DamageRow> {};

TEST_P(DamagedProgram, GivesNoIcon) {
    PeFile pe = BuildPe({{Dib32(AlphaDisc(48, Qt::red))}});
    // The undamaged program must decode first, so a null result afterwards comes from the damage
    // alone.
    ASSERT_FALSE(PeIconReader::readIcon(pe.bytes, 0, 48).isNull());
    GetParam().damage(pe);
    EXPECT_TRUE(PeIconReader::readIcon(pe.bytes, 0, 48).isNull());
}

// Offsets come from PeFile. sectionHeader + 20 is the raw-data pointer. firstIconDataEntry and + 4
// are the RVA and the size. firstGroupBlob + 2 and + 4 are the group type and count. firstIconBlob
// + 4, 8, 14 and 16 are the bitmap header's width, height, bit count and compression.
INSTANTIATE_TEST_SUITE_P(
    table, DamagedProgram,
    ::testing::Values(
        DamageRow{"not_mz", [](PeFile& pe) { pe.bytes[0] = 'X'; }},
        DamageRow{"pe_header_past_end", [](PeFile& pe) { Put32(pe.bytes, 0x3C, 0xFFFFFFF0u); }},
        DamageRow{"pe_header_in_last_bytes",
                  [](PeFile& pe) { Put32(pe.bytes, 0x3C, quint32(pe.bytes.size() - 2)); }},
        DamageRow{"section_data_past_end",
                  [](PeFile& pe) { Put32(pe.bytes, pe.sectionHeader + 20, 0x7FFFFFF0u); }},
        DamageRow{"resource_rva_outside_every_section",
                  [](PeFile& pe) { Put32(pe.bytes, 0x40 + 24 + 96 + 16, 0x9000); }}, // PE32 directory 2
        DamageRow{"icon_data_size_huge",
                  [](PeFile& pe) { Put32(pe.bytes, pe.firstIconDataEntry + 4, 0xFFFFFFF0u); }},
        DamageRow{"icon_data_rva_wraps",
                  [](PeFile& pe) { Put32(pe.bytes, pe.firstIconDataEntry, 0xFFFFFFFFu); }},
        DamageRow{"group_count_huge", [](PeFile& pe) { Put16(pe.bytes, pe.firstGroupBlob + 4, 0xFFFF); }},
        DamageRow{"group_type_wrong", [](PeFile& pe) { Put16(pe.bytes, pe.firstGroupBlob + 2, 2); }},
        DamageRow{"dib_width_huge", [](PeFile& pe) { Put32(pe.bytes, pe.firstIconBlob + 4, 100000); }},
        DamageRow{"dib_negative_height",
                  [](PeFile& pe) { Put32(pe.bytes, pe.firstIconBlob + 8, quint32(-96)); }},
        DamageRow{"dib_odd_bit_count", [](PeFile& pe) { Put16(pe.bytes, pe.firstIconBlob + 14, 7); }},
        DamageRow{"dib_header_size_huge", [](PeFile& pe) { Put32(pe.bytes, pe.firstIconBlob, 0x7FFFFFFFu); }},
        DamageRow{"dib_compressed", [](PeFile& pe) { Put32(pe.bytes, pe.firstIconBlob + 16, 1); }},
        DamageRow{"resource_directory_loops_to_root",
                  [](PeFile& pe) {
                      // The language level of every resource points back at the root directory.
                      const int rootEntries = pe.resourceStart + 16;
                      // Both root entries keep the subdirectory bit but get offset 0, so the next
                      // level of each type is the root itself and following the tree would cycle;
                      // readIcon must still return null.
                      Put32(pe.bytes, rootEntries + 4, 0x80000000u);
                      Put32(pe.bytes, rootEntries + 12, 0x80000000u);
                  }},
        DamageRow{"truncated_in_pixels", [](PeFile& pe) { pe.bytes.truncate(pe.firstIconBlob + 100); }},
        DamageRow{"empty", [](PeFile& pe) { pe.bytes.clear(); }}));

TEST(PeIconReader, EveryTruncationIsRefusedWithoutReadingPastTheData) {
    const PeFile pe = BuildPe({{Dib32(AlphaDisc(32, Qt::red)), Palette8(48)}, {Palette8(16)}});
    // Every prefix shorter than the used resource bytes is tried with both groups; group 1 holds
    // only the 16-pixel palette image.
    for (qsizetype length = 0; length < pe.resourceEnd; ++length) {
        // A copy of exactly `length` bytes, so a read past it leaves the allocation.
        const QByteArray prefix(pe.bytes.constData(), length);
        for (const int index : {0, 1}) {
            const QImage icon = PeIconReader::readIcon(prefix, index, 48);
            // The group directories are the last resources: before them no icon can be complete.
            if (length < pe.firstGroupBlob) {
                EXPECT_TRUE(icon.isNull()) << length;
            } else {
                // From the first group directory on, a prefix may hold a complete group, so a 48 ×
                // 48 icon is allowed, but no other size.
                EXPECT_TRUE(icon.isNull() || icon.size() == QSize(48, 48)) << length;
            }
        }
    }
    // With the whole file, group 1's 16-pixel image is read and scaled to 48.
    EXPECT_FALSE(PeIconReader::readIcon(pe.bytes, 1, 48).isNull());
}

TEST(PeIconReader, RandomDamageNeverCrashes) {
    const PeFile pe =
        BuildPe({{Dib32(AlphaDisc(48, Qt::red)), Palette8(32)}, {Png(AlphaDisc(16, Qt::blue))}});
    // A fixed seed makes every run alter the same bytes, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = pe.bytes;
        // Each round overwrites 1 to 8 random bytes of a fresh copy. Index -1 asks for resource id
        // 1, the first group.
        const int flips = 1 + int(random.bounded(8));
        for (int i = 0; i < flips; ++i) {
            const int at = int(random.bounded(quint32(bytes.size())));
            bytes[at] = char(random.bounded(256));
        }
        for (const int index : {0, 1, -1}) {
            const QImage icon = PeIconReader::readIcon(bytes, index, 48);
            EXPECT_TRUE(icon.isNull() || icon.size() == QSize(48, 48));
        }
    }
}

TEST(extractFileIcon, ReadsTheFileAndRecords48By48) {
    TempFolder folder;
    // folder.write returns the file's path, which extractFileIcon then reads from disk.
    const QString exe = folder.write("Games/Solitaire.exe", BuildPe({{Dib32(AlphaDisc(48, Qt::red))}}).bytes);
    SizedImage img;
    FileIcons::extractFileIcon(exe, 0, img);
    ASSERT_TRUE(img.hasPicture());
    EXPECT_EQ(img.width, 48);
    EXPECT_EQ(img.height, 48);
    EXPECT_EQ(qAlpha(img.image.pixel(0, 0)), 0);

    // Letter case and either separator find the same file.
    SizedImage again;
    FileIcons::extractFileIcon(folder.path() + R"(\GAMES\solitaire.EXE)", 0, again);
    EXPECT_TRUE(again.hasPicture());

    // A missing file sets no picture and leaves width 5 unchanged; an empty path gives no picture
    // either.
    SizedImage missing;
    missing.width = 5;
    FileIcons::extractFileIcon(folder.File("Games/none.exe"), 0, missing);
    EXPECT_FALSE(missing.hasPicture());
    EXPECT_EQ(missing.width, 5);
    FileIcons::extractFileIcon(QString(), 0, missing);
    EXPECT_FALSE(missing.hasPicture());
}

} // namespace
