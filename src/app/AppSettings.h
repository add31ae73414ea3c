#pragma once

#include <QString>

class IniFile;

// The values the program needs that were built in before and that Config.Dat may now override.
// Read once at start-up; the program never writes them back.
struct AppSettings {
    QString DiscoveryUrl = QStringLiteral("http://127.0.0.1:18090/");
    QString DefaultServerUrl = QStringLiteral("http://127.0.0.1:18090/web/");
    QString SwfHostUrl = QStringLiteral("http://127.0.0.1:18090/swf");
    QString CardSiteUrl = QStringLiteral("http://127.0.0.1:18090/cards/");
    // Public half of the demo update-signing key (Ed25519, base64); see content/keys/.
    QString UpdatePublicKey = QStringLiteral(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY);
    // Secret: never log or show it.
    QString CatalogPassword = QStringLiteral("PullUp524");

    // Section "Network" and section "Catalog" key "Password"; absent or empty keys keep the defaults.
    static AppSettings Read(IniFile& config);
};
