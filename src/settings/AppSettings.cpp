/*
 * Lays Config.Dat values from sections Network and Catalog over AppSettings' built-in defaults,
 * one key at a time.
 */
#include "settings/AppSettings.h"

#include "settings/IniFile.h"

namespace {

void takeSetting(IniFile& config, const char* section, const char* key, QString& value) {
    // At most 1023 bytes are read; embedded NULs are stripped and the rest is trimmed, so a blank
    // value keeps the default.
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
    takeSetting(config, "Network", "DiscoveryUrl", s.discoveryUrl);
    takeSetting(config, "Network", "DefaultServerUrl", s.defaultServerUrl);
    takeSetting(config, "Network", "SwfHostUrl", s.swfHostUrl);
    takeSetting(config, "Network", "CardSiteUrl", s.cardSiteUrl);
    takeSetting(config, "Network", "UpdatePublicKey", s.updatePublicKey);
    QString maxBytes;
    takeSetting(config, "Network", "UpdateMaxBytes", maxBytes);
    bool ok = false;
    const qint64 parsed = maxBytes.toLongLong(&ok);
    // A value of 0, a negative value or text that is not a whole number keeps the 256 MiB default.
    if (ok && parsed > 0) {
        s.updateMaxBytes = parsed;
    }
    takeSetting(config, "Catalog", "Password", s.catalogPassword);
    return s;
}
