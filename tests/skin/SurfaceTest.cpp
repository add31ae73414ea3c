/*
 * Tests the drawing helpers: memory surfaces, plain and stretched copies, a colour-keyed copy, a
 * constant-opacity blend, and the sizes and key colour of the built-in skin pictures. Ramp builds
 * a source whose red and green channels hold each pixel's own coordinates, so an expected colour
 * names the source pixel that should have landed there. The blend cases run as a parameterised
 * table whose rows GoogleTest prints by name.
 */
#include "skin/BuiltinSkin.h"
#include "skin/FrameDrawing.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// A w x h surface whose pixel (x, y) is rgb(x, y, 7).
FrameDrawing::surface Ramp(int w, int h) {
    FrameDrawing::surface s = FrameDrawing::createMemSurface(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Reading red and green back gives (x, y); since qRgb keeps only 8 bits per channel,
            // this holds only for w and h up to 256.
            s.setPixel(x, y, qRgb(x, y, 7));
        }
    }
    return s;
}

} // namespace

TEST(SurfaceTest, NoSurfaceForAnEmptySize) {
    EXPECT_TRUE(FrameDrawing::createMemSurface(0, 0).isNull());
    // A zero in either dimension is enough to give a null surface.
    EXPECT_TRUE(FrameDrawing::createMemSurface(10, 0).isNull());
    EXPECT_EQ(FrameDrawing::createMemSurface(3, 2).size(), QSize(3, 2));
    // A null image gives a null surface and reports a size of 0 x 0.
    EXPECT_TRUE(FrameDrawing::surfaceFromBitmap(QImage()).isNull());
    EXPECT_EQ(FrameDrawing::getBitmapSize(QImage()), QSize(0, 0));
    FrameDrawing::surface none;
    FrameDrawing::bitBlt(none, 0, 0, 5, 5, Ramp(5, 5), 0, 0); // draws nothing, does not crash
}

TEST(SurfaceTest, CopyAndStretchAreNearestNeighbourAndClipped) {
    const FrameDrawing::surface src = Ramp(4, 4);
    FrameDrawing::surface dst = FrameDrawing::createMemSurface(10, 10);
    // Only 2 x 2 of the 4 x 4 request fits in the 10 x 10 destination, so dst(8, 8) takes src(1,
    // 1) and dst(9, 9) takes src(2, 2).
    FrameDrawing::bitBlt(dst, 8, 8, 4, 4, src, 1, 1); // clipped at the destination's edge
    EXPECT_EQ(dst.pixel(8, 8), qRgb(1, 1, 7));
    EXPECT_EQ(dst.pixel(9, 9), qRgb(2, 2, 7));

    // The 2 x 1 source rectangle at (1, 0) is scaled 4 times across and 2 times down, so row 1
    // still comes from source row 0: columns 0 to 3 from source x 1, columns 4 to 7 from source x
    // 2.
    FrameDrawing::stretchBlt(dst, 0, 0, 8, 2, src, 1, 0, 2, 1); // two source pixels, each 4 wide
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dst.pixel(x, 1), qRgb(x < 4 ? 1 : 2, 0, 7)) << x;
    }
}

TEST(SurfaceTest, TransparentCopyLeavesWhiteOut) {
    FrameDrawing::surface src = FrameDrawing::createMemSurface(2, 1);
    src.setPixel(0, 0, qRgb(255, 255, 255));
    src.setPixel(1, 0, qRgb(254, 255, 255));
    FrameDrawing::surface dst = FrameDrawing::createMemSurface(2, 1);
    dst.fill(qRgb(1, 2, 3));
    // Only exact white is the key: pixel 0 is skipped, while pixel 1, one step off in red, is
    // copied.
    FrameDrawing::transparentBlt(dst, 0, 0, 2, 1, src, 0, 0, 2, 1);
    EXPECT_EQ(dst.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(dst.pixel(1, 0), qRgb(254, 255, 255));
}

struct BlendRow {
    const char* name;
    int alpha;
    QRgb expected; // source 200,100,0 over destination 0,100,200
};
TEMBRISK_NAMED_CASE(BlendRow)

class AlphaBlendTest : public ::testing::TestWithParam<BlendRow> {};

TEST_P(AlphaBlendTest, ConstantOpacitySourceOver) {
    FrameDrawing::surface src = FrameDrawing::createMemSurface(1, 1);
    src.fill(qRgb(200, 100, 0));
    FrameDrawing::surface dst = FrameDrawing::createMemSurface(1, 1);
    dst.fill(qRgb(0, 100, 200));
    FrameDrawing::alphaBlend(dst, 0, 0, 1, 1, src, 0, 0, 1, 1, GetParam().alpha);
    EXPECT_EQ(dst.pixel(0, 0), GetParam().expected);
}

// For 128, red is 200 * 128 / 255 and blue is 200 * 127 / 255, both about 100, and green is 100 on
// both sides. An alpha of 300 must give the same result as 255.
INSTANTIATE_TEST_SUITE_P(Alphas, AlphaBlendTest,
                         ::testing::Values(BlendRow{"zero_hides", 0, qRgb(0, 100, 200)},
                                           BlendRow{"full_covers", 255, qRgb(200, 100, 0)},
                                           BlendRow{"half", 128, qRgb(100, 100, 100)},
                                           BlendRow{"above_range_clamps", 300, qRgb(200, 100, 0)}));

TEST(BuiltinSkinTest, PicturesHaveTheirSizesAndNoStrayWhite) {
    const QImage frame = BuiltinSkin::FramePicture();
    const QImage strip = BuiltinSkin::buttonStrip();
    // ASSERT stops the test before the loop reads pixels outside a picture of the wrong size.
    ASSERT_EQ(frame.size(), QSize(15, 162));
    ASSERT_EQ(strip.size(), QSize(168, 81));
    // The close button is drawn without a colour key, so none of its pixels may be the key.
    for (int y = 0; y < 81; ++y) {
        // Columns 124 to 167 are the last 44 columns of the strip.
        for (int x = 124; x < 168; ++x) {
            // The mask drops the alpha byte, so only the RGB value is compared with white.
            ASSERT_NE(strip.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
        }
    }
}
