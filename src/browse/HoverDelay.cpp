/*
 * Counts the owner's timer ticks while the pointer rests on one tile and returns what the owner
 * must do next.
 */
#include "browse/HoverDelay.h"

HoverDelay::Action HoverDelay::hovered(int tile, bool gameListShowing) {
    // Moving within the same tile does not restart the count.
    if (tile == hoveredTile_ || !gameListShowing) {
        return Action::None;
    }
    hoverTicks_ = 1;
    hoveredTile_ = static_cast<qint16>(tile);
    running_ = true;
    return Action::StartTimer;
}

HoverDelay::Action HoverDelay::left() {
    hoveredTile_ = -1;
    running_ = false;
    return Action::HidePanel;
}

HoverDelay::Action HoverDelay::tick(bool homeView) {
    if (!running_) {
        return Action::None;
    }
    // hoverTicks_ starts at 1, so ticks one to five count up to 6, and the sixth tick passes this
    // test.
    if (hoverTicks_ <= kTicksBeforeShow - 1) {
        ++hoverTicks_;
        return Action::None;
    }
    hoverTicks_ = 1;
    running_ = false;
    if (homeView || hoveredTile_ < 0) {
        return Action::StopTimer;
    }
    return Action::ShowPanel;
}
