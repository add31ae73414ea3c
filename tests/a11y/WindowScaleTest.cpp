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

// A scale a person asks for outside 0.5 to 4, or one that is not a number, is taken out of the
// environment before Qt reads it, with one line; a sane one stays.
TEST(WindowScale, UnusableScalesAreIgnoredWithOneLine) {
    struct Case {
        const char* factor;  // QT_SCALE_FACTOR, nullptr: unset
        const char* screens; // QT_SCREEN_SCALE_FACTORS, nullptr: unset
        int lines;
    };
    const Case cases[] = {
        {"1.5", nullptr, 0}, {"0.5", "4", 0},      {"2", "HDMI-1=1.5;eDP-1=2;", 0},
        {"0", nullptr, 1},   {"1e-9", nullptr, 1}, {"1e9", nullptr, 1},
        {"-1", nullptr, 1},  {"nan", nullptr, 1},  {"inf", nullptr, 1},
        {"abc", nullptr, 1}, {nullptr, "x", 1},    {nullptr, "HDMI-1=1e9", 1},
        {nullptr, "2;0", 1}, {nullptr, "=2", 1},   {"4.01", "garbage=;", 2},
    };
    const QByteArray before = qgetenv("QT_SCALE_FACTOR");
    const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.factor ? c.factor : "-") << " / " << (c.screens ? c.screens : "-"));
        c.factor ? qputenv("QT_SCALE_FACTOR", c.factor) : qunsetenv("QT_SCALE_FACTOR");
        c.screens ? qputenv("QT_SCREEN_SCALE_FACTORS", c.screens) : qunsetenv("QT_SCREEN_SCALE_FACTORS");
        const QStringList lines = WindowScale::dropUnusableScales();
        EXPECT_EQ(lines.size(), c.lines) << lines.join('\n').toStdString();
        const bool factorSane = c.factor && WindowScale::saneFactor(QString::fromLatin1(c.factor));
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), factorSane);
        if (!factorSane && c.factor) {
            EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("QT_SCALE_FACTOR=") + c.factor));
        }
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"),
                  c.screens && WindowScale::saneScreenFactors(QString::fromLatin1(c.screens)));
    }
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    wasSet ? qputenv("QT_SCALE_FACTOR", before) : qunsetenv("QT_SCALE_FACTOR");
}
