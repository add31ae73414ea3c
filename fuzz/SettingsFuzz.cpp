// libFuzzer harness for the settings reader (Config.Dat through IniFile and AppSettings): any bytes,
// in GBK or not, with any line endings, duplicates or line lengths, must read without a crash; a
// read never returns more than it was asked for; and a key written is read back while every other
// setting keeps its value.
#include "FuzzFiles.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool same(const AppSettings& a, const AppSettings& b) {
    return a.discoveryUrl == b.discoveryUrl && a.defaultServerUrl == b.defaultServerUrl &&
           a.swfHostUrl == b.swfHostUrl && a.cardSiteUrl == b.cardSiteUrl &&
           a.updatePublicKey == b.updatePublicKey && a.catalogPassword == b.catalogPassword;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFiles::write(QStringLiteral("Config.Dat"), data, size);
    IniFile ini;
    ini.specifyIni(path);
    const AppSettings before = AppSettings::read(ini);
    for (const QString* value : {&before.discoveryUrl, &before.defaultServerUrl, &before.swfHostUrl,
                                 &before.cardSiteUrl, &before.updatePublicKey, &before.catalogPassword}) {
        if (value->isEmpty() || value->contains(QChar(0)) || *value != value->trimmed()) {
            std::abort();
        }
    }
    // Each decoded character comes from at least one byte, so size - 1 bytes give at most that many.
    for (const int limit : {1, 2, 3, 8}) {
        if (ini.readString(QStringLiteral("Main"), QStringLiteral("SkinName"), limit).size() > limit - 1) {
            std::abort();
        }
    }
    ini.readInt(QStringLiteral("Main"), QStringLiteral("IconState"));

    const QString address = QStringLiteral("http://127.0.0.1:18091/");
    if (!ini.writeString(QStringLiteral("Network"), QStringLiteral("DiscoveryUrl"), address) ||
        ini.readString(QStringLiteral("Network"), QStringLiteral("DiscoveryUrl"), 1024) != address) {
        std::abort();
    }
    AppSettings after = AppSettings::read(ini);
    after.discoveryUrl = before.discoveryUrl;
    if (!same(before, after)) {
        std::abort();
    }
    return 0;
}
