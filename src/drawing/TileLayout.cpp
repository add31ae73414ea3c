/*
 * Builds a tile's draw list from its Input flags in two steps. First it picks one state layer by
 * priority. Then it adds either a lone centred caption, or the grid look's icon layers followed by
 * their caption. Nothing is kept between calls.
 */
#include "drawing/TileLayout.h"

#include "platform/RoundHalfEven.h"

namespace TileLayout {

std::vector<Draw> layers(const Input& in) {
    std::vector<Draw> draws;
    const QRect whole(0, 0, in.tile.width(), in.tile.height());
    const int w = in.tile.width();
    const int h = in.tile.height();

    // Pressed beats hovered and hovered beats focused. Shared state pictures are drawn at their
    // declared size from the top-left; otherwise the tile's own picture fills the tile, Slot1 only
    // for hover.
    if (in.pressed) {
        draws.push_back(in.sharedStatePictures ? Draw{Layer::DownPicture, QRect(QPoint(0, 0), in.down)}
                                               : Draw{Layer::Slot0, whole});
    } else if (in.hovered) {
        draws.push_back(in.sharedStatePictures ? Draw{Layer::OverPicture, QRect(QPoint(0, 0), in.over)}
                                               : Draw{Layer::Slot1, whole});
    } else if (in.focused) {
        draws.push_back(in.sharedStatePictures ? Draw{Layer::FocusPicture, QRect(QPoint(0, 0), in.focus)}
                                               : Draw{Layer::Slot0, whole});
    } else if (!in.sharedStatePictures) {
        draws.push_back({Layer::Slot0, whole});
    }

    if (!in.gridLook) {
        // Without the grid look the caption is offset from the tile's middle: a 92 x 92 tile puts
        // it at (46 - 41, 46 - 12) = (5, 34).
        draws.push_back({Layer::Caption, QRect(QPoint(roundHalfEvenToInt(w / 2.0 - 45 + 4),
                                                      roundHalfEvenToInt(h / 2.0 - 10 - 2)),
                                               in.caption)});
        return draws;
    }
    // The grid caption keeps row 68, and its x rounds half to even: w 92 gives 46 - 47.4 = -1.4,
    // which rounds to -1.
    const QRect caption(QPoint(roundHalfEvenToInt(w / 2.0 - 45 - 2.4), 68), in.caption);
    if (!in.slot0HasPicture) {
        draws.push_back({Layer::PlaceholderPicture, QRect(QPoint(22, 10), in.placeholder)});
    } else if (in.iconState) {
        // Large pictures take their geometry from the declared down size: 92 x 92 puts Slot0 at
        // (17, 7, 60, 62) and the frame at (13, 4, 68, 68).
        const int wd = in.down.width();
        const int hd = in.down.height();
        draws.push_back({Layer::Slot0, QRect(17, 7, wd - 32, hd - 30)});
        draws.push_back({Layer::FramePicture, QRect(13, 4, wd - 24, hd - 24)});
    } else {
        // A small picture sits in a fixed 43 x 44 box, inside the frame drawn at the placeholder's
        // size from (22, 10).
        draws.push_back({Layer::Slot0, QRect(25, 12, 43, 44)});
        draws.push_back({Layer::FramePicture, QRect(QPoint(22, 10), in.placeholder)});
    }
    draws.push_back({Layer::Caption, caption});
    return draws;
}

bool hoverContains(QPoint topLeft, QSize inner, QPoint cursor) {
    // Both ends are inclusive, so a 92-wide inner area matches 93 columns.
    return topLeft.x() <= cursor.x() && cursor.x() <= topLeft.x() + inner.width() &&
           topLeft.y() <= cursor.y() && cursor.y() <= topLeft.y() + inner.height();
}

} // namespace TileLayout
