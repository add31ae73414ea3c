#pragma once

#include <QObject>

// Installed on a widget, swallows right-button presses and releases and context-menu requests, so
// no menu of any kind opens over a game. A right double click passes: games may use it.
class RightClickBlocker final : public QObject {
    Q_OBJECT
  public:
    explicit RightClickBlocker(QObject* parent = nullptr) : QObject(parent) {}

    // Installs one blocker on `target` (a second call on the same target does nothing).
    static void install(QObject* target);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
