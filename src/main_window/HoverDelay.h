#pragma once

#include <QtGlobal>

// The delay before a game tile's detail panel opens: the pointer must rest on one tile for six ticks
// of a 100 ms timer. The owner forwards tile moves, tile exits and timer ticks, and does what the
// returned action says (the timer's state is always Running()).
class HoverDelay final {
  public:
    static constexpr int kTicksBeforeShow = 6;

    enum class Action { None, StartTimer, StopTimer, ShowPanel, HidePanel };

    // A move over tile `tile`; only game lists (where "帮我选" is showing) open a panel.
    Action MouseMove(int tile, bool gameListShowing);
    // The pointer left a tile: the panel hides and a pending delay is dropped.
    Action MouseOut();
    // One tick; ShowPanel on the sixth, for HoveredTile(), unless the home view came up meanwhile.
    Action Tick(bool homeView);

    qint16 HoveredTile() const { return hoveredTile_; }
    qint16 HoverTicks() const { return hoverTicks_; }
    bool Running() const { return running_; }

  private:
    qint16 hoveredTile_ = -1;
    qint16 hoverTicks_ = 1;
    bool running_ = false;
};
