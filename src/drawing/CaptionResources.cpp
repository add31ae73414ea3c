/*
 * Makes the shared caption font and brush. shared() returns the object the caller's weak pointer
 * still holds when the family and colour match; otherwise it builds a new one and stores it there.
 * The constructor sizes the font from the resolution of a one-pixel probe picture.
 */
#include "drawing/CaptionResources.h"

#include "imaging/ImageFiles.h"
#include "platform/RoundHalfEven.h"

#include <algorithm>

std::shared_ptr<const CaptionResources> CaptionResources::shared(std::weak_ptr<const CaptionResources>& cache,
                                                                 const QString& family, QRgb color) {
    std::shared_ptr<const CaptionResources> resources = cache.lock();
    if (!resources || resources->family_ != family || resources->color_ != color) {
        resources = std::make_shared<const CaptionResources>(family, color);
        cache = resources;
    }
    return resources;
}

CaptionResources::CaptionResources(const QString& family, QRgb color)
    : captionBrush(QColor::fromRgba(color)), family_(family), color_(color) {
    const QImage probe = ImageFiles::createBitmap(1, 1);
    if (!probe.isNull() && probe.logicalDpiY() > 0) {
        captionDpiScale = probe.logicalDpiY() / 72.0;
    }
    if (!family.isEmpty()) {
        QFont font(family);
        font.setStyleStrategy(QFont::PreferAntialias);
        // Example: at 96 dpi the scale is 96 / 72, so 9 points gives 12 pixels. The max keeps a
        // tiny scale from giving a pixel size of 0.
        font.setPixelSize(std::max(1, roundHalfEvenToInt(kPointSize * captionDpiScale)));
        captionFont = font;
    }
}
