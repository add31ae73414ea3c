#include "controls/bkDLControlSurface.h"

#include "controls/bkDLControl.h"
#include "platform/MouseCodes.h"
#include "platform/OleColor.h"

#include <QMouseEvent>
#include <QPainter>

bkDLControlSurface::bkDLControlSurface(bkDLControl* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (control_) {
        connect(control_, &bkDLControl::RepaintRequested, this, &bkDLControlSurface::Sync);
    }
    Sync();
}

void bkDLControlSurface::Sync() {
    if (control_) {
        setEnabled(control_->Enabled());
        setFont(control_->Font());
    }
    update();
}

void bkDLControlSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!control_) {
        painter.fillRect(rect(), OleColor::ToQColor(bkDLControl::kDefaultBackColor));
        return;
    }
    painter.fillRect(rect(), OleColor::ToQColor(control_->BackColor()));
    const QRect bar = control_->ProgressRect(size());
    if (!bar.isEmpty()) {
        painter.fillRect(bar, OleColor::ToQColor(control_->ForeColor()));
    }
    if (control_->BorderStyle() == 1) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void bkDLControlSurface::mousePressEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->MouseDown(MouseCodes::Buttons(event->button()), MouseCodes::Shift(event->modifiers()),
                                 float(event->position().x()), float(event->position().y()));
    }
}

void bkDLControlSurface::mouseMoveEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->MouseMove(MouseCodes::Buttons(event->buttons()), MouseCodes::Shift(event->modifiers()),
                                 float(event->position().x()), float(event->position().y()));
    }
}

void bkDLControlSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!control_) {
        return;
    }
    QPointer<bkDLControl> control = control_;
    emit control->MouseUp(MouseCodes::Buttons(event->button()), MouseCodes::Shift(event->modifiers()),
                          float(event->position().x()), float(event->position().y()));
    if (control && rect().contains(event->position().toPoint())) {
        emit control->Click();
    }
}

void bkDLControlSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->DblClick();
    }
    event->accept();
}
