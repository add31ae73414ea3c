#pragma once

#include "skin/SubclassCallback.h"
#include "skin/WindowHook.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

// Hooks widgets for one owner. Each hooked widget's Qt events that stand for a registered message
// (WindowMessages::FromEvent) go through the dispatcher; the widget's own procedure is the widget's
// own event handling (or, for a message sent by code, WindowProc::DefWindowProc). A message the
// before phase handles never reaches the widget. UnSubclass removes the event filter, so the widget
// behaves as it did before.
class WindowSubclass final : public QObject {
  public:
    explicit WindowSubclass(SubclassCallback& owner, QObject* parent = nullptr);
    ~WindowSubclass() override;

    void subclass(QWidget* hWnd);
    void addMsg(QWidget* hWnd, qint32 uMsg, int phase);
    void unSubclass(QWidget* hWnd);
    void terminate();

    const WindowHook& table() const { return hook_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    WindowHook hook_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
