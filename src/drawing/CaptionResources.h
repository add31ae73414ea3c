#pragma once

#include <QColor>
#include <QFont>
#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

// The caption font, alignment and colour that all tiles share. The first tile to ask creates them
// and the last tile to let go releases them; tiles asking for another family or colour get their own.
// The caller owns the cache (a weak pointer) that shared() looks in and fills.
class CaptionResources final {
public:
    // Font size in points at 72 dpi; the pixel size follows the picture resolution.
    static constexpr double kPointSize = 9.0;

    static std::shared_ptr<const CaptionResources> shared(std::weak_ptr<const CaptionResources>& cache,
                                                          const QString& family, QRgb color);

    CaptionResources(const QString& family, QRgb color);

    // Empty when no caption font was chosen: captions then stay transparent.
    std::optional<QFont> captionFont;
    Qt::Alignment captionFormat = Qt::AlignCenter;
    QColor captionBrush;
    // Vertical resolution of a new ARGB picture divided by 72 (96 / 72 on a standard display).
    double captionDpiScale = 96.0 / 72.0;

private:
    QString family_;
    QRgb color_ = 0;
};
