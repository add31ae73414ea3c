#include "drawing/GridGeometry.h"

namespace {

struct Steps {
    QPoint first;
    int dx;
    int dy;
    int rightMargin; // a tile whose left passes width - 92 - rightMargin starts a new row
};

constexpr Steps kGridSteps{{15, 40}, GridGeometry::kTileSize + 1, GridGeometry::kTileSize + 10, 0};
constexpr Steps kHomeSteps{{130, 110}, GridGeometry::kTileSize + 50, GridGeometry::kTileSize + 40, 100};

} // namespace

GridGeometry::GridGeometry(QSize contentSize, int pageSize) : content_(contentSize), pageSize_(pageSize) {}

QPoint GridGeometry::tilePosition(int slot, Layout layout) const {
    const Steps& s = layout == Layout::Home ? kHomeSteps : kGridSteps;
    QPoint p = s.first;
    // Each tile is placed from the one before, so walk the row breaks rather than divide: a content
    // area too narrow for a second column still gives one tile per row.
    for (int i = 1; i <= slot; ++i) {
        int x = p.x() + s.dx;
        int y = p.y();
        if (x > content_.width() - kTileSize - s.rightMargin) {
            y += s.dy;
            x = s.first.x();
        }
        p = {x, y};
    }
    return p;
}

int GridGeometry::parkedLeft() const {
    return content_.width() + pageSize_;
}

QPoint GridGeometry::pickPoint(QPoint contentOnScreen, QPoint tile) {
    return contentOnScreen + tile + QPoint(kPickInset, kPickInset);
}
