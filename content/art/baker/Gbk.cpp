/*
 * Converts text to GBK bytes with iconv, ending the process with a message if iconv lacks GBK or a
 * character cannot be converted.
 */
#include "Gbk.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>

QByteArray ToGbk(const QString& text) {
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "tembrisk-art: iconv has no GBK\n");
        std::exit(1);
    }
    // No character takes more bytes in GBK than in UTF-8, so twice the UTF-8 size always leaves
    // room.
    QByteArray out(in.size() * 2 + 16, '\0');
    char* src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        std::fprintf(stderr, "tembrisk-art: text not representable in GBK: %s\n", qPrintable(text));
        std::exit(1);
    }
    iconv_close(cd);
    // dstLeft counts the unwritten bytes, so trimming them leaves exactly the converted text.
    out.resize(out.size() - static_cast<int>(dstLeft));
    return out;
}
