/*
 * The FrameGeometry helpers under capitalised names. They fill and test FrameRect values and split
 * a message parameter into signed 16-bit halves. They also read a window's outer rectangle and
 * title through QObject properties, trying a second property name when the first is absent.
 */
#include "skin/ModAPI.h"

#include <QObject>
#include <QRect>
#include <QVariant>

namespace ModAPI {

bool SetFrameRect(FrameRect& r, qint32 left, qint32 top, qint32 right, qint32 bottom) {
    r.Left = left;
    r.Top = top;
    r.Right = right;
    r.Bottom = bottom;
    r.Width = right - left;
    r.Height = bottom - top;
    return true;
}

bool SetFrameRectSize(FrameRect& r, qint32 x, qint32 y, qint32 width, qint32 height) {
    return SetFrameRect(r, x, y, x + width, y + height);
}

bool PtInFrameRect(const FrameRect& r, qint32 x, qint32 y) {
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

qint32 LowWordSigned(qint64 value) {
    return static_cast<qint16>(static_cast<quint16>(value & 0xFFFF));
}

qint32 HighWordSigned(qint64 value) {
    // Shifting before masking takes bits 16 to 31 and drops higher bits, so 0xFFFF0000 gives -1.
    return static_cast<qint16>(static_cast<quint16>((value >> 16) & 0xFFFF));
}

// Widgets and windows are both reached through their properties, so this needs no widget library.
bool GetWindowFrameRect(const QObject* hWnd, FrameRect& r) {
    r = FrameRect{};
    if (!hWnd) {
        return false;
    }
    QVariant frame = hWnd->property("frameGeometry");
    if (!frame.isValid()) {
        frame = hWnd->property("geometry");
    }
    // Neither property exists, so r stays the zero rectangle set above.
    if (!frame.isValid()) {
        return false;
    }
    const QRect g = frame.toRect();
    return SetFrameRectSize(r, g.x(), g.y(), g.width(), g.height());
}

QString GetWindowTitle(const QObject* hWnd) {
    if (!hWnd) {
        return {};
    }
    QVariant title = hWnd->property("windowTitle");
    if (!title.isValid()) {
        title = hWnd->property("title");
    }
    // An invalid variant converts to an empty string.
    return title.toString();
}

} // namespace ModAPI
