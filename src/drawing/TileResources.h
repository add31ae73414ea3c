#pragma once

#include <QRgb>
#include <QString>

#include <memory>

class CaptionResources;
class TileSkin;

// What every tile of a window shares, held weakly: the first tile that needs a resource makes it,
// the last to go lets it go. One instance lives for the whole run, beside the settings it is read from.
struct TileResources {
    QString appPath;           // program folder, ending in "/": the tile skin and relative pictures
    QString captionFontFamily; // empty when no caption font could be chosen
    QRgb captionColor = 0xFF000000u;
    std::weak_ptr<const TileSkin> tileSkin;
    std::weak_ptr<const CaptionResources> captionResources;
};
