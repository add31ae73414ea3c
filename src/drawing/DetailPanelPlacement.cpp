/*
 * Computes the detail panel's corner from a tile's rectangle, flipping it left or upward near the
 * content edges. It then chains the label rectangles from that corner, each placed right of or
 * below an earlier one.
 */
#include "drawing/DetailPanelPlacement.h"

#include <algorithm>

QPoint DetailPanelPlacement::panelPosition(const QRect& tile, QSize panel, QSize content) {
    const int l = tile.x();
    const int t = tile.y();
    const int w = tile.width();
    const int h = tile.height();
    // Example with defaults: a tile at x 600 of width 100 gives 600 + 100 + 310 = 1010 ≥ 768, so
    // left = 600 - 310 + 30 = 320. The test is ≥, so exactly touching the edge also flips.
    int left = l + w + panel.width() >= content.width() ? l - panel.width() + kOverlap : l + w;
    int top = t + h + panel.height() >= content.height() ? t + h - panel.height() + kBottomOverhang : t;
    // Flipping can only push the panel past the left or top edge of a small content area; keep it
    // where it can be read.
    left = std::max(left, 0);
    top = std::max(top, 0);
    return {left, top};
}

DetailPanelPlacement::LabelRects DetailPanelPlacement::placeLabels(QPoint panel, const LabelSizes& s,
                                                                   int panelWidth) {
    LabelRects r;
    r.caption = QRect(panel.x() + 30, panel.y() + 10, panelWidth - 30, s.caption.height());
    r.listTitle = QRect(QPoint(r.caption.x(), r.caption.y() + r.caption.height()), s.listTitle);
    r.list = QRect(QPoint(r.listTitle.x() + r.listTitle.width() + 10, r.listTitle.y()), s.list);
    r.sizeTitle = QRect(QPoint(r.list.x() + r.list.width() + 10, r.list.y()), s.sizeTitle);
    r.size = QRect(QPoint(r.sizeTitle.x() + r.sizeTitle.width(), r.sizeTitle.y()), s.size);
    r.tagsTitle = QRect(QPoint(r.listTitle.x(), r.listTitle.y() + r.listTitle.height() + 10), s.tagsTitle);
    r.tags = QRect(r.tagsTitle.x() + r.tagsTitle.width() + 5, r.tagsTitle.y(), 150, s.tags.height());
    r.separator =
        QRect(r.tagsTitle.x(), r.tagsTitle.y() + r.tagsTitle.height() + 5, 200, s.separator.height());
    r.info = QRect(r.separator.x(), r.separator.y() + r.separator.height() + 1, 200,
                   s.info.height() > 0 ? s.info.height() : 96);
    return r;
}
