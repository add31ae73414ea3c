/*
 * Builds the settings from AppSettings' defaults, replacing each one with the value the given file
 * holds in section Network or Catalog when that value is not blank.
 */
#include "app/AppSettings.h"

#include "app/IniFile.h"

namespace {

void Override(IniFile& config, const char* section, const char* key, QString& value) {
    // At most 1024 characters are read. NULs are removed and the ends trimmed, so a blank value
    // keeps the default.
    QString read = config.readString(QLatin1String(section), QLatin1String(key), 1024);
    read.remove(QChar(0));
    read = read.trimmed();
    if (!read.isEmpty()) {
        value = read;
    }
}

} // namespace

AppSettings AppSettings::read(IniFile& config) {
    AppSettings s;
    Override(config, "Network", "DiscoveryUrl", s.discoveryUrl);
    Override(config, "Network", "DefaultServerUrl", s.defaultServerUrl);
    Override(config, "Network", "SwfHostUrl", s.swfHostUrl);
    Override(config, "Network", "CardSiteUrl", s.cardSiteUrl);
    Override(config, "Network", "UpdatePublicKey", s.updatePublicKey);
    Override(config, "Catalog", "Password", s.catalogPassword);
    return s;
}
