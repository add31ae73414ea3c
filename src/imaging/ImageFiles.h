#pragma once

#include "imaging/SizedImage.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <optional>

// Picture helpers shared by the tiles. Every picture is 32-bit ARGB; nothing here reports an error:
// a step that fails leaves its result empty (a null image).
namespace ImageFiles {

// The pixel format of every blank picture: premultiplied ARGB is what QPainter draws fastest into.
inline constexpr QImage::Format kPixelFormat = QImage::Format_ARGB32_Premultiplied;

// A blank width × height picture, every pixel transparent; null when a size is below 1.
QImage createBitmap(int width, int height, QImage::Format format = kPixelFormat);

// A blank picture in `image` and a painter on it with the caption quality settings (anti-aliased
// shapes and text, smooth scaling). The painter must end before `image` is copied, moved or reused;
// it is null when the picture could not be made.
std::unique_ptr<QPainter> createCanvas(QImage& image, int width, int height,
                                       QImage::Format format = kPixelFormat);

// Where a picture name lives: a name with ":" or an absolute path is taken as it stands, any other is
// taken under appPath + "Resources/". Names are looked up without regard to letter case and either
// "/" or "\" separates them.
QString picturePath(const QString& appPath, const QString& fileName);

// A picture file, or a null image. Its bytes decide the decoder, whatever its name says; PNG, JPEG,
// BMP and GIF load only their own decoder, and a PNG stream is checked before libpng sees it.
QImage readPicture(const QString& path);

// Loads a picture file into `img` (height before width, as callers have always passed them). A
// declared size of 0 takes the picture's own; when nothing loads, the old size stays in that case.
void loadSizedImage(const QString& appPath, const QString& fileName, SizedImage& img, int height = 0,
                    int width = 0);

// Drops the picture; width and height stay.
void disposeSizedImage(SizedImage& img);

// A transparent width × height picture with `text` drawn in the layout rectangle (margin, margin,
// width − margin, height − margin): one line, centred both ways, anti-aliased, clipped to that
// rectangle. Text wider than the rectangle ends in "…" instead of being cut through a glyph. Without
// a font the picture stays transparent. At a `scale` above 1 the picture has that many device pixels
// per pixel (its devicePixelRatio), so the text is drawn sharp for a scaled screen.
QImage renderCaptionText(const QString& text, const std::optional<QFont>& font, Qt::Alignment format,
                         const QColor& brush, int width, int height, qreal margin, qreal scale = 1.0);

} // namespace ImageFiles
