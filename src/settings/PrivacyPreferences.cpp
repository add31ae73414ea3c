/*
 * Reads Statistics from section Privacy; only a value that parses as an integer changes
 * sendStatistics.
 */
#include "settings/PrivacyPreferences.h"

#include "settings/IniFile.h"

PrivacyPreferences PrivacyPreferences::read(IniFile& config) {
    PrivacyPreferences p;
    bool ok = false;
    const int statistics =
        config.readString(QStringLiteral("Privacy"), QStringLiteral("Statistics"), 16).trimmed().toInt(&ok);
    if (ok) {
        p.sendStatistics = statistics != 0;
    }
    return p;
}
