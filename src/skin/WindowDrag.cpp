/*
 * Moves or resizes a top-level window by pointer, one unfinished drag per window. begin() makes
 * the drag a child of the window and first offers the work to the window system; if that is
 * declined, or a held caption move must wait for the pointer to travel, the drag filters the
 * window's events and grabs the mouse. eventFilter() passes each pointer position to follow(),
 * which sets the geometry from the travel since `from`, until finish() unhooks the drag and
 * schedules its deletion.
 */
#include "skin/WindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

WindowDrag::WindowDrag(QWidget* window, Qt::Edges edges, QPoint from, bool held)
    : QObject(window), window_(window), edges_(edges), from_(from), origin_(window->geometry()), held_(held) {
}

WindowDrag* WindowDrag::active(const QWidget* window) {
    if (!window) {
        return nullptr;
    }
    // A drag is a child of its window until it finishes.
    for (WindowDrag* drag : window->findChildren<WindowDrag*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!drag->finished_) {
            return drag;
        }
    }
    return nullptr;
}

void WindowDrag::begin(QWidget* window, Qt::Edges edges, QPoint from, bool held) {
    if (!window) {
        return;
    }
    // An earlier drag on the same window is ended first, so only the new one follows the pointer.
    if (WindowDrag* previous = active(window)) {
        previous->finish();
    }
    auto* drag = new WindowDrag(window, edges, from, held);
    // Resizing from a border and the system-menu commands start at once; a caption move waits for
    // the pointer to travel, so clicks and double clicks on the caption stay clicks.
    if (!(held && edges == Qt::Edges()) && drag->startSystem()) {
        drag->finish();
        return;
    }
    window->installEventFilter(drag);
    window->grabMouse();
}

bool WindowDrag::startSystem() {
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (!handle || !window_->isVisible()) {
        return false;
    }
    return edges_ == Qt::Edges() ? handle->startSystemMove() : handle->startSystemResize(edges_);
}

void WindowDrag::follow(QPoint global) {
    if (!window_) {
        return;
    }
    // Each position is measured against the start point and the geometry captured at construction,
    // not the previous step, so dropped moves do not add up.
    const QPoint delta = global - from_;
    if (edges_ == Qt::Edges()) {
        window_->move(origin_.topLeft() + delta);
        return;
    }
    QRect g = origin_;
    const QSize minimum = window_->minimumSize().expandedTo(QSize(1, 1));
    const QSize maximum = window_->maximumSize();
    if (edges_ & Qt::LeftEdge) {
        // The left edge may move right only until the width reaches the minimum, and left only
        // until it reaches the maximum. QRect::right() is one short of the right end, hence the
        // +1. Example: left 100, right 499, minimum width 200, delta.x +250 gives min(350, 300) =
        // 300, a width of 200 with the right side fixed.
        g.setLeft(std::min(origin_.left() + delta.x(), origin_.right() + 1 - minimum.width()));
        g.setLeft(std::max(g.left(), origin_.right() + 1 - maximum.width()));
    }
    if (edges_ & Qt::RightEdge) {
        g.setWidth(std::clamp(origin_.width() + delta.x(), minimum.width(), maximum.width()));
    }
    if (edges_ & Qt::TopEdge) {
        g.setTop(std::min(origin_.top() + delta.y(), origin_.bottom() + 1 - minimum.height()));
        g.setTop(std::max(g.top(), origin_.bottom() + 1 - maximum.height()));
    }
    if (edges_ & Qt::BottomEdge) {
        g.setHeight(std::clamp(origin_.height() + delta.y(), minimum.height(), maximum.height()));
    }
    window_->setGeometry(g);
}

void WindowDrag::finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (window_) {
        window_->removeEventFilter(this);
        if (QWidget::mouseGrabber() == window_) {
            window_->releaseMouse();
        }
    }
    // Deferred deletion lets finish() be called from inside eventFilter() while Qt is still
    // delivering the event.
    deleteLater();
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || finished_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint global = e->globalPosition().toPoint();
        // A held drag whose left button is already up missed its release, so it ends here and the
        // move passes on to the window.
        if (held_ && !(e->buttons() & Qt::LeftButton)) {
            finish(); // the release went elsewhere
            return false;
        }
        if (!manual_) {
            // Below the drag distance a held caption move swallows the move, so a click or double
            // click on the caption still reaches the window as a click.
            if (held_ && edges_ == Qt::Edges() &&
                (global - from_).manhattanLength() < QApplication::startDragDistance()) {
                return true;
            }
            if (held_ && edges_ == Qt::Edges()) {
                // The grab is dropped before the window system is asked to take over the move, and
                // taken back if it declines.
                window_->releaseMouse();
                if (startSystem()) {
                    finish();
                    return true;
                }
                window_->grabMouse();
            }
            manual_ = true;
        }
        follow(global);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (held_) {
            if (manual_) {
                follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            }
            finish();
            return false; // the window still sees its button come up
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // In a system-menu drag the next click ends the drag and is consumed; during a held drag
        // presses pass through to the window.
        if (!held_) {
            finish();
            return true;
        }
        return false;
    default:
        return false;
    }
}
