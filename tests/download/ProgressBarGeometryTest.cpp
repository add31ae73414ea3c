/*
 * Checks the pure helpers behind the progress bar against tables of named cases: which rectangle
 * of the fore picture is shown, which caption a format kind gives, which value a pointer position
 * maps to, where the caption is placed, and how stepping and sizing behave. Each table is a
 * value-parameterised gtest suite named by the case's name field, so a failure reports the case by
 * name. Most cases pin down round-half-to-even rounding, and the last test checks that rounding on
 * its own.
 */
#include "platform/RoundHalfEven.h"
#include "drawing/ProgressBarGeometry.h"
#include "support/NamedCase.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace ProgressBarGeometry;

// One barRect call and its expected result; rect is nullopt where nothing is to be drawn.
struct BarCase {
    const char* name;
    qint32 orientation, value, min, range;
    int sw, sh;
    std::optional<QRect> rect;
};
TEMBRISK_NAMED_CASE(BarCase)

class BarRectTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarRectTest, ShowsThePartOfTheForePicture) {
    const BarCase& c = GetParam();
    EXPECT_EQ(barRect(c.orientation, c.value, c.min, c.range, c.sw, c.sh), c.rect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarRectTest,
    ::testing::Values(
        BarCase{"half_of_287_rounds_to_even_144", 0, 50, 0, 100, 287, 29, QRect(0, 0, 144, 29)},
        BarCase{"half_of_285_rounds_to_even_142", 0, 50, 0, 100, 285, 29, QRect(0, 0, 142, 29)},
        BarCase{"quarter_rounds_up", 0, 25, 0, 100, 287, 29, QRect(0, 0, 72, 29)},
        BarCase{"empty", 0, 0, 0, 100, 222, 12, QRect(0, 0, 0, 12)},
        BarCase{"full", 0, 100, 0, 100, 222, 12, QRect(0, 0, 222, 12)},
        BarCase{"from_min", 0, 70, 20, 100, 200, 10, QRect(0, 0, 100, 10)},
        BarCase{"past_max_is_wider_than_the_bar", 0, 150, 0, 100, 200, 10, QRect(0, 0, 300, 10)},
        BarCase{"vertical_from_bottom_half_to_even", 1, 50, 0, 100, 12, 29, QRect(0, 14, 12, 15)},
        BarCase{"vertical_full", 1, 10, 0, 10, 12, 29, QRect(0, 0, 12, 29)},
        BarCase{"other_orientation_draws_nothing", 2, 50, 0, 100, 287, 29, std::nullopt},
        BarCase{"zero_range_draws_nothing", 0, 5, 5, 0, 287, 29, std::nullopt},
        BarCase{"past_16_bits_draws_nothing", 0, 1000, 0, 1, 100, 10, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One captionText call; text is nullopt where the call fails, and an empty QString where the kind
// shows nothing.
struct CaptionCase {
    const char* name;
    qint32 kind, value, min, range;
    std::optional<QString> text;
};
TEMBRISK_NAMED_CASE(CaptionCase)

class CaptionTextTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTextTest, ShowsTheKind) {
    const CaptionCase& c = GetParam();
    EXPECT_EQ(captionText(c.kind, c.value, c.min, c.range, QStringLiteral("载入中")), c.text);
}

// Kinds 2 to 4 show value over range as a percent with 0, 1 or 2 decimals, and kinds 5 to 7 use
// value - min instead: (70 - 20) / 100 gives 50%, 1 / 3 gives 33.3% and 2 / 3 gives 66.67%. Kind
// 99 returns the custom text passed in, while an unlisted kind such as 42 gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionTextTest,
    ::testing::Values(CaptionCase{"none", 0, 70, 20, 100, QString()},
                      CaptionCase{"unknown_kind_is_none", 42, 70, 20, 100, QString()},
                      CaptionCase{"value", 1, 70, 20, 100, QStringLiteral("70")},
                      CaptionCase{"value_over_range", 2, 70, 20, 100, QStringLiteral("70%")},
                      CaptionCase{"value_over_range_1", 3, 70, 20, 100, QStringLiteral("70.0%")},
                      CaptionCase{"value_over_range_2", 4, 70, 20, 100, QStringLiteral("70.00%")},
                      CaptionCase{"offset_over_range", 5, 70, 20, 100, QStringLiteral("50%")},
                      CaptionCase{"offset_over_range_1", 6, 1, 0, 3, QStringLiteral("33.3%")},
                      CaptionCase{"offset_over_range_2", 7, 2, 0, 3, QStringLiteral("66.67%")},
                      CaptionCase{"custom", 99, 70, 20, 100, QStringLiteral("载入中")},
                      CaptionCase{"zero_range_fails", 2, 5, 5, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
    const char* name;
    qint32 orientation;
    double x, y;
    int sw, sh;
    qint32 min, max;
    std::optional<qint32> value;
};
TEMBRISK_NAMED_CASE(PointCase)

class ValueAtPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ValueAtPointTest, RoundsHalfToEvenAndClamps) {
    const PointCase& c = GetParam();
    // The range is passed as max - min, so the cases give only min and max.
    EXPECT_EQ(valueAtPoint(c.orientation, c.x, c.y, c.sw, c.sh, c.min, c.max, c.max - c.min), c.value);
}

// Horizontal value is min + x / sw * range, rounded half to even. So x 5 of 200 gives 2.5 and then
// 2, x 7 gives 3.5 and then 4, and x 50 of 100 over 20..120 gives 70. Vertical measures from the
// bottom: (10 - 7.5) / 10 of 100 is 25. An unknown orientation gives 0, which is clamped up to min
// 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueAtPointTest,
    ::testing::Values(PointCase{"middle", 0, 100, 5, 200, 10, 0, 100, 50},
                      PointCase{"half_rounds_to_even_down", 0, 5, 0, 200, 10, 0, 100, 2},
                      PointCase{"half_rounds_to_even_up", 0, 7, 0, 200, 10, 0, 100, 4},
                      PointCase{"offset_by_min", 0, 50, 0, 100, 10, 20, 120, 70},
                      PointCase{"right_end_is_max", 0, 200, 0, 200, 10, 0, 100, 100},
                      PointCase{"vertical_from_bottom", 1, 0, 7.5, 5, 10, 0, 100, 25},
                      PointCase{"other_orientation_is_zero_clamped", 5, 100, 5, 200, 10, 10, 100, 10},
                      PointCase{"zero_width_fails", 0, 0, 0, 0, 10, 0, 100, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBarGeometryTest, CaptionOriginRoundsThenHalvesDroppingTheRemainder) {
    // The free space is rounded half to even first. Integer halving then truncates toward zero,
    // which is why -3 becomes -1 and not -2.
    EXPECT_EQ(captionOrigin(287, 29, 30.4, 12.0), QPoint(128, 8));  // 256.6 -> 257 -> 128; 17 -> 8
    EXPECT_EQ(captionOrigin(222, 12, 21.5, 15.0), QPoint(100, -1)); // 200.5 -> 200 -> 100; -3 -> -1
}

TEST(ProgressBarGeometryTest, StepAndSizing) {
    // stepToward moves one unit toward the target and stays put when already on it. forcedSize
    // gives the first size when it is valid, else the second, and 0 x 0 when neither is valid.
    EXPECT_EQ(stepToward(50, 80), 51);
    EXPECT_EQ(stepToward(50, 10), 49);
    EXPECT_EQ(stepToward(50, 50), 50);
    EXPECT_EQ(forcedSize(QSize(287, 29), QSize(10, 10)), QSize(287, 29));
    EXPECT_EQ(forcedSize(QSize(), QSize(222, 12)), QSize(222, 12));
    EXPECT_EQ(forcedSize(QSize(), QSize()), QSize(0, 0));
}

TEST(ProgressBarGeometryTest, roundHalfEven) {
    // Only exact halves go to the even neighbour, for both signs; values just off a half round to
    // the nearest whole number.
    EXPECT_EQ(roundHalfEven(143.5), 144.0);
    EXPECT_EQ(roundHalfEven(142.5), 142.0);
    EXPECT_EQ(roundHalfEven(-2.5), -2.0);
    EXPECT_EQ(roundHalfEven(-3.5), -4.0);
    EXPECT_EQ(roundHalfEven(0.49999), 0.0);
    EXPECT_EQ(roundHalfEven(2.5000001), 3.0);
}

} // namespace
