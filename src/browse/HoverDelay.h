#pragma once

#include <QtGlobal>

// The delay before a game tile's detail panel opens: the pointer must rest on one tile for six ticks
// of a 100 ms timer. The owner forwards tile moves, tile exits and timer ticks, and does what the
// returned action says (the timer's state is always running()).
class HoverDelay final {
  public:
    static constexpr int kTicksBeforeShow = 6;

    enum class Action { None, StartTimer, StopTimer, ShowPanel, HidePanel };

    // A move over tile `tile`; only game lists (where "帮我选" is showing) open a panel.
    Action hovered(int tile, bool gameListShowing);
    // The pointer left a tile: the panel hides and a pending delay is dropped.
    Action left();
    // One tick; ShowPanel on the sixth, for hoveredTile(), unless the home view came up meanwhile.
    Action tick(bool homeView);

    qint16 hoveredTile() const { return hoveredTile_; }
    qint16 hoverTicks() const { return hoverTicks_; }
    bool running() const { return running_; }

  private:
    qint16 hoveredTile_ = -1;
    qint16 hoverTicks_ = 1;
    bool running_ = false;
};
