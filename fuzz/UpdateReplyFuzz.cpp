// libFuzzer harness for the version reply (update.xml): any text gives no offer or an offer of
// another version with an absolute installer address, and no catalog or a newer one with an absolute
// address.
#include "update/UpdateCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString version = QStringLiteral("1.0.0");
    const auto catalog =
        UpdateCheck::parseCatalogOffer(reply, 1, QStringLiteral("http://127.0.0.1:18090/web/"));
    if (catalog && (catalog->revision <= 1 || catalog->fileUrl.contains(QLatin1Char('#')) ||
                    !(catalog->fileUrl.contains(QLatin1String("http://")) ||
                      catalog->fileUrl.contains(QLatin1String("https://"))))) {
        std::abort();
    }
    const auto offer = UpdateCheck::parseReply(reply, version, QStringLiteral("http://127.0.0.1:18090/web/"));
    if (!offer) {
        return 0;
    }
    if (offer->revision == version || offer->revision.contains(QLatin1Char('#')) ||
        offer->installerUrl.trimmed().isEmpty() ||
        !(offer->installerUrl.contains(QLatin1String("http://")) ||
          offer->installerUrl.contains(QLatin1String("https://")))) {
        std::abort();
    }
    return 0;
}
