#pragma once

#include "controls/GameTile.h"
#include "drawing/TileResources.h"

#include "support/TempFolder.h"

#include <QColor>
#include <QImage>

#include <memory>

// A program folder with small, flat-coloured tile pictures, so a pixel of the composition picture
// tells which layer drew it:
//   item_down blue, item_over yellow, item_focus cyan (92 × 92, drawn at (0, 0));
//   item_back a 2-pixel dark frame with a transparent middle; item magenta (placeholder, 48 × 48).
class TileFolder {
  public:
    static constexpr QRgb kDown = 0xFF0000FF;
    static constexpr QRgb kOver = 0xFFFFFF00;
    static constexpr QRgb kFocus = 0xFF00FFFF;
    static constexpr QRgb kFrame = 0xFF202020;
    static constexpr QRgb kPlaceholder = 0xFFFF00FF;

    TileFolder();

    // Writes a flat w × h picture under the program folder and returns its full path.
    QString picture(const QString& relative, QRgb color, int w = 40, int h = 40) const;
    std::unique_ptr<GameTile> Tile(QSize startSize = QSize(92, 92));

    // A grid tile's content as the main window makes it: a picture on the web shows the placeholder
    // until it is fetched.
    static GameTile::Content grid(const QString& caption, const QString& link = {}, const QString& picture = {},
                                  bool large = false);
    static GameTile::Content button(const QString& caption, const QString& picture, const QString& focus,
                                    const QString& down = {}, const QString& over = {});

    TempFolder folder;
    TileResources resources;
};
