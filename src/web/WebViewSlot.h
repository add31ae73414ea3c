#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

// Where a web view sits in a window. Qt composes a window holding a web view through OpenGL, and it
// turns a window it already made without OpenGL into one by destroying the native window and making
// a new one: a window manager sees the window unmapped and mapped again, and a click in that moment
// is lost. So a view that joins such a window gets a small window of its own, made with OpenGL and
// embedded in it (a native child window); the outer window keeps its native window and its cheap
// composition. A window not made yet, or made with OpenGL, takes the view as a plain child.
class WebViewSlot final {
public:
    // `parent` is the widget the view shows in, and owns what the slot puts into it.
    explicit WebViewSlot(QWidget* parent);
    ~WebViewSlot();
    WebViewSlot(const WebViewSlot&) = delete;
    WebViewSlot& operator=(const WebViewSlot&) = delete;

    // The widget to make the view a child of; the view then belongs to the slot's place.
    QWidget* viewParent() const;
    // Call once with the view made on viewParent().
    void hold(QWidget* view);
    // In `parent`'s coordinates.
    void setGeometry(const QRect& area);
    void setVisible(bool visible);
    // The view lives in a window of its own.
    bool embedded() const { return inner_ != nullptr; }

    // For a view made in a window Qt has not made yet: makes Qt make it for OpenGL at once. The
    // engine's picture widget joins a view only once its page starts loading, which may come after
    // the window is shown, and would then have the window replaced all the same.
    static void prepareWindowOf(QWidget* parent);

private:
    QPointer<QWidget> parent_;
    QPointer<QWidget> view_;
    // The view's own window (a top-level widget whose native window is embedded) and the child of
    // `parent` that holds it.
    std::unique_ptr<QWidget> inner_;
    QPointer<QWidget> container_;
};
