#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the game detail panel (310 x 220) and its nine labels go for the tile under the pointer, in
// pixels of the content area.
//
// The panel sits right of the tile with its top at the tile's top. When it would reach the right
// edge of the content area it goes left of the tile, overlapping it by 30; when it would reach the
// bottom edge it is raised so that its bottom is 25 below the tile's bottom. It never starts left
// of or above the content area.
class DetailPanelPlacement final {
  public:
    static constexpr QSize kPanelSize{310, 220};
    static constexpr int kOverlap = 30;
    static constexpr int kBottomOverhang = 25;

    static QPoint panelPosition(const QRect& tile, QSize panel = kPanelSize, QSize content = {768, 465});

    // The labels' sizes as they size themselves to their texts (width and height). The caption,
    // tags, separator and description widths are fixed by the layout; only their heights are read.
    struct LabelSizes {
        QSize caption;   // LBCaption: game name
        QSize listTitle; // LbList1 "类型:"
        QSize list;      // LBList: category name
        QSize sizeTitle; // LBSize1 "大小:"
        QSize size;      // LBSize
        QSize tagsTitle; // LBBQ "标签:"
        QSize tags;      // LBBQ1
        QSize separator; // LB
        QSize info;      // LBInfo: description word-wrapped at width 200 (height 0: 96)
    };
    struct LabelRects {
        QRect caption, listTitle, list, sizeTitle, size, tagsTitle, tags, separator, info;
    };
    // Each label placed from the one before it, inside a panel at `panel` of width `panelWidth`.
    static LabelRects placeLabels(QPoint panel, const LabelSizes& sizes, int panelWidth = kPanelSize.width());
};
