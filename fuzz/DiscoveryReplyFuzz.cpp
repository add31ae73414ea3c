// libFuzzer harness for the discovery reply: whatever the server sends (decoded as the request
// decodes it), the box ends up with the default address, "offline" (empty) or an http(s) address of
// bounded length, and a refused address always falls back to the default.
#include "net/ServerDiscovery.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString fallback = QStringLiteral("http://127.0.0.1:18090/web/");
    const ServerDiscovery::Answer answer = ServerDiscovery::interpretReply(reply, fallback);
    if (!answer.rejection.isEmpty() && answer.serverUrl != fallback) {
        std::abort();
    }
    if (answer.serverUrl.isEmpty() || answer.serverUrl == fallback) {
        return 0;
    }
    const QUrl url(answer.serverUrl);
    const QString scheme = url.scheme().toLower();
    if (answer.serverUrl.size() > ServerDiscovery::kMaxAddressLength ||
        answer.serverUrl.contains(QLatin1Char('#')) || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        std::abort();
    }
    return 0;
}
