/*
 * Maps the Language value in section Main to a Choice and back, and decides whether English is
 * shown.
 */
#include "settings/LanguagePreference.h"

#include "settings/IniFile.h"

LanguagePreference LanguagePreference::read(IniFile& config) {
    const QString value =
        config.readString(QStringLiteral("Main"), QStringLiteral("Language"), 16).trimmed().toLower();
    LanguagePreference p;
    // The value is lowercased first, so the "zh_CN" written by keyFor reads back as Chinese, as do
    // "ZH" and "zh"; "auto" and anything else stay Auto.
    if (value == QLatin1String("zh_cn") || value == QLatin1String("zh")) {
        p.choice = Choice::Chinese;
    } else if (value == QLatin1String("en")) {
        p.choice = Choice::English;
    }
    return p;
}

QString LanguagePreference::keyFor(Choice choice) {
    switch (choice) {
    case Choice::Chinese:
        return QStringLiteral("zh_CN");
    case Choice::English:
        return QStringLiteral("en");
    case Choice::Auto:
        break;
    }
    return QStringLiteral("auto");
}

bool LanguagePreference::english(const QLocale& locale) const {
    switch (choice) {
    case Choice::Chinese:
        return false;
    case Choice::English:
        return true;
    case Choice::Auto:
        break;
    }
    return locale.language() == QLocale::English;
}
