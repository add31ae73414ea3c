/*
 * Implements the skinned frame's off-screen drawing on opaque RGB32 QImages: making surfaces,
 * plain, stretched, colour-keyed and constant-opacity blits, the nine-piece frame and caption
 * text. Every blit goes through ForEachMapped, which clips the destination rectangle to `dst`,
 * maps each destination pixel to its nearest source pixel, skips those that fall off `src`, and
 * hands each pair to a per-pixel lambda. drawSkinFrame composes SkinLayout's pieces on a temporary
 * surface, then copies it whole onto `dst`. Pixels are written straight into scan lines, so
 * surfaces must be in the 32-bit format that createMemSurface and surfaceFromBitmap produce.
 */
#include "skin/FrameDrawing.h"

#include "skin/SkinLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace FrameDrawing {

namespace {

// RGB32 keeps each pixel as one QRgb with alpha 0xFF, which the scan-line casts in Row rely on.
constexpr QImage::Format kFormat = QImage::Format_RGB32;

// Runs fn(dstX, dstY, srcX, srcY) for every destination pixel of (x, y, w, h) that lies on `dst` and
// whose nearest source pixel of (sx, sy, sw, sh) lies on `src`.
template <typename Fn>
void ForEachMapped(const surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw,
                   int sh, Fn fn) {
    // A null surface or an empty rectangle on either side draws nothing.
    if (dst.isNull() || src.isNull() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(dst.width(), x + w);
    const int y1 = std::min(dst.height(), y + h);
    for (int dy = y0; dy < y1; ++dy) {
        // The product is done in 64 bits so a tall block times a tall source cannot overflow.
        // Example: h = 100, sh = 50, dy - y = 7 gives 7 * 50 / 100 = 3, so source row sy + 3;
        // every two destination rows share one source row.
        const int srcY = sy + static_cast<int>((static_cast<qint64>(dy - y) * sh) / h);
        if (srcY < 0 || srcY >= src.height()) {
            continue;
        }
        for (int dx = x0; dx < x1; ++dx) {
            const int srcX = sx + static_cast<int>((static_cast<qint64>(dx - x) * sw) / w);
            if (srcX < 0 || srcX >= src.width()) {
                continue;
            }
            fn(dx, dy, srcX, srcY);
        }
    }
}

// The non-const scanLine detaches `s` from any QImage sharing its data, so writes never show up in
// another copy.
inline QRgb* Row(surface& s, int y) {
    return reinterpret_cast<QRgb*>(s.scanLine(y));
}
inline const QRgb* Row(const surface& s, int y) {
    return reinterpret_cast<const QRgb*>(s.constScanLine(y));
}

} // namespace

surface createMemSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    surface s(width, height, kFormat);
    if (s.isNull()) {
        return {};
    }
    // A new QImage's pixels are uninitialised; black gives every fresh surface a known content.
    s.fill(Qt::black);
    return s;
}

surface surfaceFromBitmap(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    return picture.convertToFormat(kFormat);
}

QSize getBitmapSize(const QImage& picture) {
    return picture.isNull() ? QSize(0, 0) : picture.size();
}

void bitBlt(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy) {
    // Equal source and destination sizes make the nearest-pixel mapping one to one.
    stretchBlt(dst, x, y, w, h, src, sx, sy, w, h);
}

void stretchBlt(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw,
                int sh) {
    ForEachMapped(dst, x, y, w, h, src, sx, sy, sw, sh,
                  [&](int dx, int dy, int px, int py) { Row(dst, dy)[dx] = Row(src, py)[px]; });
}

void transparentBlt(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw,
                    int sh, QRgb key) {
    // RGB32 pixels carry alpha 0xFF, so key and pixel are compared on RGB only: pixel 0xFFFFFFFF
    // matches the default key 0xFFFFFF and is left out.
    const QRgb rgbKey = key & 0xFFFFFFu;
    ForEachMapped(dst, x, y, w, h, src, sx, sy, sw, sh, [&](int dx, int dy, int px, int py) {
        const QRgb p = Row(src, py)[px];
        if ((p & 0xFFFFFFu) != rgbKey) {
            Row(dst, dy)[dx] = p;
        }
    });
}

void alphaBlend(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw, int sh,
                int constantAlpha) {
    // Opacity is clamped to 0–255; at 0 the result would equal dst, so the loop is skipped.
    // Example: s = 200, d = 100, a = 128 gives (25600 + 12700 + 127) / 255 = 150.
    const int a = std::clamp(constantAlpha, 0, 255);
    if (a == 0) {
        return;
    }
    auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    ForEachMapped(dst, x, y, w, h, src, sx, sy, sw, sh, [&](int dx, int dy, int px, int py) {
        const QRgb s = Row(src, py)[px];
        QRgb& d = Row(dst, dy)[dx];
        d = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
    });
}

void drawSkinFrame(const surface& skin, int PW, int PH, surface& dst, int H, int W,
                   const SkinMetrics& metrics) {
    // The parameters arrive as H then W. Pieces are drawn on a W x H temporary, which clips them;
    // Copy pieces take their size from the source rectangle, not the destination.
    surface temp = createMemSurface(W, H);
    if (temp.isNull()) {
        return;
    }
    for (const SkinLayout::Piece& piece : SkinLayout::ninePieces(PW, PH, W, H, metrics)) {
        const QRect& s = piece.source;
        const QRect& d = piece.destination;
        if (piece.kind == SkinLayout::PieceKind::Copy) {
            bitBlt(temp, d.x(), d.y(), s.width(), s.height(), skin, s.x(), s.y());
        } else {
            stretchBlt(temp, d.x(), d.y(), d.width(), d.height(), skin, s.x(), s.y(), s.width(), s.height());
        }
    }
    bitBlt(dst, 0, 0, W, H, temp, 0, 0);
}

// The height depends only on the font; the text is not measured.
int textHeight(const QString&, const QFont& font) {
    return QFontMetrics(font).height();
}

int drawCaptionText(surface& dc, const QString& text, int left, int top, int right, int bottom, int format,
                    QColor colour, const QFont& font) {
    QFontMetrics fm(font);
    const int height = fm.height();
    if (dc.isNull() || right <= left || bottom <= top) {
        return 0;
    }
    QString line = text;
    // Line breaks become spaces before eliding, so the width measured is that of the line actually
    // drawn.
    if (format & DT_SINGLELINE) {
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (format & DT_END_ELLIPSIS) {
        line = fm.elidedText(line, Qt::ElideRight, right - left);
    }
    // Empty text, or text elided to nothing, draws nothing but still reports a line's height.
    if (line.isEmpty()) {
        return height;
    }
    QPainter p(&dc);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colour);
    // The clip keeps glyph overhang inside the caption rectangle.
    p.setClipRect(QRect(left, top, right - left, bottom - top));
    p.drawText(QRect(left, top, right - left, bottom - top),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    return height;
}

} // namespace FrameDrawing
