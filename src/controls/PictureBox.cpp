/*
 * A widget that shows an off-screen ARGB surface which its owner paints through surface(), and
 * that reports its mouse events as signals with whole-pixel positions. The surface is made on
 * first use and is refitted to the widget's size and device pixel ratio, keeping the old pixels at
 * the top-left.
 */
#include "controls/PictureBox.h"

#include "controls/AccessibleControl.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    AccessibleControl::install();
    setProperty(AccessibleControl::kRoleProperty, int(QAccessible::Client));
}

void PictureBox::clear() {
    if (!surface_.isNull()) {
        surface_.fill(Qt::transparent);
    }
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (surface_.isNull()) {
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

QImage& PictureBox::surface() {
    if (surface_.isNull()) {
        // A 1 × 1 transparent start, which fitSurface() then grows to the widget.
        surface_ = QImage(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        surface_.fill(Qt::transparent);
    }
    fitSurface();
    return surface_;
}

void PictureBox::resizeEvent(QResizeEvent*) {
    if (!surface_.isNull()) {
        fitSurface();
    }
}

// A hidden box gets its resize event only when shown; drawing may come before that.
void PictureBox::fitSurface() {
    // At the screen's device pixels, so what the owner draws in box pixels shows sharp when scaled.
    const qreal scale = devicePixelRatioF();
    // While the widget has no size, the surface stays as it is.
    if ((surface_.deviceIndependentSize().toSize() != size() || surface_.devicePixelRatio() != scale) &&
        !size().isEmpty()) {
        // A 40 × 30 box at ratio 1.5 gets 60 × 45 device pixels.
        QImage grown(scale == 1.0 ? size() : (QSizeF(size()) * scale).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        grown.setDevicePixelRatio(scale);
        grown.fill(Qt::transparent);
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
        p.end();
        surface_ = grown;
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->buttons(), event->position().toPoint().x(), event->position().toPoint().y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(event->buttons(), event->position().toPoint().x(), event->position().toPoint().y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void PictureBox::leaveEvent(QEvent*) {
    // Leaving reports (-1, -1), a point outside every box.
    emit hovered(Qt::NoButton, -1, -1);
}
