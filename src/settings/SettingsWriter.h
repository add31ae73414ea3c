#pragma once

#include <QString>

class IniFile;
struct LanguagePreference;
struct PlayerPreferences;
struct PrivacyPreferences;

// Writes what the player chooses in the settings window to the user's settings file
// (PlayerPreferences::settingsFileFor: the per-user file read over the shipped one, or the only one
// of a portable box), keys in the sections the box reads them from. Each key is written by replacing
// the file whole, so a failure leaves the file as it was; the shipped file of an installed box is
// never touched.
class SettingsWriter final {
public:
    enum class Status { Written, ReadOnly, Failed };
    struct Result {
        Status status = Status::Written;
        QString message; // empty when written; one line for the player otherwise
        bool ok() const { return status == Status::Written; }
    };

    explicit SettingsWriter(const IniFile& config);

    QString file() const { return file_; }

    Result writeSkinName(const QString& skinName) const;          // [Main] SkinName
    Result writePrivacy(const PrivacyPreferences& privacy) const; // [Privacy] Statistics
    Result writePlayer(const PlayerPreferences& player) const;    // [Player] ...
    Result writeLanguage(const LanguagePreference& language) const; // [Main] Language

private:
    // Nothing is written when the file (or, while it does not exist, its folder) refuses writes.
    Result check() const;
    Result write(const QString& section, const QString& key, const QString& value) const;
    Result failed() const;

    QString file_;
};
