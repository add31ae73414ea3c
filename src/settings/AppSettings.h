#pragma once

#include <QString>

class IniFile;

// The values the program needs that were built in before and that Config.Dat may now override.
// Read once at start-up; the program never writes them back.
struct AppSettings {
    QString discoveryUrl = QStringLiteral("http://127.0.0.1:18090/");
    QString defaultServerUrl = QStringLiteral("http://127.0.0.1:18090/web/");
    QString swfHostUrl = QStringLiteral("http://127.0.0.1:18090/swf");
    QString cardSiteUrl = QStringLiteral("http://127.0.0.1:18090/cards/");
    // Public half of the demo update-signing key (Ed25519, base64); see content/keys/.
    QString updatePublicKey = QStringLiteral(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY);
    // The largest installer the self-update downloads, in bytes.
    qint64 updateMaxBytes = qint64(256) * 1024 * 1024;
    // Secret: never log or show it.
    QString catalogPassword = QStringLiteral("PullUp524");

    // Section "Network" and section "Catalog" key "Password"; absent or empty keys keep the defaults.
    static AppSettings read(IniFile& config);
};
