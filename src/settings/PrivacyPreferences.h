#pragma once

class IniFile;

// Whether the box reports what the player views and plays to its server (the "xyxtj.html" pages).
// Kept as Statistics=0/1 in section "Privacy" of the settings, so an operator can preset it in the
// shipped Config.Dat and a player can change it in the settings window.
struct PrivacyPreferences {
    bool sendStatistics = true;

    // A missing, empty or non-numeric value keeps the default (on); 0 is off, any other number on.
    static PrivacyPreferences read(IniFile& config);

    friend bool operator==(const PrivacyPreferences&, const PrivacyPreferences&) = default;
};
