/*
 * The default window procedure and the window commands built on it. sendMessage() wraps a message
 * in a WindowMessageEvent sent synchronously to the widget; a hook there may mark it delivered,
 * otherwise defWindowProc() turns input messages back into Qt events, system commands into close,
 * minimise, maximise, restore or a WindowDrag, and paint messages into update(). Maximising is
 * emulated with dynamic properties holding a zoomed flag and the restore geometry, and
 * WM_GETMINMAXINFO is sent first so a hook can change the maximised box or the minimum size.
 */
#include "skin/WindowProc.h"

#include "skin/FrameGeometry.h"
#include "skin/WindowDrag.h"
#include "skin/WindowMessageEvent.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QVariant>
#include <QWidget>

using namespace WindowMessages;

namespace WindowProc {

namespace {

// The program's own maximised state and the geometry to restore.
const char* const kZoomed = "_tembrisk_zoomed";
const char* const kRestoreGeometry = "_tembrisk_restore_geometry";

Qt::MouseButtons ButtonsOf(WPARAM keys) {
    Qt::MouseButtons b;
    if (keys & MK_LBUTTON) {
        b |= Qt::LeftButton;
    }
    if (keys & MK_RBUTTON) {
        b |= Qt::RightButton;
    }
    if (keys & MK_MBUTTON) {
        b |= Qt::MiddleButton;
    }
    return b;
}

Qt::KeyboardModifiers ModifiersOf(WPARAM keys) {
    Qt::KeyboardModifiers m;
    if (keys & MK_SHIFT) {
        m |= Qt::ShiftModifier;
    }
    if (keys & MK_CONTROL) {
        m |= Qt::ControlModifier;
    }
    return m;
}

LPARAM Deliver(QWidget* hWnd, QEvent& e) {
    // QObject::event() is called directly, so event filters on the widget, a hook among them, do
    // not see the rebuilt event again; the result is 1 when the widget recognised the event.
    return static_cast<QObject*>(hWnd)->event(&e) ? 1 : 0;
}

LPARAM MouseMessage(QWidget* hWnd, const Message& m) {
    const QPointF local(FrameGeometry::lowWordSigned(m.lParam), FrameGeometry::highWordSigned(m.lParam));
    const QPointF global = hWnd->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = ButtonsOf(m.wParam);
    if (m.uMsg != WM_MOUSEMOVE) {
        // Button and kind come from the number's distance to each button's down message:
        // WM_RBUTTONUP (0x0205) is at least WM_RBUTTONDOWN (0x0204) but below WM_MBUTTONDOWN,
        // giving the right button and offset 1, a release.
        const int offset = m.uMsg >= WM_MBUTTONDOWN   ? m.uMsg - WM_MBUTTONDOWN
                           : m.uMsg >= WM_RBUTTONDOWN ? m.uMsg - WM_RBUTTONDOWN
                                                      : m.uMsg - WM_LBUTTONDOWN;
        button = m.uMsg >= WM_MBUTTONDOWN   ? Qt::MiddleButton
                 : m.uMsg >= WM_RBUTTONDOWN ? Qt::RightButton
                                            : Qt::LeftButton;
        type = offset == 0   ? QEvent::MouseButtonPress
               : offset == 1 ? QEvent::MouseButtonRelease
                             : QEvent::MouseButtonDblClick;
        // Qt's button state describes the moment after the event, so a release drops its button
        // and a press or double click adds it, whatever wParam said.
        if (type == QEvent::MouseButtonRelease) {
            buttons &= ~button;
        } else {
            buttons |= button;
        }
    }
    QMouseEvent e(type, local, local, global, button, buttons, ModifiersOf(m.wParam));
    return Deliver(hWnd, e);
}

void BeginDrag(QWidget* hWnd, qint32 hit, LPARAM lParam, bool held) {
    Qt::Edges edges;
    switch (hit) {
    case HTCAPTION:
        break;
    case HTLEFT:
        edges = Qt::LeftEdge;
        break;
    case HTRIGHT:
        edges = Qt::RightEdge;
        break;
    case HTTOP:
        edges = Qt::TopEdge;
        break;
    case HTBOTTOM:
        edges = Qt::BottomEdge;
        break;
    case HTTOPLEFT:
        edges = Qt::TopEdge | Qt::LeftEdge;
        break;
    case HTTOPRIGHT:
        edges = Qt::TopEdge | Qt::RightEdge;
        break;
    case HTBOTTOMLEFT:
        edges = Qt::BottomEdge | Qt::LeftEdge;
        break;
    case HTBOTTOMRIGHT:
        edges = Qt::BottomEdge | Qt::RightEdge;
        break;
    default:
        return;
    }
    // A zero lParam, as the system-menu commands pass, means the current cursor position; a screen
    // point of exactly (0, 0) packs to 0 too and is read the same way.
    const QPoint from =
        lParam == 0 ? QCursor::pos() : QPoint(FrameGeometry::lowWordSigned(lParam), FrameGeometry::highWordSigned(lParam));
    WindowDrag::begin(hWnd, edges, from, held);
}

} // namespace

LPARAM sendMessage(QWidget* hWnd, qint32 uMsg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd) {
        return 0;
    }
    Message m{hWnd, uMsg, wParam, lParam};
    WindowMessageEvent event(m);
    QCoreApplication::sendEvent(hWnd, &event);
    // A hook that handled the event supplies the result; otherwise the default procedure runs with
    // the same message.
    if (event.delivered) {
        return event.result;
    }
    return defWindowProc(hWnd, m);
}

LPARAM defWindowProc(QWidget* hWnd, Message& m) {
    if (!hWnd) {
        return 0;
    }
    switch (m.uMsg) {
    case WM_CLOSE:
        hWnd->close();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are ignored, so 0xF012 is handled as SC_MOVE (0xF010).
        switch (m.wParam & 0xFFF0) {
        case SC_CLOSE:
            // Close goes back through sendMessage(), so a hook on the window sees WM_CLOSE before
            // the widget closes.
            sendMessage(hWnd, WM_CLOSE);
            break;
        case SC_MINIMIZE:
            showWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            showWindow(hWnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            showWindow(hWnd, SW_SHOWNORMAL);
            break;
        case SC_MOVE:
            BeginDrag(hWnd, HTCAPTION, 0, false);
            break;
        case SC_SIZE:
            // Size from the menu resizes from the bottom-right corner, with no button held, until
            // the next click.
            BeginDrag(hWnd, HTBOTTOMRIGHT, 0, false);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        // wParam is the hit code and lParam the pointer's screen point; the left button is down,
        // so its release ends the drag.
        BeginDrag(hWnd, static_cast<qint32>(m.wParam), m.lParam, true);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MouseMessage(hWnd, m);
    case WM_KEYDOWN:
    case WM_KEYUP: {
        QKeyEvent e(m.uMsg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, static_cast<int>(m.wParam),
                    Qt::NoModifier);
        return Deliver(hWnd, e);
    }
    case WM_SIZE: {
        QResizeEvent e(
            QSize(FrameGeometry::lowWordSigned(m.lParam) & 0xFFFF, FrameGeometry::highWordSigned(m.lParam) & 0xFFFF),
            hWnd->size());
        return Deliver(hWnd, e);
    }
    case WM_TIMER: {
        QTimerEvent e(static_cast<int>(m.wParam));
        return Deliver(hWnd, e);
    }
    case WM_MOUSELEAVE: {
        QEvent e(QEvent::Leave);
        return Deliver(hWnd, e);
    }
    case WM_PAINT:
    case WM_NCPAINT:
        hWnd->update();
        return 0;
    case WM_NCACTIVATE:
        return 1;
    default:
        return 0;
    }
}

bool isZoomed(const QWidget* hWnd) {
    return hWnd && (hWnd->property(kZoomed).toBool() || hWnd->isMaximized());
}

QRect workArea(const QWidget* hWnd) {
    QScreen* screen = hWnd ? hWnd->screen() : nullptr;
    if (!screen) {
        // Without a screen of its own the window uses the primary screen; with no screen at all
        // the area is empty.
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

void showWindow(QWidget* hWnd, int command) {
    if (!hWnd) {
        return;
    }
    switch (command) {
    case SW_MINIMIZE:
        hWnd->showMinimized();
        break;
    case SW_SHOWMAXIMIZED: {
        if (hWnd->isMinimized()) {
            hWnd->setWindowState(hWnd->windowState() & ~Qt::WindowMinimized);
        }
        // Already maximised: the geometry stays and the saved restore geometry is not overwritten.
        if (isZoomed(hWnd)) {
            hWnd->show();
            break;
        }
        const QRect work = workArea(hWnd);
        MINMAXINFO info;
        info.ptMaxSize = QPoint(work.width(), work.height());
        info.ptMaxPosition = work.topLeft();
        info.ptMaxTrackSize = info.ptMaxSize;
        // The work area is the default maximised box and the hook may change it: an available area
        // at (0, 0) of 1920×1040 gives a window at (0, 0) sized 1920×1040 unless the hook replies
        // otherwise.
        sendMessage(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // The current geometry is saved before it is replaced, for SW_SHOWNORMAL to put back.
        hWnd->setProperty(kRestoreGeometry, hWnd->geometry());
        hWnd->setProperty(kZoomed, true);
        hWnd->setGeometry(QRect(info.ptMaxPosition, QSize(info.ptMaxSize.x(), info.ptMaxSize.y())));
        hWnd->show();
        break;
    }
    case SW_SHOWNORMAL:
    default:
        if (hWnd->isMinimized()) {
            hWnd->setWindowState(hWnd->windowState() & ~Qt::WindowMinimized);
        }
        if (hWnd->property(kZoomed).toBool()) {
            hWnd->setProperty(kZoomed, false);
            const QRect normal = hWnd->property(kRestoreGeometry).toRect();
            if (normal.isValid()) {
                hWnd->setGeometry(normal);
            }
        } else if (hWnd->isMaximized()) {
            // A window maximised by Qt rather than by this emulation is restored by Qt.
            hWnd->showNormal();
        }
        hWnd->show();
        break;
    }
}

void applySizeLimits(QWidget* hWnd) {
    if (!hWnd) {
        return;
    }
    MINMAXINFO info;
    // The current minimum is the default the hook may change; negative replies become 0, and
    // setMinimumSize() runs only when the value differs.
    info.ptMinTrackSize = QPoint(hWnd->minimumWidth(), hWnd->minimumHeight());
    sendMessage(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const QSize minimum(std::max(0, info.ptMinTrackSize.x()), std::max(0, info.ptMinTrackSize.y()));
    if (hWnd->minimumSize() != minimum) {
        hWnd->setMinimumSize(minimum);
    }
}

} // namespace WindowProc
