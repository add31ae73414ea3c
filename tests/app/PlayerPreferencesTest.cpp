/*
 * Tests PlayerPreferences. read() parses the [Player] section of an IniFile into volume, muted,
 * quality and pauseWhenMinimised, write() stores them in the file settingsFileFor picks for a
 * config, and gainFor maps a volume to a gain factor.
 */
#include "settings/IniFile.h"
#include "settings/PlayerPreferences.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerPreferencesTest, ReadsDefaultsClampsAndIgnoresGarbage) {
    struct Case {
        QByteArray file;
        PlayerPreferences expected;
    };
    PlayerPreferences defaults;
    PlayerPreferences loudMutedLow;
    loudMutedLow.volume = 100;
    loudMutedLow.muted = true;
    loudMutedLow.quality = PlayerPreferences::Quality::Low;
    loudMutedLow.pauseWhenMinimised = false;
    PlayerPreferences silent;
    silent.volume = 0;
    // Volume is clamped to 0..100 (250 gives 100, −5 gives 0). An unparsable volume or an unknown
    // quality keeps the default. Section, key and the quality value are all case-insensitive, and
    // values are trimmed.
    const Case cases[] = {
        {"", defaults},
        {"[Player]\r\nVolume=abc\r\nQuality=ultra\r\n", defaults},
        {"[player]\r\nvolume=250\r\nMuted=1\r\nQuality= LOW \r\nPauseWhenMinimised=0\r\n", loudMutedLow},
        {"[Player]\r\nVolume=-5\r\n", silent},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        IniFile ini;
        ini.specifyIni(dir.write(QStringLiteral("Config.Dat"), c.file));
        EXPECT_EQ(PlayerPreferences::read(ini), c.expected) << c.file.constData();
    }
}

// The write leaves Config.Dat byte for byte as shipped and user.Dat without SkinName, yet
// read(config) returns the chosen values.
TEST(PlayerPreferencesTest, WritesToThePlayersOwnFileAndLeavesTheShippedOneAlone) {
    TempFolder dir;
    const QByteArray shipped = "[Main]\r\nSkinName=Blue\r\n";
    IniFile config;
    config.specifyIni(dir.write(QStringLiteral("Config.Dat"), shipped));
    config.specifyOverride(dir.write(QStringLiteral("user.Dat"), "[Main]\r\n"));

    PlayerPreferences chosen;
    chosen.volume = 35;
    chosen.muted = true;
    chosen.quality = PlayerPreferences::Quality::Medium;
    ASSERT_TRUE(chosen.write(PlayerPreferences::settingsFileFor(config)));

    EXPECT_EQ(PlayerPreferences::read(config), chosen);
    EXPECT_EQ(dir.read(QStringLiteral("Config.Dat")), shipped);
    EXPECT_FALSE(dir.read(QStringLiteral("user.Dat")).contains("SkinName"));
}

// gainFor(0) is exactly 0, and volumes of 100 and above give 1. Equal volume steps give equal gain
// ratios, so above zero the gain rises exponentially with the volume.
TEST(PlayerPreferencesTest, GainIsSilentAtZeroFullAtHundredAndRisesEvenly) {
    EXPECT_EQ(PlayerPreferences::gainFor(0), 0.0);
    EXPECT_DOUBLE_EQ(PlayerPreferences::gainFor(100), 1.0);
    EXPECT_DOUBLE_EQ(PlayerPreferences::gainFor(150), 1.0);
    // Equal steps are equal ratios: 50 is as far below 100 as 25 is below 75.
    EXPECT_NEAR(PlayerPreferences::gainFor(50) / PlayerPreferences::gainFor(100),
                PlayerPreferences::gainFor(25) / PlayerPreferences::gainFor(75), 1e-12);
}

} // namespace
