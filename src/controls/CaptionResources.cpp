/*
 * Shares one caption brush and font per family and colour. shared() hands out the live instance
 * while anyone holds it, and builds a new one when the family or colour differs or every holder
 * has let it go.
 */
#include "controls/CaptionResources.h"

#include "imaging/ImageFiles.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const CaptionResources> CaptionResources::shared(const QString& family, QRgb color) {
    // A weak pointer, so the cache alone never keeps the resources alive.
    static std::weak_ptr<const CaptionResources> current;
    std::shared_ptr<const CaptionResources> resources = current.lock();
    if (!resources || resources->family_ != family || resources->color_ != color) {
        resources = std::make_shared<const CaptionResources>(family, color);
        current = resources;
    }
    return resources;
}

CaptionResources::CaptionResources(const QString& family, QRgb color)
    : captionBrush(QColor::fromRgba(color)), family_(family), color_(color) {
    const QImage probe = ImageFiles::createBitmap(1, 1);
    if (!probe.isNull() && probe.logicalDpiY() > 0) {
        // Points to pixels: at 96 dpi the scale is 96/72 = 1.333, so 9 points become 12 pixels.
        captionDpiScale = probe.logicalDpiY() / 72.0;
    }
    if (!family.isEmpty()) {
        QFont font(family);
        font.setStyleStrategy(QFont::PreferAntialias);
        // At least one pixel. An empty family leaves captionFont as constructed.
        font.setPixelSize(std::max(1, int(std::nearbyint(kPointSize * captionDpiScale))));
        captionFont = font;
    }
}
