#pragma once

#include "skin/FrameRect.h"

#include <QString>
#include <QtGlobal>

class QObject;

// Geometry and window helpers of the skinned frame.
namespace FrameGeometry {

bool setFrameRect(FrameRect& r, qint32 left, qint32 top, qint32 right, qint32 bottom);
bool setFrameRectSize(FrameRect& r, qint32 x, qint32 y, qint32 width, qint32 height);
// Inclusive on every edge: (Right, Bottom) is inside.
bool ptInFrameRect(const FrameRect& r, qint32 x, qint32 y);

// The low and high 16 bits of a message parameter, each as a signed number (mouse x and y).
qint32 lowWordSigned(qint64 value);
qint32 highWordSigned(qint64 value);

// The window's outer rectangle in screen pixels; false (and a zero rectangle) for no window.
bool getWindowFrameRect(const QObject* hWnd, FrameRect& r);
// The window's title; empty for no window.
QString getWindowTitle(const QObject* hWnd);

} // namespace FrameGeometry
