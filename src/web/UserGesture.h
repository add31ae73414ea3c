#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

// Notes when the player last pressed a key or button in a web view. A navigation this soon after
// counts as asked for by the player (a link in the game that was clicked), not as the page's own
// doing. The view's input widget is made by the engine with a page and may be replaced, so each one
// is watched as it appears.
class UserGesture final : public QObject {
public:
    static constexpr qint64 kGestureMs = 1500;

    explicit UserGesture(QObject* parent);

    // Watches `target` too; a target already watched, or none, changes nothing.
    void watch(QObject* target);
    bool recent() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer clock_;
    qint64 last_ = -1;
    QList<QPointer<QObject>> watched_;
};
