/*
 * Routes a hooked widget's Qt events through the owner's WindowHook table as window messages.
 * subclass registers the widget, installs this object as its event filter and unhooks it when
 * destroyed. eventFilter answers a WindowMessageEvent sent by code through the hook, with
 * defWindowProc as the fallback. It turns other events into messages and dispatches them only when
 * a before or after phase asked for that message. The shared alive_ flag lets eventFilter notice
 * when a hook callback destroyed this object during dispatch.
 */
#include "skin/WindowSubclass.h"

#include "skin/WindowMessageEvent.h"
#include "skin/WindowProc.h"

using namespace WindowMessages;

WindowSubclass::WindowSubclass(SubclassCallback& owner, QObject* parent) : QObject(parent), hook_(owner) {}

WindowSubclass::~WindowSubclass() {
    // Every widget is unhooked first; the flag then tells an eventFilter still on the stack that
    // this object is gone.
    terminate();
    *alive_ = false;
}

void WindowSubclass::subclass(QWidget* hWnd) {
    if (!hWnd) {
        return;
    }
    hook_.subclass(hWnd);
    hWnd->installEventFilter(this);
    // A window destroyed while hooked leaves the table; its entry is reused.
    connect(hWnd, &QObject::destroyed, this, [this](QObject* gone) { hook_.unSubclass(gone); });
}

void WindowSubclass::addMsg(QWidget* hWnd, qint32 uMsg, int phase) {
    hook_.addMsg(hWnd, uMsg, phase);
}

void WindowSubclass::unSubclass(QWidget* hWnd) {
    // A widget not in the table is left alone, so a second call does nothing.
    if (!hWnd || !hook_.isHooked(hWnd)) {
        return;
    }
    hWnd->removeEventFilter(this);
    disconnect(hWnd, &QObject::destroyed, this, nullptr);
    hook_.unSubclass(hWnd);
}

void WindowSubclass::terminate() {
    hook_.terminate([this](QObject* hWnd) {
        hWnd->removeEventFilter(this);
        disconnect(hWnd, &QObject::destroyed, this, nullptr);
    });
}

bool WindowSubclass::eventFilter(QObject* watched, QEvent* event) {
    if (!hook_.isHooked(watched)) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    const std::shared_ptr<bool> alive = alive_;

    if (event->type() == WindowMessageEvent::Type()) {
        auto* sent = static_cast<WindowMessageEvent*>(event);
        // delivered tells the sender a filter took the message; result carries the hook's answer
        // back.
        sent->delivered = true;
        sent->result = hook_.dispatch(sent->message,
                                      [widget](Message& m) { return WindowProc::defWindowProc(widget, m); });
        return true;
    }

    const std::optional<Message> message = fromEvent(watched, *event);
    if (!message) {
        return false;
    }
    const bool before = hook_.wants(watched, message->uMsg, WindowHook::MSG_BEFORE);
    const bool after = hook_.wants(watched, message->uMsg, WindowHook::MSG_AFTER);
    if (!before && !after) {
        return false;
    }
    const Message original = *message;
    bool passOn = false; // the widget's own handling is left to Qt's normal delivery
    // The fallback procedure: a message a before handler rewrote goes to defWindowProc. An
    // unchanged one with no after handler goes back to Qt through passOn. Otherwise the widget
    // handles the event here, inside dispatch.
    hook_.dispatch(original, [&](Message& m) -> LPARAM {
        const bool changed = m.hWnd != original.hWnd || m.uMsg != original.uMsg ||
                             m.wParam != original.wParam || m.lParam != original.lParam;
        if (changed) {
            return WindowProc::defWindowProc(widget, m);
        }
        if (!after) {
            passOn = true;
            return 0;
        }
        return static_cast<QObject*>(widget)->event(event) ? 1 : 0;
    });
    // If dispatch destroyed this object, the event counts as handled and no member is touched.
    if (!*alive) {
        return true;
    }
    // True stops Qt's delivery, so the widget then sees the event only through the fallback.
    return !passOn;
}
