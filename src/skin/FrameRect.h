#pragma once

#include <QtGlobal>

// A rectangle that also carries its size. Width == Right - Left and Height == Bottom - Top whenever
// it is set through FrameGeometry; coordinates are client pixels except a window rectangle (screen pixels).
struct FrameRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    qint32 Width = 0;
    qint32 Height = 0;

    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};
