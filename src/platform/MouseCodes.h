#pragma once

#include <QtGlobal>

// Mouse events of the controls carry the classic codes: buttons 1 left, 2 right, 4 middle, and
// shift 1 Shift, 2 Ctrl, 4 Alt, combined as bits.
namespace MouseCodes {

inline qint16 Buttons(Qt::MouseButtons buttons) {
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

inline qint16 shift(Qt::KeyboardModifiers modifiers) {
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

} // namespace MouseCodes
