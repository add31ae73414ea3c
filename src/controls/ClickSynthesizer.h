#pragma once

#include <QMouseEvent>
#include <QRect>

// How every control of the box turns a widget's mouse events into clicks: a click is the release,
// inside the control, of a button pressed on it; the release that ends a double click is no second
// click. Which buttons click is the control's choice (tiles click with the left button only).
class ClickSynthesizer final {
public:
    explicit ClickSynthesizer(Qt::MouseButtons clickingButtons = Qt::LeftButton)
        : clickingButtons_(clickingButtons) {}

    void onPress() {
        pressedHere_ = true;
        afterDoubleClick_ = false;
    }

    void onDoubleClick() {
        pressedHere_ = true;
        afterDoubleClick_ = true;
    }

    // Whether this release, within `bounds` (the control's own rectangle), is a click.
    bool onRelease(const QMouseEvent& event, const QRect& bounds) {
        const bool click = pressedHere_ && !afterDoubleClick_ && (clickingButtons_ & event.button()) &&
                           bounds.contains(event.position().toPoint());
        pressedHere_ = false;
        afterDoubleClick_ = false;
        return click;
    }

private:
    Qt::MouseButtons clickingButtons_;
    bool pressedHere_ = false;
    bool afterDoubleClick_ = false;
};
