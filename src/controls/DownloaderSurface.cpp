/*
 * Paints a downloader's surface and turns mouse input on it into the control's own signals. The
 * constructor connects repaintRequested to sync(), which copies the control's enabled state and
 * font and schedules a repaint. paintEvent() fills the back colour, then the rectangle
 * progressRect() gives, then the optional border. On release, clicks_ decides whether the press
 * and release make a click.
 */
#include "controls/DownloaderSurface.h"

#include "controls/Downloader.h"
#include "platform/BgrColor.h"

#include <QMouseEvent>
#include <QPainter>

DownloaderSurface::DownloaderSurface(Downloader* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    // paintEvent() always fills the whole rectangle first, so Qt need not clear the background
    // before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (control_) {
        connect(control_, &Downloader::repaintRequested, this, &DownloaderSurface::sync);
    }
    // Run once here so the surface shows the control's state before any repaintRequested arrives.
    sync();
}

void DownloaderSurface::sync() {
    if (control_) {
        setEnabled(control_->enabled());
        setFont(control_->textFont());
    }
    update();
}

void DownloaderSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!control_) {
        // control_ is a QPointer, so it also reads null once the control is destroyed; the surface
        // then shows only the default back colour.
        painter.fillRect(rect(), BgrColor::toQColor(Downloader::kDefaultBackColor));
        return;
    }
    painter.fillRect(rect(), BgrColor::toQColor(control_->backColor()));
    const QRect bar = control_->progressRect(size());
    if (!bar.isEmpty()) {
        painter.fillRect(bar, BgrColor::toQColor(control_->foreColor()));
    }
    // Shrinking by one pixel on the right and bottom keeps the one-pixel frame inside the widget,
    // e.g. x 0 to 99 on a 100-pixel width.
    if (control_->borderStyle() == 1) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DownloaderSurface::mousePressEvent(QMouseEvent* event) {
    clicks_.onPress();
    if (control_) {
        emit control_->pressed(event->button(), event->modifiers(), event->position());
    }
}

void DownloaderSurface::mouseMoveEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->hovered(event->buttons(), event->modifiers(), event->position());
    }
}

void DownloaderSurface::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = clicks_.onRelease(*event, rect());
    if (!control_) {
        return;
    }
    // A handler of released may destroy the control; the QPointer turns null, so clicked is then
    // not emitted.
    QPointer<Downloader> control = control_;
    emit control->released(event->button(), event->modifiers(), event->position());
    if (control && click) {
        emit control->clicked();
    }
}

void DownloaderSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    clicks_.onDoubleClick();
    if (control_) {
        emit control_->doubleClicked();
    }
    event->accept();
}
