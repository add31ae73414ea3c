/*
 * Turns one icon image's bytes into an ARGB32 QImage, or a null image when it refuses them.
 * decode() sends data that starts with the PNG signature to decodePng() and the rest to
 * decodeDib(). decodeDib() reads an uncompressed bottom-up bitmap header, its palette, its colour
 * rows and its one-bit mask. Every byte is read through ByteView after a range check, and both
 * paths refuse sides beyond IconDecoder::kMaxSide.
 */
#include "imaging/IconDecoder.h"

#include "imaging/ByteView.h"
#include "imaging/PngChunks.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr quint32 kBiRgb = 0;

QImage decodePng(QByteArrayView data) {
    // The chunk layout is checked before the bytes reach Qt's decoder. The header size is read
    // before read(), so an oversized picture is refused before its pixels are allocated.
    if (!PngChunks::fit(data)) {
        return {};
    }
    QByteArray bytes = data.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > IconDecoder::kMaxSide || size.height() > IconDecoder::kMaxSide) {
        return {};
    }
    const QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
}

QImage decodeDib(QByteArrayView data) {
    const ByteView in(data);
    const auto headerSize = in.u32(0);
    const auto width = in.u32(4);
    const auto doubleHeight = in.u32(8);
    const auto bitCount = in.u16(14);
    const auto compression = in.u32(16);
    const auto colorsUsed = in.u32(32);
    if (!headerSize || *headerSize < 40 || !in.has(0, *headerSize) || !width || !doubleHeight || !bitCount ||
        !compression || !colorsUsed) {
        return {};
    }
    // The height counts the colour rows and the mask rows; a negative (top-down) height is not an
    // icon. Both come in as unsigned, so a negative value fails the range test.
    const quint32 w = *width;
    // The stored height covers colour and mask rows, so 64 gives h = 32.
    const quint32 h = *doubleHeight / 2;
    if (w < 1 || w > quint32(IconDecoder::kMaxSide) || h < 1 || h > quint32(IconDecoder::kMaxSide) ||
        *compression != kBiRgb) {
        return {};
    }
    const quint32 bpp = *bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return {};
    }
    quint32 paletteSize = 0;
    if (bpp <= 8) {
        const quint32 full = 1u << bpp;
        if (*colorsUsed > full) {
            return {};
        }
        paletteSize = *colorsUsed != 0 ? *colorsUsed : full;
    }
    const quint64 paletteOffset = *headerSize;
    const quint64 xorOffset = paletteOffset + quint64(paletteSize) * 4;
    // Rows pad to 4 bytes. A 32-wide 4-bit icon has xorStride (128 + 31) / 32 * 4 = 16 and
    // andStride (32 + 31) / 32 * 4 = 4, and its 16-colour palette puts the colour rows 64 bytes
    // after the header.
    const quint64 xorStride = (quint64(w) * bpp + 31) / 32 * 4;
    const quint64 andOffset = xorOffset + xorStride * h;
    const quint64 andStride = (quint64(w) + 31) / 32 * 4;
    // This check also covers the palette, which lies before xorOffset, so the per-pixel at() reads
    // below stay in range.
    if (!in.has(xorOffset, xorStride * h)) {
        return {};
    }
    const bool hasMask = in.has(andOffset, andStride * h);
    if (!hasMask && bpp != 32) {
        return {};
    }

    QImage image(int(w), int(h), QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    bool anyAlpha = false;
    for (quint32 row = 0; row < h; ++row) {
        const quint64 line = xorOffset + xorStride * row;
        // Rows are stored bottom up, so stored row 0 fills the last scan line.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(h - 1 - row)));
        for (quint32 x = 0; x < w; ++x) {
            QRgb pixel = qRgba(0, 0, 0, 255);
            if (bpp == 32) {
                const quint64 p = line + quint64(x) * 4;
                pixel = qRgba(in.at(p + 2), in.at(p + 1), in.at(p), in.at(p + 3));
                anyAlpha = anyAlpha || qAlpha(pixel) != 0;
            } else if (bpp == 24) {
                const quint64 p = line + quint64(x) * 3;
                pixel = qRgb(in.at(p + 2), in.at(p + 1), in.at(p));
            } else {
                const quint64 bit = quint64(x) * bpp;
                const quint8 byte = in.at(line + bit / 8);
                // Pixels are packed from the high bits: at 4 bpp, x = 0 shifts by 4 and x = 1 by
                // 0.
                const quint32 shift = 8 - bpp - quint32(bit % 8);
                const quint32 index = (byte >> shift) & ((1u << bpp) - 1);
                // An index past a short palette has no colour of its own: it draws black.
                if (index < paletteSize) {
                    const quint64 c = paletteOffset + quint64(index) * 4;
                    pixel = qRgb(in.at(c + 2), in.at(c + 1), in.at(c));
                }
            }
            out[x] = pixel;
        }
    }
    // Icons whose colour bits carry no alpha at all are drawn through their mask.
    // A 32-bit icon without a mask and without alpha is simply opaque.
    if (bpp == 32 && anyAlpha) {
        return image;
    }
    for (quint32 row = 0; row < h; ++row) {
        const quint64 line = andOffset + andStride * row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(h - 1 - row)));
        for (quint32 x = 0; x < w; ++x) {
            // A set mask bit makes the pixel fully transparent; otherwise the pixel is made
            // opaque, and without a mask every pixel is.
            const bool transparent = hasMask && ((in.at(line + x / 8) >> (7 - x % 8)) & 1);
            out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
        }
    }
    return image;
}

} // namespace

QImage IconDecoder::decode(QByteArrayView data) {
    if (PngChunks::hasSignature(data)) {
        return decodePng(data);
    }
    return decodeDib(data);
}
