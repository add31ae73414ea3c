#pragma once

#include <QColor>
#include <QtGlobal>

// Colours of forms and controls are OLE colours: &HBBGGRR, or a system colour when the top bit is set
// (the low byte then names the system colour, e.g. &H8000000F is the button face).
namespace BgrColor {

constexpr quint32 kButtonFace = 0x8000000Fu;

QColor toQColor(quint32 ole);

} // namespace BgrColor
