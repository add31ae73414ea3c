#pragma once

#include <QPoint>
#include <QSize>

// Where the tiles of the main window's grid go, in pixels of the content area.
//
// Tiles are 92 x 92 and each is placed from the one before: the grid layout steps 93 to the right
// and starts a new row 102 lower once a tile would pass contentWidth - 92; the home layout steps 142
// and 132 and wraps once a tile would pass contentWidth - 192. Every row starts under tile 0. With the
// 768-pixel content area:
//
//   grid  x = 15 108 201 294 387 480 573 666        home  x = 130 272 414 556
//         y = 40 142 244 346 (32 tiles, 4 rows)           y = 110 242 (8 tiles, 2 rows)
//
// Tiles a view does not use are parked just right of the visible area (left = width + page size),
// keeping their top.
class GridGeometry final {
  public:
    enum class Layout { Grid, Home };

    static constexpr int kTileSize = 92;
    static constexpr QSize kContentSize{768, 465}; // the content area in the fixed 770 x 570 window
    static constexpr int kPageSize = 32;
    static constexpr int kPickInset = 40; // the random pick points this far inside a tile

    explicit GridGeometry(QSize contentSize = kContentSize, int pageSize = kPageSize);

    QPoint tilePosition(int slot, Layout layout) const;
    // Parked tiles keep their top and move their left edge here.
    int parkedLeft() const;
    QPoint parkedPosition(QPoint current) const { return {parkedLeft(), current.y()}; }
    QSize contentSize() const { return content_; }

    // Screen point the random pick moves the pointer to: `contentOnScreen` is the content area's
    // top-left on the screen, `tile` the tile's top-left inside it.
    static QPoint pickPoint(QPoint contentOnScreen, QPoint tile);

  private:
    QSize content_;
    int pageSize_;
};
