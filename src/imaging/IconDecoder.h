#pragma once

#include <QByteArrayView>
#include <QImage>

// Turns one icon image as Windows stores it (an RT_ICON resource or an .ico entry) into an ARGB
// picture at its own size. Two encodings exist: a PNG stream, or a dib (BITMAPINFOHEADER, palette,
// colour rows bottom-up, then a 1-bit AND mask). A 32-bit dib keeps its alpha channel; a palette,
// 1-bit or 24-bit dib (and a 32-bit one whose alpha is all zero) takes its transparency from the
// mask. Every offset and length is checked against `data`: damaged bytes give a null image.
class IconDecoder final {
  public:
    // The largest icon side accepted; Windows icons are at most 256 pixels wide.
    static constexpr int kMaxSide = 256;

    static QImage decode(QByteArrayView data);
};
