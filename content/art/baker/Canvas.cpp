/*
 * Shared drawing helpers: new images, painter setup, fonts, gradients, colour mixing, a three-pass
 * box blur used for soft shadows, fitted and shadowed text, and the picture writers. Blur calls
 * BoxPass, which runs a sliding-window sum along every row and then every column. DropShadow
 * paints a shape into its own padded layer, blurs that layer and draws it back in device pixels.
 * Every writer goes through one routine that makes the folder, writes a .part file and renames it
 * into place, ending the process with status 1 on any failure.
 */
#include "Canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace art {

// Every pixel starts as `fill`. Premultiplied ARGB32 is also the one format Blur accepts without
// converting first.
QImage NewImage(int width, int height, QColor fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void Prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

QFont textFont(qreal pixelSize, int weight) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // The size is rounded to a whole pixel and held at 1 or more, so 0.4 gives 1 and 12.5 gives
    // 13.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPainterPath RoundRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

namespace {

// One horizontal and one vertical box pass over premultiplied ARGB.
void BoxPass(QImage& img, int radius, bool horizontal) {
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    std::vector<int> acc(static_cast<size_t>(len) * 4);
    for (int line = 0; line < lines; ++line) {
        // Horizontal passes walk along scanline `line`; vertical passes read column `line` across
        // all scanlines.
        auto px = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(line))[i]
                              : reinterpret_cast<QRgb*>(img.scanLine(i))[line];
        };
        // The line is copied first because pixels are overwritten as the window moves, but each
        // pixel leaving the window must be subtracted at its old value.
        std::vector<QRgb> src(static_cast<size_t>(len));
        for (int i = 0; i < len; ++i) src[static_cast<size_t>(i)] = px(i);
        int a = 0, r = 0, g = 0, b = 0;
        const int window = 2 * radius + 1;
        // The sums cover the window [i − radius, i + radius]. Starting at −radius − 1 primes them,
        // so by i = 0 they hold pixels 0..radius. Pixels outside the image count as zero, so edges
        // fade toward transparent: with radius 1 the window is 3 and the first output is (p0 + p1)
        // / 3.
        for (int i = -radius - 1; i < len; ++i) {
            const int in = i + radius;
            const int out = i - radius - 1;
            if (in >= 0 && in < len) {
                const QRgb c = src[static_cast<size_t>(in)];
                a += qAlpha(c), r += qRed(c), g += qGreen(c), b += qBlue(c);
            }
            if (out >= 0 && out < len) {
                const QRgb c = src[static_cast<size_t>(out)];
                a -= qAlpha(c), r -= qRed(c), g -= qGreen(c), b -= qBlue(c);
            }
            // Each premultiplied channel is divided by the same window, so no colour channel can
            // exceed alpha.
            if (i >= 0) px(i) = qRgba(r / window, g / window, b / window, a / window);
        }
    }
}

} // namespace

void Blur(QImage& image, int radius) {
    if (radius <= 0) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes at half the requested radius approximate a Gaussian. Blur(img, 3) runs
    // radius-1 passes (window 3), and Blur(img, 6) runs radius-3 passes (window 7).
    const int pass = qMax(1, radius / 2);
    for (int i = 0; i < 3; ++i) {
        BoxPass(image, pass, true);
        BoxPass(image, pass, false);
    }
}

void DropShadow(QPainter& p, const QPainterPath& shape, QPointF offset, qreal blur,
                QColor color) {
    // The padding is twice the blur plus two, so the blurred fringe stays inside the layer: a blur
    // of 4 leaves 10 pixels on each side.
    const int pad = qCeil(blur) * 2 + 2;
    const QRectF bounds = shape.boundingRect().translated(offset).adjusted(-pad, -pad, pad, pad);
    const QRect area = bounds.toAlignedRect();
    QImage layer = NewImage(area.width(), area.height());
    {
        QPainter lp(&layer);
        Prepare(lp);
        // Moves the shape, shifted by `offset`, into layer coordinates. The layer is later placed
        // at area.topLeft() with the transform reset, so the shape's coordinates are taken as
        // device pixels.
        lp.translate(-area.topLeft() + offset);
        lp.fillPath(shape, color);
    }
    Blur(layer, qRound(blur));
    p.save();
    p.resetTransform();
    p.drawImage(area.topLeft(), layer);
    p.restore();
}

QLinearGradient Vertical(const QRectF& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

qreal FitText(QPainter& p, const QRectF& box, const QString& text, qreal maxPx, qreal minPx,
              int weight, QColor color, Qt::Alignment align) {
    qreal size = maxPx;
    QFont font = textFont(size, weight);
    // Steps down half a pixel while the text is too wide and the size is still above minPx.
    // Because textFont rounds, only every other step changes the face: 12.5 → 13, 12 → 12, 11.5 →
    // 12.
    while (size > minPx && QFontMetricsF(font).horizontalAdvance(text) > box.width()) {
        size -= 0.5;
        font = textFont(size, weight);
    }
    // Text that is still too wide at the smallest size is cut on the right with an ellipsis.
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, static_cast<int>(align) | Qt::TextSingleLine, shown);
    return size;
}

void ShadowedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                  QColor color, QColor shadow, Qt::Alignment align) {
    p.setFont(font);
    p.setPen(shadow);
    // The shadow copy, one pixel lower, is drawn first so the real text covers it.
    p.drawText(box.translated(0, 1), static_cast<int>(align) | Qt::TextSingleLine, text);
    p.setPen(color);
    p.drawText(box, static_cast<int>(align) | Qt::TextSingleLine, text);
}

QColor Mix(QColor a, QColor b, qreal t) {
    // Plain per-channel interpolation, alpha included: t = 0 gives a, t = 1 gives b, and t = 0.5
    // between opaque black and white gives mid grey.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

namespace {

void Fail(const QString& what, const QString& path) {
    std::fprintf(stderr, "tembrisk-art: cannot write %s %s\n", qPrintable(what), qPrintable(path));
    // Any write failure ends the whole baker with exit status 1.
    std::exit(1);
}

void MakeFolder(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) Fail(QStringLiteral("folder for"), path);
}

// Written next to the target and renamed over it, so an interrupted bake never leaves a
// truncated picture under the final name.
void write(const QImage& image, const QString& path, const char* format, int quality) {
    MakeFolder(path);
    const QString temp = path + QStringLiteral(".part");
    QImageWriter writer(temp, format);
    // A quality of −1 leaves the writer's default in place.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) Fail(QString::fromLatin1(format), path);
    // QFile::rename does not replace an existing file, so the old picture is removed first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) Fail(QString::fromLatin1(format), path);
}

} // namespace

void SavePng(const QImage& image, const QString& path) {
    // The image is converted to straight (non-premultiplied) alpha before it is written.
    write(image.convertToFormat(QImage::Format_ARGB32), path, "png", -1);
}

void SaveJpg(const QImage& image, const QString& path, int quality) {
    // RGB32 drops the alpha channel, which JPEG cannot hold.
    write(image.convertToFormat(QImage::Format_RGB32), path, "jpg", quality);
}

void SaveBmp24(const QImage& image, const QString& path) {
    // RGB888 holds three bytes per pixel, so the BMP comes out as 24-bit.
    write(image.convertToFormat(QImage::Format_RGB888), path, "bmp", -1);
}

} // namespace art
