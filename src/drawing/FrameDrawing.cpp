/*
 * Implements the surface operations. The three pixel copies share forEachMapped, which clips the
 * target to the destination, maps each destination pixel to its nearest source pixel and hands
 * both to a per-pixel function. Scaled surfaces carry their device pixel ratio, which
 * drawSkinFrame reads back to lay pieces out in window pixels before toDevice converts them. Text
 * goes through QPainter instead.
 */
#include "drawing/FrameDrawing.h"

#include "drawing/FrameLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace FrameDrawing {

namespace {

constexpr QImage::Format kFormat = QImage::Format_RGB32;

inline QRgb* row(QImage& s, int y) {
    return reinterpret_cast<QRgb*>(s.scanLine(y));
}
inline const QRgb* row(const QImage& s, int y) {
    return reinterpret_cast<const QRgb*>(s.constScanLine(y));
}

// Runs fn(dstPixel, srcPixel) for every pixel of `target` that lies on `dst` and whose nearest
// source pixel of `source` lies on `src`.
template <typename Fn>
void forEachMapped(QImage& dst, const QRect& target, const QImage& src, const QRect& source, Fn fn) {
    const int x = target.x();
    const int y = target.y();
    const int w = target.width();
    const int h = target.height();
    const int sw = source.width();
    const int sh = source.height();
    // Empty targets or sources draw nothing, which also keeps the divisions by w and h below away
    // from zero.
    if (dst.isNull() || src.isNull() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(dst.width(), x + w);
    const int y1 = std::min(dst.height(), y + h);
    if (x0 >= x1) {
        return;
    }
    // The source column of each destination column, worked out once rather than on every row: the
    // division per pixel was most of the time a whole frame took. -1 marks a column off the source.
    std::vector<int> columns(size_t(x1 - x0));
    for (int dx = x0; dx < x1; ++dx) {
        // Example: a target at x 10 of width 4 over a source of width 2 maps columns 10 to 13 to
        // 0/4, 2/4, 4/4 and 6/4, that is 0, 0, 1, 1, so each source column is doubled. The 64-bit
        // product keeps large sizes from overflowing.
        const int srcX = source.x() + static_cast<int>((static_cast<qint64>(dx - x) * sw) / w);
        columns[size_t(dx - x0)] = srcX < 0 || srcX >= src.width() ? -1 : srcX;
    }
    for (int dy = y0; dy < y1; ++dy) {
        const int srcY = source.y() + static_cast<int>((static_cast<qint64>(dy - y) * sh) / h);
        // Rows mapped off the source picture are skipped, leaving the destination as it was.
        if (srcY < 0 || srcY >= src.height()) {
            continue;
        }
        QRgb* dstRow = row(dst, dy);
        const QRgb* srcRow = row(src, srcY);
        for (int dx = x0; dx < x1; ++dx) {
            const int srcX = columns[size_t(dx - x0)];
            if (srcX >= 0) {
                fn(dstRow[dx], srcRow[srcX]);
            }
        }
    }
}

} // namespace

QImage createSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    QImage s(width, height, kFormat);
    if (s.isNull()) {
        return {};
    }
    s.fill(Qt::black);
    return s;
}

QImage createScaledSurface(int width, int height, double scale) {
    if (scale == 1.0) {
        return createSurface(width, height);
    }
    // The device size is each side times the scale, rounded; for example, 100 x 50 at 1.5 gives
    // 150 x 75.
    QImage s = createSurface(int(std::lround(width * scale)), int(std::lround(height * scale)));
    s.setDevicePixelRatio(scale);
    return s;
}

QRect toDevice(const QRect& box, double scale) {
    if (scale == 1.0) {
        return box;
    }
    const auto edge = [scale](int v) { return int(std::lround(v * scale)); };
    // Edges are scaled rather than sizes: a box at left 1 and width 1 at scale 1.5 runs from
    // lround(1.5) = 2 to lround(3) - 1 = 2, and the next box, starting at 2, begins at device 3,
    // so there is no gap and no overlap.
    return QRect(QPoint(edge(box.left()), edge(box.top())),
                 QPoint(edge(box.left() + box.width()) - 1, edge(box.top() + box.height()) - 1));
}

QImage toSurface(const QImage& picture) {
    return picture.isNull() ? QImage() : picture.convertToFormat(kFormat);
}

void stretch(QImage& dst, const QRect& target, const QImage& src, const QRect& source) {
    forEachMapped(dst, target, src, source, [](QRgb& d, QRgb s) { d = s; });
}

void stretchKeyed(QImage& dst, const QRect& target, const QImage& src, const QRect& source, QRgb key) {
    // Only the low 24 bits are compared, so the key matches whatever alpha the source pixel
    // carries.
    const QRgb rgbKey = key & 0xFFFFFFu;
    forEachMapped(dst, target, src, source, [rgbKey](QRgb& d, QRgb s) {
        if ((s & 0xFFFFFFu) != rgbKey) {
            d = s;
        }
    });
}

void blend(QImage& dst, const QRect& target, const QImage& src, const QRect& source, int opacity) {
    const int a = std::clamp(opacity, 0, 255);
    if (a == 0) {
        return;
    }
    // Example: with a = 128, source 255 and destination 0 give (32640 + 127) / 255 = 128; the +127
    // rounds to nearest.
    auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    forEachMapped(dst, target, src, source, [&mix](QRgb& d, QRgb s) {
        d = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
    });
}

void drawSkinFrame(const QImage& skin, QImage& dst, const SkinMetrics& metrics) {
    if (dst.isNull()) {
        return;
    }
    const double scale = dst.devicePixelRatio();
    // The layout works in window pixels, so the device size is divided back by the ratio the
    // surface carries.
    const int width = int(std::lround(dst.width() / scale));
    const int height = int(std::lround(dst.height() / scale));
    for (const FrameLayout::Piece& piece :
         FrameLayout::ninePieces(skin.width(), skin.height(), width, height, metrics)) {
        // Copy pieces keep their source size at their destination corner, so corners are drawn
        // unstretched whatever size the layout gave them.
        const QRect target = piece.kind == FrameLayout::PieceKind::Copy
                                 ? QRect(piece.destination.topLeft(), piece.source.size())
                                 : piece.destination;
        stretch(dst, toDevice(target, scale), skin, piece.source);
    }
}

void drawCaptionText(QImage& dst, const QString& text, const QRect& box, QColor colour, const QFont& font) {
    if (dst.isNull() || box.width() <= 0 || box.height() <= 0) {
        return;
    }
    QString line = text;
    // Line breaks become spaces so the text stays on one line before it is elided to the box
    // width.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = QFontMetrics(font).elidedText(line, Qt::ElideRight, box.width());
    if (line.isEmpty()) {
        return;
    }
    QPainter p(&dst);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colour);
    p.setClipRect(box);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
}

} // namespace FrameDrawing
