#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// What a game tile draws and where, as plain data: the state layer first, then the icon and caption
// layer, in drawing order (later entries are drawn over earlier ones). Rectangles are in pixels of
// the tile's composition picture; a layer whose picture is missing is still listed and simply draws
// nothing.
namespace TileLayout {

enum class Layer {
    DownPicture,        // shared pressed-state picture
    OverPicture,        // shared hover-state picture
    FocusPicture,       // shared focus-state picture
    Slot0,              // the tile's own normal picture
    Slot1,              // the tile's own hover picture (button look)
    FramePicture,       // icon frame, over the tile's picture
    PlaceholderPicture, // icon shown when the tile has no picture
    Caption,
};

struct Draw {
    Layer layer;
    QRect rect;
    bool operator==(const Draw&) const = default;
};

struct Input {
    bool gridLook = true;            // grid look of the icon layer and caption
    bool sharedStatePictures = true; // state pictures from the shared skin pictures
    bool pressed = false;
    bool hovered = false;
    bool focused = false;
    bool iconState = false; // large tile pictures
    bool slot0HasPicture = false;
    QSize tile; // current size of the tile, W × H
    // Declared sizes: pictures "in their own size" are drawn at these, and the down picture's also
    // fixes the large-picture geometry.
    QSize down{92, 92};
    QSize over{92, 92};
    QSize focus{92, 92};
    QSize placeholder{48, 48};
    QSize caption{90, 20};
};

std::vector<Draw> layers(const Input& input);

// Whether the cursor is over a tile whose inner area starts at `topLeft` (screen pixels). All four
// edges count as inside: the column at left + width and the row at top + height too.
bool hoverContains(QPoint topLeft, QSize inner, QPoint cursor);

} // namespace TileLayout
