#include "controls/CaptionResources.h"

#include "imaging/mGdip.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const CaptionResources> CaptionResources::Shared(const QString& family, QRgb color) {
    static std::weak_ptr<const CaptionResources> current;
    std::shared_ptr<const CaptionResources> resources = current.lock();
    if (!resources || resources->family_ != family || resources->color_ != color) {
        resources = std::make_shared<const CaptionResources>(family, color);
        current = resources;
    }
    return resources;
}

CaptionResources::CaptionResources(const QString& family, QRgb color)
    : CaptionBrush(QColor::fromRgba(color)), family_(family), color_(color) {
    const QImage probe = mGdip::CreateBitmap(1, 1);
    if (!probe.isNull() && probe.logicalDpiY() > 0) {
        CaptionDpiScale = probe.logicalDpiY() / 72.0;
    }
    if (!family.isEmpty()) {
        QFont font(family);
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setPixelSize(std::max(1, int(std::nearbyint(kPointSize * CaptionDpiScale))));
        CaptionFont = font;
    }
}
