#pragma once

#include "skin/WindowMessages.h"

#include <QEvent>

// A window message sent by code (WindowProc::SendMessage). A hook on the window runs it through its
// dispatcher and marks it delivered; otherwise the default window procedure handles it.
class WindowMessageEvent final : public QEvent {
  public:
    explicit WindowMessageEvent(const WindowMessages::Message& m) : QEvent(Type()), message(m) {}

    static QEvent::Type Type() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    WindowMessages::Message message;
    WindowMessages::LPARAM result = 0;
    bool delivered = false;
};
