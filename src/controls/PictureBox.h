#pragma once

#include <QImage>
#include <QWidget>

// A picture box that redraws from memory: a drawing surface of the box's size over whatever its
// parent shows there. The surface is made when the owner first draws on it, so a box that shows only
// its parent costs no picture. Mouse events are passed on in the box's pixels; leaving the box is
// passed on as a move to (-1, -1), so a handler always sees the move that leaves it.
class PictureBox final : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The surface the owner draws on; call update() after drawing.
    QImage& surface();
    // Makes what has been drawn transparent again.
    void clear();

  signals:
    void pressed(Qt::MouseButtons buttons, int x, int y);
    void hovered(Qt::MouseButtons buttons, int x, int y);
    void released(Qt::MouseButton button, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void fitSurface();

    QImage surface_; // none until first drawn on
};
