#include "controls/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    surface_ = QImage(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    surface_.fill(Qt::transparent);
}

void PictureBox::clear() {
    surface_.fill(Qt::transparent);
}

void PictureBox::setBackgroundPicture(const QImage& picture) {
    background_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!background_.isNull()) {
        p.drawImage(0, 0, background_);
    }
    p.drawImage(0, 0, surface_);
}

QImage& PictureBox::surface() {
    fitSurface();
    return surface_;
}

void PictureBox::resizeEvent(QResizeEvent*) {
    fitSurface();
}

// A hidden box gets its resize event only when shown; drawing may come before that.
void PictureBox::fitSurface() {
    if (surface_.size() != size() && !size().isEmpty()) {
        QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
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
    emit hovered(Qt::NoButton, -1, -1);
}
