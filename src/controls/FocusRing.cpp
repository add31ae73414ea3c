/*
 * Draws a rounded outline around a target widget, as a child of the window laid over the window's
 * other controls. follow() moves the event filter from the old target to the new one and places
 * the ring. eventFilter() places it again whenever the target moves, resizes, shows or hides.
 * place() maps the target's origin into window coordinates and grows that rectangle by kMargin on
 * each side.
 */
#include "controls/FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
    // Pointer input passes through the ring to the controls beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::follow(QWidget* target) {
    // Same target: only re-place, leaving the installed filter as it is.
    if (target_ == target) {
        place();
        return;
    }
    if (target_) {
        target_->removeEventFilter(this);
    }
    target_ = target;
    if (target_) {
        target_->installEventFilter(this);
    }
    place();
}

void FocusRing::place() {
    QWidget* window = parentWidget();
    if (!target_ || !window || !target_->isVisible()) {
        hide();
        return;
    }
    const QPoint topLeft = target_->mapTo(window, QPoint(0, 0));
    // Example: a 100×20 target at (10, 10) in the window gives a ring at (7, 7), 106×26.
    setGeometry(QRect(topLeft, target_->size()).adjusted(-kMargin, -kMargin, kMargin, kMargin));
    show();
    // Keeps the ring above sibling controls, so it stays drawn over them.
    raise();
    update();
}

// The ring follows its control when it moves, changes size or goes away.
bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A dark line under a bright one: the ring shows on light and dark skins alike.
    p.setPen(QPen(QColor(0, 0, 0, 160), 3));
    p.drawRoundedRect(outer, 5, 5);
    p.setPen(QPen(QColor(255, 204, 0), 2));
    p.drawRoundedRect(outer, 5, 5);
}
