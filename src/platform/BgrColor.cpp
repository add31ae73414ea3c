/*
 * Turns an OLE colour into a QColor: with the top bit clear the low three bytes are red, green and
 * blue; with it set the low byte picks a role of the application palette.
 */
#include "platform/BgrColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace BgrColor {

QColor toQColor(quint32 ole) {
    if ((ole & 0x80000000u) == 0) {
        // Red is the lowest byte: 0x0000FF gives QColor(255, 0, 0).
        return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
    }
    const QPalette palette = QGuiApplication::palette();
    switch (ole & 0xFF) {
    case 0x05: return palette.color(QPalette::Base);          // window background
    case 0x08: return palette.color(QPalette::Text);          // window text
    case 0x0D: return palette.color(QPalette::Highlight);
    case 0x0E: return palette.color(QPalette::HighlightedText);
    case 0x12: return palette.color(QPalette::ButtonText);
    // Any system colour number not listed here also gives the button colour.
    case 0x0F:                                                 // button face
    default: return palette.color(QPalette::Button);
    }
}

} // namespace BgrColor
