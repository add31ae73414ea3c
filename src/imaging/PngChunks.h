#pragma once

#include <QByteArrayView>
#include <QtEndian>

// PNG streams are checked before libpng sees them: libpng sets aside a chunk's declared length
// before reading it, so a few hundred bytes that claim a huge text chunk after the pixels would cost
// gigabytes and seconds.
namespace PngChunks {

inline constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

inline bool hasSignature(QByteArrayView data) {
    return data.size() >= 8 && data.first(8) == QByteArrayView(kSignature, 8);
}

// Every chunk after the 8-byte signature fits in the data, up to and including IEND.
inline bool fit(QByteArrayView data) {
    qsizetype at = 8;
    while (data.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(data.data() + at);
        if (quint64(length) > quint64(data.size() - at - 12)) {
            return false;
        }
        const bool end = data.sliced(at + 4, 4) == QByteArrayView("IEND", 4);
        at += 12 + qsizetype(length);
        if (end) {
            return true;
        }
    }
    return false;
}

} // namespace PngChunks
