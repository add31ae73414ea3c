/*
 * Paints a downloader's back colour, its progress rectangle in ForeColor and, with BorderStyle 1,
 * a one-pixel frame, and turns mouse input into the downloader's Mouse, Click and DblClick events.
 * Everything is read from the control at paint time. Sync runs once when the surface is built and
 * again on each RepaintRequested; it copies Enabled and Font and schedules a repaint. Without a
 * control the surface fills with the default back colour and raises nothing.
 */
#include "controls/bkDLControlSurface.h"

#include "controls/bkDLControl.h"
#include "platform/OleColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Packs the held buttons into bits: left 1, right 2, middle 4. Left with right gives 3, and any
// other button adds nothing.
qint16 ButtonCode(Qt::MouseButtons buttons) {
    qint16 code = 0;
    if (buttons & Qt::LeftButton) {
        code |= 1;
    }
    if (buttons & Qt::RightButton) {
        code |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        code |= 4;
    }
    return code;
}

// Packs the modifiers the same way: Shift 1, Control 2, Alt 4. Control with Alt gives 6.
qint16 ShiftCode(Qt::KeyboardModifiers modifiers) {
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier) {
        code |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        code |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        code |= 4;
    }
    return code;
}

} // namespace

bkDLControlSurface::bkDLControlSurface(bkDLControl* control, QWidget* parent)
    : QWidget(parent), control_(control) {
    // paintEvent fills the whole rectangle before drawing anything else, so Qt need not clear it
    // first.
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
        // The rectangle is shrunk by one so that the frame's right and bottom edges fall inside
        // the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void bkDLControlSurface::mousePressEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                                 float(event->position().x()), float(event->position().y()));
    }
}

void bkDLControlSurface::mouseMoveEvent(QMouseEvent* event) {
    if (control_) {
        emit control_->MouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()),
                                 float(event->position().x()), float(event->position().y()));
    }
}

void bkDLControlSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!control_) {
        return;
    }
    // A MouseUp handler may delete the control. The guarded copy then turns null, and Click is
    // skipped.
    QPointer<bkDLControl> control = control_;
    emit control->MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                          float(event->position().x()), float(event->position().y()));
    // Releasing outside the surface after dragging off raises MouseUp alone.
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
