#pragma once

#include <QString>

class IniFile;

// How games play, chosen by the player in the player's menu or the settings window and kept in the
// user's settings file (section "Player") across games and restarts.
struct PlayerPreferences {
    enum class Quality { High, Medium, Low };

    int volume = 100; // 0..100, as the player sees it; applied on a curve the ear hears as even
    bool muted = false;
    Quality quality = Quality::High;
    bool pauseWhenMinimised = true;

    // Missing or unreadable keys keep the defaults; a volume outside 0..100 is clamped.
    static PlayerPreferences read(IniFile& config);
    // Writes every key to `settingsFile` (see settingsFileFor). False, with the file's old values
    // kept, when it cannot be written.
    bool write(const QString& settingsFile) const;

    static QString qualityName(Quality quality); // "high", "medium", "low"
    // The gain to apply for `volume` (0..1): silent at 0, full at 100, even steps to the ear.
    static double gainFor(int volume);

    // The file a setting the player changes goes to: the per-user file read over the shipped one
    // when there is one (the shipped file of an installed box is never written), else the only one.
    static QString settingsFileFor(const IniFile& config);

    friend bool operator==(const PlayerPreferences&, const PlayerPreferences&) = default;
};
