/*
 * Builds and tests FrameRect values, and reads a window's outer rectangle and title through
 * QObject properties. setFrameRect is where Width and Height are derived. setFrameRectSize and
 * getWindowFrameRect both go through it, so their results keep Width == Right - Left.
 */
#include "skin/FrameGeometry.h"

#include <QObject>
#include <QRect>
#include <QVariant>

namespace FrameGeometry {

bool setFrameRect(FrameRect& r, qint32 left, qint32 top, qint32 right, qint32 bottom) {
    r.Left = left;
    r.Top = top;
    r.Right = right;
    r.Bottom = bottom;
    r.Width = right - left;
    r.Height = bottom - top;
    return true;
}

bool setFrameRectSize(FrameRect& r, qint32 x, qint32 y, qint32 width, qint32 height) {
    // Right = x + width: x 10 and width 30 give Right 40, and ptInFrameRect counts 40 as inside.
    return setFrameRect(r, x, y, x + width, y + height);
}

bool ptInFrameRect(const FrameRect& r, qint32 x, qint32 y) {
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

qint32 lowWordSigned(qint64 value) {
    // The low 16 bits are read as two's complement: 0xFFFF gives -1 and 0x8000 gives -32768.
    return static_cast<qint16>(static_cast<quint16>(value & 0xFFFF));
}

qint32 highWordSigned(qint64 value) {
    return static_cast<qint16>(static_cast<quint16>((value >> 16) & 0xFFFF));
}

// Widgets and windows are both reached through their properties, so this needs no widget library.
bool getWindowFrameRect(const QObject* hWnd, FrameRect& r) {
    // Cleared first, so each false return leaves a zero rectangle.
    r = FrameRect{};
    if (!hWnd) {
        return false;
    }
    QVariant frame = hWnd->property("frameGeometry");
    if (!frame.isValid()) {
        frame = hWnd->property("geometry");
    }
    if (!frame.isValid()) {
        return false;
    }
    const QRect g = frame.toRect();
    return setFrameRectSize(r, g.x(), g.y(), g.width(), g.height());
}

QString getWindowTitle(const QObject* hWnd) {
    if (!hWnd) {
        return {};
    }
    QVariant title = hWnd->property("windowTitle");
    if (!title.isValid()) {
        title = hWnd->property("title");
    }
    return title.toString();
}

} // namespace FrameGeometry
