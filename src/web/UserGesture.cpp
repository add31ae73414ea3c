/*
 * Records when a mouse button, key or touch last went down (or a button up) on any watched object,
 * letting each event through, so recent() can tell whether that came within kGestureMs.
 */
#include "web/UserGesture.h"

#include <QEvent>

UserGesture::UserGesture(QObject* parent) : QObject(parent) {
    clock_.start();
}

void UserGesture::watch(QObject* target) {
    if (target && !watched_.contains(target)) {
        watched_.append(target);
        target->installEventFilter(this);
    }
}

bool UserGesture::recent() const {
    // last_ stays -1 until the first press, so recent() is false before any input.
    return last_ >= 0 && clock_.elapsed() - last_ <= kGestureMs;
}

bool UserGesture::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        last_ = clock_.elapsed();
        break;
    default:
        break;
    }
    return false;
}
