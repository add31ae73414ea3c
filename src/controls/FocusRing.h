#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard's focus ring: a rounded outline drawn around the control that has the keyboard focus,
// over the window's other controls. It takes no pointer events. It shows only while the keyboard
// moves the focus; a focus a pointer gave hides it, so a window used with the mouse looks as before.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 3; // pixels outside the control
    explicit FocusRing(QWidget* window);

    // Outlines `target` (a descendant of the ring's window); none hides the ring.
    void follow(QWidget* target);
    QWidget* target() const { return target_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> target_;
};
