#include "platform/Gbk.h"

#include <cerrno>
#include <iconv.h>

namespace Gbk {
namespace {

constexpr const char* kCodePage = "GBK";

// Runs iconv over the whole input; on a byte sequence it cannot convert it calls skip(), which
// appends a replacement and tells how many input bytes to drop.
template <typename Skip>
QByteArray Convert(const char* to, const char* from, const QByteArray& input, Skip skip) {
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return out;
    }
    out.reserve(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut short at the end): replace and move on.
        size_t drop = skip(out, static_cast<const unsigned char*>(static_cast<void*>(in)), inLeft);
        in += drop;
        inLeft -= drop;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

QString toUnicode(const QByteArray& ansi) {
    if (ansi.isEmpty()) {
        return {};
    }
    QByteArray utf8 = Convert("UTF-8", kCodePage, ansi, [](QByteArray& out, const unsigned char*, size_t) {
        out.append("\xEF\xBF\xBD");
        return size_t{1};
    });
    return QString::fromUtf8(utf8);
}

QByteArray fromUnicode(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return Convert(kCodePage, "UTF-8", text.toUtf8(), [](QByteArray& out, const unsigned char* p, size_t left) {
        out.append('?');
        size_t len = 1;
        if (p[0] >= 0xF0) {
            len = 4;
        } else if (p[0] >= 0xE0) {
            len = 3;
        } else if (p[0] >= 0xC0) {
            len = 2;
        }
        return len < left ? len : left;
    });
}

} // namespace Gbk
