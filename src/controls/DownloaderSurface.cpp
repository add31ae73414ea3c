#include "controls/DownloaderSurface.h"

#include "controls/Downloader.h"
#include "platform/MouseCodes.h"
#include "platform/BgrColor.h"

#include <QMouseEvent>
#include <QPainter>

DownloaderSurface::DownloaderSurface(Downloader* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (control_) {
        connect(control_, &Downloader::repaintRequested, this, &DownloaderSurface::sync);
    }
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
        painter.fillRect(rect(), BgrColor::toQColor(Downloader::kDefaultBackColor));
        return;
    }
    painter.fillRect(rect(), BgrColor::toQColor(control_->backColor()));
    const QRect bar = control_->progressRect(size());
    if (!bar.isEmpty()) {
        painter.fillRect(bar, BgrColor::toQColor(control_->foreColor()));
    }
    if (control_->borderStyle() == 1) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DownloaderSurface::mousePressEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->pressed(MouseCodes::Buttons(event->button()), MouseCodes::shift(event->modifiers()),
                                 float(event->position().x()), float(event->position().y()));
    }
}

void DownloaderSurface::mouseMoveEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->hovered(MouseCodes::Buttons(event->buttons()), MouseCodes::shift(event->modifiers()),
                                 float(event->position().x()), float(event->position().y()));
    }
}

void DownloaderSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!control_) {
        return;
    }
    QPointer<Downloader> control = control_;
    emit control->released(MouseCodes::Buttons(event->button()), MouseCodes::shift(event->modifiers()),
                          float(event->position().x()), float(event->position().y()));
    if (control && rect().contains(event->position().toPoint())) {
        emit control->clicked();
    }
}

void DownloaderSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->doubleClicked();
    }
    event->accept();
}
