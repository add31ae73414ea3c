/*
 * An event filter owned by the object it watches, so it goes with that object and install can find
 * it as a direct child instead of adding a second one.
 */
#include "web/RightClickBlocker.h"

#include <QEvent>
#include <QMouseEvent>

void RightClickBlocker::install(QObject* target) {
    if (target == nullptr || target->findChild<RightClickBlocker*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    target->installEventFilter(new RightClickBlocker(target));
}

bool RightClickBlocker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // True consumes the event.
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
