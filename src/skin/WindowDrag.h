#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

// Moves or resizes a top-level window with the pointer, the way the window system does for a caption
// or border drag. The window system's own move or resize (QWindow::startSystemMove/Resize) is used
// where it is offered; without it (a bare X server, the offscreen platform) the window is moved or
// resized here, following the pointer.
//  - held: the left button is down; a move starts once the pointer has travelled the drag distance
//    (a click or double click on the caption moves nothing), a resize at once; the release ends it.
//  - not held (system-menu Move and Size): the window follows the pointer until the next click.
class WindowDrag final : public QObject {
    Q_OBJECT

public:
    // `edges` empty = move. `from` is the pointer's screen position where the drag begins.
    static void begin(QWidget* window, Qt::Edges edges, QPoint from, bool held);
    // The drag under way on `window`, if any.
    static WindowDrag* active(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowDrag(QWidget* window, Qt::Edges edges, QPoint from, bool held);
    bool startSystem();
    void follow(QPoint global);
    void finish();

    QPointer<QWidget> window_;
    Qt::Edges edges_;
    QPoint from_;
    QRect origin_;
    bool held_ = false;
    bool manual_ = false; // following the pointer ourselves
    bool finished_ = false;
};
