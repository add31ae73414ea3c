#include "drawing/WindowScale.h"

#include <gtest/gtest.h>

// The largest window (800 x 600) must fit the screen's available area in device pixels.
TEST(WindowScale, TakesTheLargestScaleThatFitsTheScreen) {
    struct Case {
        double ratio;
        QSize available;
        double expected;
    };
    const Case cases[] = {
        {1.0, {1280, 1024}, 1.0},                             // no scaling: as it always was
        {1.0, {640, 480}, 1.0},                               // a small screen at 1x is not shrunk
        {1.25, {1280, 1024}, 1.25},                           // 1000 x 750 fits
        {1.5, {1280, 1024}, 1.5},                             // 1200 x 900 fits
        {2.0, {1280, 1024}, 1.6},                             // 1600 x 1200 does not: 1280 / 800
        {2.0, {1920, 1080}, 1.8},                             // the height decides: 1080 / 600
        {2.0, {3840, 2160}, 2.0},   {1.5, {1024, 700}, 1.16}, // 700 / 600 = 1.1666…, rounded down
        {2.0, {700, 500}, 1.0},                               // never below 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ratio << " on " << c.available.width() << "x" << c.available.height());
        EXPECT_DOUBLE_EQ(WindowScale::fitting(c.ratio, c.available), c.expected);
    }
}
