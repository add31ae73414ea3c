/*
 * Turns Qt events of a hooked widget into the window-message records the skin logic reads.
 * fromEvent() picks the message number by event type, packs client coordinates into lParam with
 * makeLParam(), and puts button and modifier state or another event detail into wParam; an event
 * with no counterpart yields nothing.
 */
#include "skin/WindowMessages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QVariant>

namespace WindowMessages {

namespace {

// Other buttons and modifiers leave no bit.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        keys |= MK_MBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    return keys;
}

// Down, up and double-click messages of the left, right and middle buttons.
std::optional<qint32> ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
    // The column works because each button's down, up and double-click numbers are consecutive: a
    // right-button release is WM_RBUTTONDOWN + 1, which is 0x0205, WM_RBUTTONUP.
    int column = 0;
    switch (type) {
    case QEvent::MouseButtonPress:
        column = 0;
        break;
    case QEvent::MouseButtonRelease:
        column = 1;
        break;
    case QEvent::MouseButtonDblClick:
        column = 2;
        break;
    default:
        return std::nullopt;
    }
    switch (button) {
    case Qt::LeftButton:
        return WM_LBUTTONDOWN + column;
    case Qt::RightButton:
        return WM_RBUTTONDOWN + column;
    case Qt::MiddleButton:
        return WM_MBUTTONDOWN + column;
    // Any other button yields no message, so fromEvent() drops the event.
    default:
        return std::nullopt;
    }
}

LPARAM PointParam(QPointF p) {
    // Positions are rounded to whole pixels and each keeps only its low 16 bits, x in the low word
    // and y in the high word; an x of -3 becomes 0xFFFD.
    return makeLParam(qRound(p.x()), qRound(p.y()));
}

} // namespace

std::optional<Message> fromEvent(QObject* hWnd, const QEvent& event) {
    Message m;
    m.hWnd = hWnd;
    switch (event.type()) {
    case QEvent::Resize: {
        const auto& e = static_cast<const QResizeEvent&>(event);
        m.uMsg = WM_SIZE;
        // The state is read from the object's "minimized" and "maximized" properties, not from the
        // widget's window state; minimised wins when both are set.
        m.wParam = hWnd && hWnd->property("minimized").toBool()   ? SIZE_MINIMIZED
                   : hWnd && hWnd->property("maximized").toBool() ? SIZE_MAXIMIZED
                                                                  : SIZE_RESTORED;
        m.lParam = makeLParam(e.size().width(), e.size().height());
        return m;
    }
    case QEvent::Paint:
        m.uMsg = WM_PAINT;
        return m;
    case QEvent::ShowToParent: // not Show: the host's own showEvent must still run
        m.uMsg = WM_NCPAINT;
        return m;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        m.uMsg = WM_NCACTIVATE;
        m.wParam = event.type() == QEvent::WindowActivate ? 1 : 0;
        return m;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m.uMsg = event.type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
        // Key messages carry no modifiers and leave lParam 0.
        m.wParam = static_cast<const QKeyEvent&>(event).key();
        return m;
    case QEvent::Leave:
        m.uMsg = WM_MOUSELEAVE;
        return m;
    case QEvent::Timer:
        m.uMsg = WM_TIMER;
        m.wParam = static_cast<const QTimerEvent&>(event).timerId();
        return m;
    case QEvent::MouseMove: {
        const auto& e = static_cast<const QMouseEvent&>(event);
        m.uMsg = WM_MOUSEMOVE;
        m.wParam = MouseKeys(e.buttons(), e.modifiers());
        m.lParam = PointParam(e.position());
        return m;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto& e = static_cast<const QMouseEvent&>(event);
        auto msg = ButtonMessage(event.type(), e.button());
        if (!msg) {
            return std::nullopt;
        }
        m.uMsg = *msg;
        m.wParam = MouseKeys(e.buttons(), e.modifiers());
        m.lParam = PointParam(e.position());
        return m;
    }
    default:
        return std::nullopt;
    }
}

} // namespace WindowMessages
