#pragma once

#include "drawing/SkinMetrics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// Off-screen drawing of the skinned frame. A surface is an opaque RGB32 QImage; a null image is "no
// surface", and every operation on it draws nothing. Operations clip to both images. Stretching is
// nearest-neighbour from the left/top edge of each destination pixel (source x = sx + dx * sw / dw),
// so results are exact and the same on every machine; QPainter samples pixel centres, which moves
// the seams of stretched frame pieces and backgrounds by a pixel, so these few loops stay.
namespace FrameDrawing {

constexpr QRgb kTransparentKey = 0xFFFFFFu; // pure white, alpha ignored

// A width x height black surface, or none when either size is not positive.
QImage createSurface(int width, int height);
// The picture's pixels as a surface, or none for a null picture.
QImage toSurface(const QImage& picture);

// Copies `source` of `src` onto `target` of `dst`, stretched to fit.
void stretch(QImage& dst, const QRect& target, const QImage& src, const QRect& source);
// As stretch, leaving out source pixels of the colour `key` (RGB only).
void stretchKeyed(QImage& dst, const QRect& target, const QImage& src, const QRect& source,
                  QRgb key = kTransparentKey);
// Source over with one constant opacity (0-255) and no per-pixel alpha:
// dst = (src * a + dst * (255 - a) + 127) / 255 per channel.
void blend(QImage& dst, const QRect& target, const QImage& src, const QRect& source, int opacity);

// A surface of width x height window pixels at `scale` device pixels each (QImage::devicePixelRatio
// says so); at scale 1 exactly createSurface.
QImage createScaledSurface(int width, int height, double scale);
// A rectangle of window pixels in device pixels of a surface at `scale`: each edge is scaled and
// rounded, so neighbouring rectangles stay neighbours.
QRect toDevice(const QRect& box, double scale);

// The nine pieces of the frame picture stretched onto `dst` at its size, in place; see FrameLayout.
// `dst` is a new (black) surface, so no earlier picture shows between the pieces. A scaled `dst`
// (devicePixelRatio above 1) gets the pieces laid out in window pixels and stretched from the
// picture straight onto its device pixels.
void drawSkinFrame(const QImage& skin, QImage& dst, const SkinMetrics& metrics);

// Draws one line of text from the rectangle's top-left corner, cut with "…" when it does not fit and
// clipped to the rectangle.
void drawCaptionText(QImage& dst, const QString& text, const QRect& box, QColor colour, const QFont& font);

} // namespace FrameDrawing
