#pragma once

#include <QLocale>
#include <QString>

class IniFile;

// The language the box speaks, kept as Language=auto|zh_CN|en in section "Main" of the settings, so
// an operator can preset it in the shipped Config.Dat and a player can change it in the settings
// window. Read once at start-up: a change shows from the next start.
struct LanguagePreference {
    enum class Choice { Auto, Chinese, English };

    Choice choice = Choice::Auto;

    // A missing or unknown value (any letter case) is Auto.
    static LanguagePreference read(IniFile& config);
    static QString keyFor(Choice choice); // "auto", "zh_CN", "en"

    // True when the box should show English. Auto follows the locale's language: English for an
    // English locale, Chinese (the texts as written) for every other one, since the box's catalog,
    // game names and hot page are Chinese whatever the desktop speaks.
    bool english(const QLocale& locale) const;

    friend bool operator==(const LanguagePreference&, const LanguagePreference&) = default;
};
