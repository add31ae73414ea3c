#pragma once

#include "skin/SkinMetrics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

// Off-screen drawing surfaces and the blits of the skinned frame. A surface is an opaque RGB32
// QImage; a null image is "no surface", and every operation on it draws nothing. Blits clip to both
// surfaces; stretching is nearest-neighbour (source pixel sx + (dx * sw) / dw), so results are
// exact and the same on every machine.
namespace FrameDrawing {

using surface = QImage;

constexpr QRgb kTransparentKey = 0xFFFFFFu; // pure white, alpha ignored

// A width x height surface, or none when either size is not positive.
surface createMemSurface(int width, int height);
// A surface holding the picture's pixels, or none for a null picture.
surface surfaceFromBitmap(const QImage& picture);
// Width and height of the picture; 0 x 0 for none.
QSize getBitmapSize(const QImage& picture);

// SRCCOPY of a w x h block.
void bitBlt(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy);
// SRCCOPY of (sx, sy, sw, sh) onto (x, y, w, h).
void stretchBlt(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw, int sh);
// As StretchBlt, leaving out source pixels of the colour `key` (RGB only).
void transparentBlt(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw,
                    int sh, QRgb key = kTransparentKey);
// Source over with one constant opacity (0-255) and no per-pixel alpha:
// dst = (src * a + dst * (255 - a) + 127) / 255 per channel.
void alphaBlend(surface& dst, int x, int y, int w, int h, const surface& src, int sx, int sy, int sw, int sh,
                int constantAlpha);

// The nine pieces of the frame picture (PW x PH) stretched onto `dst` at W x H; see SkinLayout.
void drawSkinFrame(const surface& skin, int PW, int PH, surface& dst, int H, int W,
                   const SkinMetrics& metrics);

// Format bits understood by DrawCaptionText.
constexpr int DT_SINGLELINE = 0x0020;
constexpr int DT_END_ELLIPSIS = 0x8000;

// Draws one line of text from the rectangle's top-left corner, cut with "…" when it does not fit
// (DT_END_ELLIPSIS) and clipped to the rectangle. Returns the height of the text drawn.
int drawCaptionText(surface& dc, const QString& text, int left, int top, int right, int bottom, int format,
                    QColor colour, const QFont& font);
// Height of one line of `text` in `font` (the caption's cy).
int textHeight(const QString& text, const QFont& font);

} // namespace FrameDrawing
