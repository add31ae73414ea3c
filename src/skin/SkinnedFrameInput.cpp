// The skinned frame's pointer handling: caption buttons with press-and-leave, caption drag and
// double click, edge resize, the system menu and the window commands behind them.
#include "skin/SkinnedFrame.h"

#include "skin/WindowDrag.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

using namespace FrameLayout;

namespace {

// The one button a pointer move stands for when several are held: middle over right over left.
Qt::MouseButton heldButton(Qt::MouseButtons buttons) {
    // The order of the tests sets the priority; for example, with left and right both held, the
    // move counts as right.
    if (buttons & Qt::MiddleButton) {
        return Qt::MiddleButton;
    }
    if (buttons & Qt::RightButton) {
        return Qt::RightButton;
    }
    if (buttons & Qt::LeftButton) {
        return Qt::LeftButton;
    }
    return Qt::NoButton;
}

// The icon's square in the caption, which opens the system menu.
bool onCaptionIcon(QPoint at) {
    // Both ranges are inclusive, so a point on the square's border counts as on the icon.
    return 4 <= at.x() && at.x() <= 20 && 7.5 <= at.y() && at.y() <= 23.5;
}

QRect workArea(const QWidget* window) {
    // Uses the primary screen when the window has none; with no screen at all the result is an
    // empty rectangle.
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

// Stored in each window-command menu entry's data and read back after the menu closes.
enum class WindowCommand { Restore, Move, Size, Minimize, Maximize, Close };

} // namespace

// ---- window commands ---------------------------------------------------------------------------

void SkinnedFrame::maximize() {
    if (!window_) {
        return;
    }
    // Only the minimised flag is cleared; any other window-state flags are kept.
    if (window_->isMinimized()) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    }
    // If the window is already maximised, by the frame or by the window system, it is only shown.
    // restoreGeometry_ is not overwritten, so the size to return to is kept.
    if (!isMaximized()) {
        // Maximised here rather than by the window manager, so it looks and works the same with or
        // without one.
        restoreGeometry_ = window_->geometry();
        maximized_ = true;
        window_->setGeometry(maximizedGeometry(workArea(window_)));
    }
    window_->show();
}

void SkinnedFrame::restore() {
    if (!window_) {
        return;
    }
    if (window_->isMinimized()) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    }
    // A frame maximise is undone by returning to the saved geometry. A window-system maximise is
    // undone with showNormal. An invalid saved geometry still clears the flag but leaves the size
    // as it is.
    if (maximized_) {
        maximized_ = false;
        if (restoreGeometry_.isValid()) {
            window_->setGeometry(restoreGeometry_);
        }
    } else if (window_->isMaximized()) {
        window_->showNormal();
    }
    window_->show();
}

void SkinnedFrame::toggleMaximized() {
    const bool wasMaximized = isMaximized();
    // Setting this blocks an edge resize on the next press until a pointer move refreshes it, so a
    // press right after a toggle does not start resizing.
    maximizedSeen_ = true;
    if (wasMaximized) {
        restore();
    } else {
        maximize();
    }
}

void SkinnedFrame::runDefaultAction(CaptionButton which) {
    if (!window_) {
        return;
    }
    switch (which) {
    case CaptionButton::Close:
        window_->close();
        break;
    case CaptionButton::Maximize:
        // The maximise button does nothing unless resizable_ is set. Help has no default action;
        // it only raises the signal.
        if (resizable_) {
            toggleMaximized();
        }
        break;
    case CaptionButton::Minimize:
        window_->showMinimized();
        break;
    case CaptionButton::Help:
        break;
    }
}

void SkinnedFrame::clickButton(CaptionButton which) {
    // Hidden buttons cannot be clicked, and nothing happens without a window.
    if (!window_ || !visible(which)) {
        return;
    }
    const QRect box = button(which).box;
    bool cancel = false;
    // A connected slot may delete the frame. The QPointer reveals that, and then nothing of the
    // frame is touched. The anchor lies one pixel below the box: a box (300,5,20,18) gives
    // (300,23).
    QPointer<SkinnedFrame> self(this);
    emit captionButtonClicked(which, QPoint(box.left(), box.top() + box.height()), cancel);
    if (self && !cancel) {
        runDefaultAction(which);
    }
}

void SkinnedFrame::beginDrag(Qt::Edges edges, QPoint from, bool held) {
    // The frame's grab is dropped first so that the drag helper can take the pointer.
    releasePointer();
    WindowDrag::begin(window_, edges, from, held);
}

void SkinnedFrame::setSystemMenuEntries(const QList<QAction*>& entries) {
    // Entries are kept as QPointers, so one deleted later is skipped when the menu is built.
    menuEntries_.clear();
    for (QAction* entry : entries) {
        menuEntries_ << entry;
    }
}

void SkinnedFrame::showSystemMenu() {
    if (!window_) {
        return;
    }
    releasePointer();
    // The state is read once, before the menu opens; the enabled flags of the entries are based on
    // it.
    const bool maximized = isMaximized();
    const bool minimized = window_->isMinimized();
    QMenu menu(window_);
    QList<QAction*> entries;
    for (const QPointer<QAction>& entry : menuEntries_) {
        if (entry) {
            entries << entry;
        }
    }
    QAction* lastTriggered = nullptr;
    if (!entries.isEmpty()) {
        menu.addActions(entries);
        menu.addSeparator();
        // Records which of the window's own entries QMenu triggered, so that a runner returning
        // the same entry does not trigger it a second time.
        connect(&menu, &QMenu::triggered, &menu, [&lastTriggered](QAction* action) { lastTriggered = action; });
    }
    auto add = [&menu](const QString& text, WindowCommand command, bool enabled) {
        QAction* action = menu.addAction(text);
        action->setData(static_cast<int>(command));
        action->setEnabled(enabled);
        return action;
    };
    // Restore needs the window maximised or minimised. Move and Size are off while maximised. Size
    // needs a resizable system frame or resizable_. Maximise needs resizable_ or the former
    // maximise button.
    add(QCoreApplication::translate("SkinnedFrame", "还原(&R)"), WindowCommand::Restore,
        maximized || minimized);
    add(QCoreApplication::translate("SkinnedFrame", "移动(&M)"), WindowCommand::Move, !maximized);
    add(QCoreApplication::translate("SkinnedFrame", "大小(&S)"), WindowCommand::Size,
        !maximized && (sizable_ || resizable_));
    add(QCoreApplication::translate("SkinnedFrame", "最小化(&N)"), WindowCommand::Minimize, !minimized);
    add(QCoreApplication::translate("SkinnedFrame", "最大化(&X)"), WindowCommand::Maximize,
        !maximized && (resizable_ || hadMaxButton_));
    menu.addSeparator();
    QAction* close = add(QCoreApplication::translate("SkinnedFrame", "关闭(&C)"), WindowCommand::Close, true);
    close->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));

    QPointer<SkinnedFrame> self(this);
    // An empty runner counts as a dismissed menu.
    QAction* chosen = menuRunner_ ? menuRunner_(menu, QCursor::pos()) : nullptr;
    // The runner may run an event loop in which the frame or the window is destroyed, so both are
    // checked again. A disabled entry is ignored even if a runner returns it.
    if (!self || !window_ || !chosen || !chosen->isEnabled()) {
        return;
    }
    if (entries.contains(chosen)) {
        // A menu run by QMenu has triggered it already; a runner that only returns it has not.
        if (chosen != lastTriggered) {
            chosen->trigger();
        }
        return;
    }
    // Window commands are recognised by the data that `add` stored in them.
    switch (static_cast<WindowCommand>(chosen->data().toInt())) {
    case WindowCommand::Restore:
        restore();
        break;
    case WindowCommand::Move:
        beginDrag({}, QCursor::pos(), false);
        break;
    case WindowCommand::Size:
        // Size starts a resize from the bottom-right edges at the pointer's current screen
        // position.
        beginDrag(Qt::BottomEdge | Qt::RightEdge, QCursor::pos(), false);
        break;
    case WindowCommand::Minimize:
        window_->showMinimized();
        break;
    case WindowCommand::Maximize:
        maximize();
        break;
    case WindowCommand::Close:
        window_->close();
        break;
    }
}

// ---- pointer -----------------------------------------------------------------------------------

void SkinnedFrame::grabPointer() {
    // Grabs only while the window is visible and not already the grabber, so repeated presses do
    // not grab again.
    if (window_ && window_->isVisible() && QWidget::mouseGrabber() != window_) {
        window_->grabMouse();
    }
}

void SkinnedFrame::releasePointer() {
    // Released only if this window holds the grab and no WindowDrag is active on it; a running
    // drag keeps the grab.
    if (window_ && QWidget::mouseGrabber() == window_ && !WindowDrag::active(window_)) {
        window_->releaseMouse();
    }
}

int SkinnedFrame::buttonAt(QPoint at) const {
    // Searches from the last index down, so where boxes overlap the higher index wins. Hidden
    // buttons never hit, and -1 means no button.
    for (int i = kButtonCount - 1; i >= 0; --i) {
        if (visible_[i] && hits(buttons_[i].box, at)) {
            return i;
        }
    }
    return -1;
}

void SkinnedFrame::onMousePress(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    grabPointer();
    bool dragStarted = false;
    // The zone set here decides how later moves and the release are handled. Any mouse button sets
    // the Buttons zone, but only the left one presses a button.
    if (hits(buttonBox_, at)) {
        pressZone_ = Zone::Buttons;
        if (event.button() == Qt::LeftButton) {
            pressButton(at);
        }
    } else if (hits(bodyBox_, at)) {
        pressZone_ = Zone::Body;
    } else {
        pressZone_ = Zone::Frame;
        pressFrame(event.button(), at);
        // pressFrame clears the zone when it starts a move or grip resize. Together with
        // WindowDrag::active, this tells whether a drag has begun.
        dragStarted = pressZone_ == Zone::None && window_ && WindowDrag::active(window_);
    }
    // The system menu opened by pressFrame may have destroyed the window.
    if (!window_) {
        return;
    }
    // One drag per press: a caption press that has begun moving the window does not also resize it.
    if (!dragStarted && resizable_ && !maximizedSeen_ && inEdgeBand(at.x(), at.y(), width_, height_)) {
        // An edge resize needs resizable_, no maximise seen at the last move, and the point inside
        // the edge band. edgeAction also clears pressZone_.
        edgeAction(at, true);
    }
}

void SkinnedFrame::pressButton(QPoint at) {
    const int hit = buttonAt(at);
    if (hit < 0) {
        return;
    }
    pressedIndex_ = hit;
    // The look is only marked here; the repaint timer draws it later.
    buttons_[hit].dirty = true;
    buttons_[hit].look = ButtonLook::Pressed;
    startRepaintTimer();
}

void SkinnedFrame::pressFrame(Qt::MouseButton mouseButton, QPoint at) {
    // Grips apply only to windows that had a resizable system frame and are not maximised. Any
    // button sets the grip cursor, but only the left one starts the resize.
    if (sizable_ && !isMaximized()) {
        for (const Grip& grip : grips_) {
            if (hits(grip.rect, at)) {
                setCursorShape(grip.cursor);
                if (mouseButton == Qt::LeftButton) {
                    pressZone_ = Zone::None;
                    beginDrag(grip.edges, window_->mapToGlobal(at), true);
                }
                return;
            }
        }
        setCursorShape(Qt::ArrowCursor);
    }
    // Presses outside the caption end here. Within the caption, the button box behaves as it does
    // in onMousePress.
    if (!hits(captionBox_, at)) {
        return;
    }
    if (hits(buttonBox_, at)) {
        pressZone_ = Zone::Buttons;
        if (mouseButton == Qt::LeftButton) {
            pressButton(at);
        }
        return;
    }
    if (mouseButton != Qt::LeftButton) {
        return;
    }
    // A left press on the shown icon opens the system menu; any other left press on the caption
    // starts moving the window.
    if (iconShown_ && onCaptionIcon(at)) {
        showSystemMenu();
        return;
    }
    pressZone_ = Zone::None;
    beginDrag({}, window_->mapToGlobal(at), true);
}

void SkinnedFrame::onMouseMove(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    const Qt::MouseButton held = heldButton(event.buttons());
    // Refreshed on every move. onMousePress reads it to refuse edge resizes while maximised.
    maximizedSeen_ = isMaximized();

    switch (pressZone_) {
    case Zone::Buttons:
        // While the left button is held after pressing a button, hover is not updated, so the
        // pressed look stays as the pointer leaves and returns.
        if (held != Qt::LeftButton) {
            hoverButton(at);
        }
        break;
    case Zone::Body:
        break;
    case Zone::Frame:
        showGripCursor(at);
        break;
    // With nothing pressed, the pointer's zone is tracked. Leaving the button box resets every
    // button look.
    case Zone::None:
        if (hits(buttonBox_, at)) {
            hoverZone_ = Zone::Buttons;
            if (held != Qt::LeftButton) {
                hoverButton(at);
            }
        } else {
            if (hoverZone_ == Zone::Buttons) {
                resetButtons();
            }
            if (hits(bodyBox_, at)) {
                hoverZone_ = Zone::Body;
            } else {
                hoverZone_ = Zone::Frame;
                showGripCursor(at);
            }
        }
        break;
    }
    if (!window_) {
        return;
    }

    const bool leftUp = held != Qt::LeftButton;
    // For example, with width 400 and height 300, points with x ≤ 4, x ≥ 396 or y ≥ 296 are not
    // inside; the top is not limited here.
    const bool inside = 4 < at.x() && at.x() < width_ - 4 && at.y() < height_ - 4;
    // The edge cursor is cleared at or left of x 0 or at or above y 0, while the left button is
    // held, inside, or when maximised. Otherwise a resizable window shows the edge cursor without
    // starting a drag.
    if (!(at.x() > 0 && at.y() > 0 && leftUp) || inside || maximizedSeen_) {
        setEdgeCursor({});
    } else if (resizable_) {
        edgeAction(at, false);
    }
}

void SkinnedFrame::hoverButton(QPoint at) {
    const int hit = buttonAt(at);
    // A newly hit button turns Hover and the previous one goes back to Normal. A point in the box
    // but on no button keeps the last hover look.
    if (hit >= 0 && hit != hoverIndex_) {
        buttons_[hit].dirty = true;
        buttons_[hit].look = ButtonLook::Hover;
        if (hoverIndex_ >= 0) {
            buttons_[hoverIndex_].dirty = true;
            buttons_[hoverIndex_].look = ButtonLook::Normal;
        }
        hoverIndex_ = hit;
        startRepaintTimer();
    }
    // The hovered signal is raised on every move over the hovered button, not only when the
    // hovered button changes.
    if (hoverIndex_ >= 0 && hits(buttons_[hoverIndex_].box, at)) {
        const QRect box = buttons_[hoverIndex_].box;
        emit captionButtonHovered(static_cast<CaptionButton>(hoverIndex_),
                                  QPoint(box.left(), box.top() + box.height()));
    }
}

void SkinnedFrame::resetButtons() {
    // Every button is reset, including a pressed one, and all are redrawn.
    for (Button& b : buttons_) {
        b.look = ButtonLook::Normal;
        b.dirty = true;
    }
    hoverIndex_ = -1;
    startRepaintTimer();
}

void SkinnedFrame::onLeave() {
    if (hoverZone_ == Zone::Buttons) {
        resetButtons();
    }
    hoverZone_ = Zone::None;
}

void SkinnedFrame::onMouseRelease(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    releasePointer();
    // releaseFrame may open the system menu, and its choice can destroy the frame, so the zone is
    // cleared only if the frame is still alive.
    QPointer<SkinnedFrame> self(this);
    switch (pressZone_) {
    case Zone::Buttons:
        if (event.button() == Qt::LeftButton) {
            releaseButton(at);
        }
        break;
    case Zone::Frame:
        releaseFrame(event.button(), at);
        break;
    default:
        break;
    }
    if (self) {
        pressZone_ = Zone::None;
    }
}

void SkinnedFrame::releaseButton(QPoint at) {
    // The press did not land on a button, so there is nothing to release.
    if (pressedIndex_ < 0) {
        return;
    }
    const int index = pressedIndex_;
    QPointer<SkinnedFrame> self(this);
    // Press-and-leave: a release away from the pressed button clicks nothing.
    if (hits(buttons_[index].box, at)) {
        const QRect box = buttons_[index].box;
        const auto which = static_cast<CaptionButton>(index);
        bool cancel = false;
        emit captionButtonClicked(which, QPoint(box.left(), box.top() + box.height()), cancel);
        // A slot connected to the signal may have deleted the frame.
        if (!self) {
            return;
        }
        if (!cancel) {
            runDefaultAction(which);
            // The default action may close the window and so destroy the frame.
            if (!self) {
                return;
            }
        }
    }
    // Runs whether or not the release clicked anything, so a press-and-leave also returns the
    // button to Normal and clears pressedIndex_.
    buttons_[index].look = ButtonLook::Normal;
    buttons_[index].dirty = true;
    startRepaintTimer();
    pressedIndex_ = -1;
}

void SkinnedFrame::releaseFrame(Qt::MouseButton mouseButton, QPoint at) {
    // A right release on the caption opens the system menu. A left release does nothing here,
    // because the press already started the move.
    if (hits(captionBox_, at)) {
        if (mouseButton == Qt::RightButton) {
            showSystemMenu();
        }
    } else if (at.y() <= 31 && isMaximized()) {
        showSystemMenu();
    }
}

void SkinnedFrame::onDoubleClick(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    // Double clicks on the buttons never toggle. Only a left double click on the caption does, and
    // only when maximising is allowed.
    if (hits(buttonBox_, at)) {
        return;
    }
    if (hits(captionBox_, at) && event.button() == Qt::LeftButton && (resizable_ || hadMaxButton_)) {
        toggleMaximized();
    }
}

void SkinnedFrame::showGripCursor(QPoint at) {
    // The same rule as in pressFrame: no grips without a resizable system frame, or while
    // maximised.
    if (!sizable_ || isMaximized()) {
        return;
    }
    for (const Grip& grip : grips_) {
        if (hits(grip.rect, at)) {
            setCursorShape(grip.cursor);
            return;
        }
    }
    setCursorShape(Qt::ArrowCursor);
}

void SkinnedFrame::edgeAction(QPoint at, bool start) {
    // The press zone is cleared, so later moves are not handled as Frame-zone moves.
    pressZone_ = Zone::None;
    const EdgeAction action = edgeActionAt(at.x(), at.y(), width_, height_);
    setEdgeCursor(action);
    // A drag starts only on a press (start) and only where the point has edges.
    if (start && action.edges) {
        beginDrag(action.edges, window_->mapToGlobal(at), true);
    }
}

void SkinnedFrame::setEdgeCursor(const EdgeAction& action) {
    if (!window_) {
        return;
    }
    // With no edges, the window's own pointer comes back. A cursor the frame recorded is set
    // again; otherwise a set cursor is unset so the window's default shows.
    if (action.edges) {
        setCursorShape(action.cursor);
        return;
    }
    // Inside: the window's own pointer.
    if (hostCursorSet_) {
        window_->setCursor(hostCursor_);
    } else if (window_->testAttribute(Qt::WA_SetCursor)) {
        window_->unsetCursor();
    }
}

void SkinnedFrame::setCursorShape(Qt::CursorShape shape) {
    // The cursor is set only when none is set or its shape differs, so repeated moves over one
    // grip do not set it again.
    if (window_ && (!window_->testAttribute(Qt::WA_SetCursor) || window_->cursor().shape() != shape)) {
        window_->setCursor(shape);
    }
}
