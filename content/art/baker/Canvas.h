#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Drawing helpers shared by every picture the baker makes. Sizes are pixels; every picture is drawn
// at the exact size the program shows it (or at twice that where the program scales it down).
namespace art {

// A transparent ARGB32 premultiplied picture, the format QPainter draws fastest into.
QImage NewImage(int width, int height, QColor fill = Qt::transparent);

// Antialiased shapes, smooth scaling and antialiased text.
void Prepare(QPainter& p);

// Noto Sans CJK SC at an exact pixel size: the one face that carries Latin and Chinese alike.
QFont textFont(qreal pixelSize, int weight = QFont::Normal);

QPainterPath RoundRect(const QRectF& r, qreal radius);

// A soft shadow of `shape`: the shape filled with `color`, moved by `offset` and blurred by about
// `blur` pixels. Drawn with the painter's current transform ignored (device pixels).
void DropShadow(QPainter& p, const QPainterPath& shape, QPointF offset, qreal blur, QColor color);

// Blurs every channel of a premultiplied picture in place (three box passes, close to a Gaussian).
void Blur(QImage& image, int radius);

QLinearGradient Vertical(const QRectF& r, QColor top, QColor bottom);

// Draws `text` inside `box`, shrinking from maxPx down to minPx until it fits on one line, then
// eliding. Returns the pixel size used.
qreal FitText(QPainter& p, const QRectF& box, const QString& text, qreal maxPx, qreal minPx,
              int weight, QColor color, Qt::Alignment align = Qt::AlignCenter);

// Text with a one-pixel dark halo below it, readable on busy or light backgrounds.
void ShadowedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                  QColor color, QColor shadow, Qt::Alignment align = Qt::AlignCenter);

QColor Mix(QColor a, QColor b, qreal t);
QColor WithAlpha(QColor c, int alpha);

// Writers. Folders are created as needed; failures are fatal for the baker (the build must not
// ship a half-made picture set).
void SavePng(const QImage& image, const QString& path);
void SaveJpg(const QImage& image, const QString& path, int quality = 92);
// 24-bit BMP, no alpha: the frame pictures of a skin are plain device bitmaps.
void SaveBmp24(const QImage& image, const QString& path);

} // namespace art
