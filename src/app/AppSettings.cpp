#include "app/AppSettings.h"

#include "app/IniFile.h"

namespace {

void Override(IniFile& config, const char* section, const char* key, QString& value) {
    QString read = config.ReadString(QLatin1String(section), QLatin1String(key), 1024);
    read.remove(QChar(0));
    read = read.trimmed();
    if (!read.isEmpty()) {
        value = read;
    }
}

} // namespace

AppSettings AppSettings::Read(IniFile& config) {
    AppSettings s;
    Override(config, "Network", "DiscoveryUrl", s.DiscoveryUrl);
    Override(config, "Network", "DefaultServerUrl", s.DefaultServerUrl);
    Override(config, "Network", "SwfHostUrl", s.SwfHostUrl);
    Override(config, "Network", "CardSiteUrl", s.CardSiteUrl);
    Override(config, "Network", "UpdatePublicKey", s.UpdatePublicKey);
    Override(config, "Catalog", "Password", s.CatalogPassword);
    return s;
}
