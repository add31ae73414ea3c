#include "player/PlayerWindow.h"

#include "drawing/PlayerLayout.h"
#include "platform/SwfView.h"
#include "platform/WebBrowser.h"
#include "player/PlayerGeometry.h"
#include "skin/SkinnedFrame.h"

#include <QAction>
#include <QEvent>
#include <QScreen>
#include <QWindow>

// The window's size and state: fullscreen, maximised, minimised.

void PlayerWindow::setFullScreen(bool on) {
    if (on == fullScreen_) {
        return;
    }
    QScreen* screen = this->screen();
    if (on) {
        restoreGeometry_ = geometry();
        fullScreen_ = true;
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
        // Set by hand as well: without a window manager nobody else resizes the window.
        if (screen) {
            setGeometry(PlayerGeometry::fullScreen(screen->geometry()));
        }
        clearMask();
    } else {
        fullScreen_ = false;
        if (swfView_) {
            swfView_->leaveFullScreen();
        }
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setGeometry(screen ? PlayerGeometry::restored(restoreGeometry_, screen->availableGeometry(),
                                                      PlayerLayout::kWindow)
                           : restoreGeometry_);
    }
    if (leaveFullScreenAction_) {
        leaveFullScreenAction_->setEnabled(fullScreen_);
    }
    show();
    layOut();
}

// The frame maximises to the work area and a few pixels past it, which suits the main window's
// skin; the player fits the available area exactly.
void PlayerWindow::fitMaximised() {
    if (fullScreen_ || !skinFrame_ || !skinFrame_->isMaximized() || isMinimized()) {
        return;
    }
    if (QScreen* screen = this->screen()) {
        const QRect target = PlayerGeometry::maximised(screen->availableGeometry());
        if (geometry() != target) {
            setGeometry(target);
        }
    }
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitMaximised();
}

void PlayerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        onMinimisedChanged();
        layOut();
    }
}

// Minimised, the game stops where it is, sound included, and goes on when the window comes back.
// A window that only lost the focus keeps playing.
void PlayerWindow::onMinimisedChanged() {
    const bool minimised = isMinimized();
    if (minimised && prefs_.pauseWhenMinimised && !pausedByMinimise_) {
        pausedByMinimise_ = true;
        if (swfView_) {
            swfView_->setPaused(true);
        }
        if (webGameView_) {
            webGameView_->setPaused(true);
        }
    } else if (!minimised && pausedByMinimise_) {
        pausedByMinimise_ = false;
        if (swfView_) {
            swfView_->setPaused(false);
        }
        if (webGameView_) {
            webGameView_->setPaused(false);
        }
    }
}
