#pragma once

#include "skin/FrameRect.h"

#include <QString>
#include <QtGlobal>

class QObject;

// Geometry and window helpers of the skinned frame.
namespace ModAPI {

bool SetFrameRect(FrameRect& r, qint32 left, qint32 top, qint32 right, qint32 bottom);
bool SetFrameRectSize(FrameRect& r, qint32 x, qint32 y, qint32 width, qint32 height);
// Inclusive on every edge: (Right, Bottom) is inside.
bool PtInFrameRect(const FrameRect& r, qint32 x, qint32 y);

// The low and high 16 bits of a message parameter, each as a signed number (mouse x and y).
qint32 LowWordSigned(qint64 value);
qint32 HighWordSigned(qint64 value);

// The window's outer rectangle in screen pixels; false (and a zero rectangle) for no window.
bool GetWindowFrameRect(const QObject* hWnd, FrameRect& r);
// The window's title; empty for no window.
QString GetWindowTitle(const QObject* hWnd);

} // namespace ModAPI
