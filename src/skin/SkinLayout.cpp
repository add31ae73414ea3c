/*
 * Skinned-frame geometry as FrameRect values plus Win32-style hit codes, pointer shapes and
 * MINMAXINFO limits. The rounded region is offset by a border thickness b. Rectangles are built
 * through FrameGeometry::setFrameRect, so Width and Height always match the edges. layoutButtons
 * fills boxes that buttonBox then reads, so it must run first.
 */
#include "skin/SkinLayout.h"

#include "skin/FrameGeometry.h"

#include <algorithm>
#include <cmath>

using namespace WindowMessages;

namespace SkinLayout {

void layoutButtons(ButtonBoxes& boxes, const ButtonVisibility& visible, int W, const SkinMetrics& m) {
    const int h = m.CmdHeight;
    const int C = m.CmdCloseWidth;
    const int t = m.CmdTop;
    const int w = m.CmdWidth;
    // Rounded after adding W, so a fractional Cmd.Left still lands on a pixel. With defaults -1
    // and 44, W 400 gives 355 to 399.
    const int closeLeft = static_cast<int>(std::nearbyint(W + m.cmdLeft - C));
    FrameGeometry::setFrameRect(boxes[kClose], closeLeft, t, closeLeft + C, t + h);
    int previousLeft = closeLeft;
    for (int i : {kMaximize, kMinimize, kHelp}) {
        if (!visible[i]) {
            continue;
        }
        // Adjacent boxes share an edge value: maximise spans 324 to 355 and minimise 293 to 324.
        // Under the inclusive ptInFrameRect, x = 324 lies in both.
        FrameGeometry::setFrameRect(boxes[i], previousLeft - w, t, previousLeft, t + h);
        previousLeft = boxes[i].Left;
    }
}

FrameRect buttonBox(const ButtonBoxes& boxes, const ButtonVisibility& visible, int W, const SkinMetrics& m) {
    int left = boxes[kClose].Left;
    // Counts the close box even when hidden and never looks at slot 4.
    for (int i = kClose; i <= kHelp; ++i) {
        if (visible[i] && boxes[i].Left < left) {
            left = boxes[i].Left;
        }
    }
    FrameRect r;
    // Left 293, W 400 and CmdHeight 27 give Width 105 and Height 25.
    FrameGeometry::setFrameRect(r, left, 2, W - 2, m.CmdHeight);
    return r;
}

FrameRect bodyBox(int W, int H) {
    FrameRect r;
    // Width W - 4 and Height H - 34, the same area as FrameLayout's body box.
    FrameGeometry::setFrameRect(r, 2, 31, W - 2, H - 3);
    return r;
}

FrameRect captionBox(int W) {
    FrameRect r;
    FrameGeometry::setFrameRect(r, 4, 2, W - 4, 29);
    return r;
}

QRect stripImage(int index, int state, bool zoomed, int SW, const SkinMetrics& m) {
    const int C = m.CmdCloseWidth;
    const int w = m.CmdWidth;
    // kStateHover (1) selects the row from y = CmdHeight.
    const int y = state * m.CmdHeight;
    switch (index) {
    case kClose:
        return {SW - C, y, C, m.CmdHeight};
    case kMaximize:
        return {zoomed ? SW - C - w : SW - C - 2 * w, y, w, m.CmdHeight};
    case kMinimize:
        return {SW - C - 3 * w, y, w, m.CmdHeight};
    case kHelp:
        return {SW - C - 4 * w, y, w, m.CmdHeight};
    // Slot 4 and any other index get an empty rectangle.
    default:
        return {};
    }
}

std::array<Grip, 8> resizeGrips(int W, int H) {
    auto grip = [](int x, int y, int w, int h, qint32 hit, Qt::CursorShape cursor) {
        Grip g{{}, hit, cursor};
        // Right and Bottom come from x + w and y + h, so grips stay in the same shape as the other
        // boxes.
        FrameGeometry::setFrameRectSize(g.rect, x, y, w, h);
        return g;
    };
    return {
        grip(0, 0, 4, 8, HTTOPLEFT, Qt::SizeFDiagCursor),
        grip(4, 0, W - 8, 4, HTTOP, Qt::SizeVerCursor),
        grip(W - 4, 0, 4, 8, HTTOPRIGHT, Qt::SizeBDiagCursor),
        grip(0, 8, 2, H - 16, HTLEFT, Qt::SizeHorCursor),
        grip(W - 4, 8, 4, H - 16, HTRIGHT, Qt::SizeHorCursor),
        grip(0, H - 8, 4, 8, HTBOTTOMLEFT, Qt::SizeBDiagCursor),
        grip(4, H - 4, W - 8, 4, HTBOTTOM, Qt::SizeVerCursor),
        grip(W - 4, H - 8, 4, 8, HTBOTTOMRIGHT, Qt::SizeFDiagCursor),
    };
}

Qt::CursorShape cursorFor(PointerShape shape) {
    switch (shape) {
    case PointerSizeNESW:
        return Qt::SizeBDiagCursor;
    case PointerSizeNS:
        return Qt::SizeVerCursor;
    case PointerSizeNWSE:
        return Qt::SizeFDiagCursor;
    case PointerSizeWE:
        return Qt::SizeHorCursor;
    // PointerDefault and any unlisted number fall back to the arrow.
    default:
        return Qt::ArrowCursor;
    }
}

bool inEdgeBand(int x, int y, int W, int H) {
    return x <= 4 || x >= W - 4 || y >= H - 4;
}

// With W 400 and H 300, (396, 150) is HTRIGHT, (396, 296) is HTBOTTOMRIGHT, (200, 2) is HTTOP and
// (200, 150) is HTNOWHERE.
EdgeAction edgeActionAt(int x, int y, int W, int H) {
    const bool middleY = 4 < y && y < H - 4;
    const bool bottom = y >= H - 4;
    const bool top = y <= 4;
    if (x >= W - 4) {
        if (middleY) {
            return {HTRIGHT, PointerSizeWE};
        }
        if (bottom) {
            return {HTBOTTOMRIGHT, PointerSizeNWSE};
        }
        if (top) {
            return {HTTOPRIGHT, PointerSizeNESW};
        }
    }
    if (4 < x && x < W - 4) {
        if (top) {
            return {HTTOP, PointerSizeNS};
        }
        if (bottom) {
            return {HTBOTTOM, PointerSizeNS};
        }
        return {HTNOWHERE, PointerDefault};
    }
    if (x <= 4) {
        if (middleY) {
            return {HTLEFT, PointerSizeWE};
        }
        if (bottom) {
            return {HTBOTTOMLEFT, PointerSizeNESW};
        }
        if (top) {
            return {HTTOPLEFT, PointerSizeNWSE};
        }
    }
    return {HTNOWHERE, PointerDefault};
}

MINMAXINFO sizeLimits(const QRect& workArea, int b, int buttonBoxWidth) {
    MINMAXINFO info;
    // The maximised frame extends b pixels past the work area on every side, plus 4 extra to the
    // right. A 1920 x 1040 work area at (0, 0) with b 3 gives 1930 x 1046 at (-3, -3).
    info.ptMaxSize = QPoint(workArea.width() + 4 + 2 * b, workArea.height() + 2 * b);
    info.ptMaxPosition = QPoint(workArea.left() - b, workArea.top() - b);
    info.ptMaxTrackSize = info.ptMaxSize;
    // Matches FrameLayout::minimumSize: 56 wider than the button box and 42 tall.
    info.ptMinTrackSize = QPoint(buttonBoxWidth + 56, 42);
    return info;
}

QRegion roundRectRegion(int b, int W, int H, int ellipseWidth, int ellipseHeight) {
    if (W <= 0 || H <= 0) {
        return {};
    }
    const double rx = std::min(ellipseWidth, W) / 2.0;
    const double ry = std::min(ellipseHeight, H) / 2.0;
    if (rx < 1.0 || ry < 1.0) {
        // Every rectangle below is shifted by (b, b), including this square fallback.
        return QRegion(b, b, W, H);
    }
    // Rows within a corner's height are inset by how far the ellipse lies from the edge at the
    // row's centre; the rows between are full width.
    QRegion region;
    const int cornerRows = static_cast<int>(std::ceil(ry));
    auto inset = [&](int row) {
        const double dy = ry - (row + 0.5);
        if (dy <= 0) {
            return 0;
        }
        const double dx = rx * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (ry * ry)));
        return static_cast<int>(std::nearbyint(rx - dx));
    };
    for (int row = 0; row < cornerRows && row < H; ++row) {
        const int in = inset(row);
        region += QRect(b + in, b + row, W - 2 * in, 1);
        const int mirrored = H - 1 - row;
        if (mirrored >= cornerRows) {
            region += QRect(b + in, b + mirrored, W - 2 * in, 1);
        }
    }
    // The full-width band between the corner rows, if any rows remain.
    if (H - 2 * cornerRows > 0) {
        region += QRect(b, b + cornerRows, W, H - 2 * cornerRows);
    }
    return region;
}

// Source pieces come from the ini keys. Defaults 133, 2 and 27 on a picture 162 tall put the
// bottom centre at y 135, the same row as PH - BotHeight. With W 400 and H 300, top centre
// stretches over 386 pixels and middle centre over 140 rows.
std::array<Piece, 9> ninePieces(int PW, int PH, int W, int H, const SkinMetrics& m) {
    const QRect topLeft(0, 0, m.TopLeft, m.TopHeight);
    const QRect topCentre(m.TopLeft, 0, m.TopCeter, m.TopHeight);
    const QRect topRight(PW - m.TopRight, 0, m.TopRight, m.TopHeight);
    const QRect middleLeft(0, m.TopHeight, m.CetLeft, m.CetHeight);
    const QRect middleCentre(m.CetLeft, m.TopHeight, m.CetCeter, m.CetHeight);
    const QRect middleRight(m.CetLeft + m.CetCeter, m.TopHeight, m.CetRight, m.CetHeight);
    const QRect bottomLeft(0, PH - m.BotHeight, m.BotLeft, m.BotHeight);
    const QRect bottomCentre(m.BotLeft, m.TopHeight + m.CetHeight, m.BotCeter, m.BotHeight);
    const QRect bottomRight(PW - m.BotRight, PH - m.BotHeight, m.BotRight, m.BotHeight);
    using K = PieceKind;
    return {{
        {middleRight, QRect(W - m.CetRight, m.TopHeight, m.CetRight, H - m.TopHeight), K::Stretch},
        {middleCentre,
         QRect(m.CetLeft, m.TopHeight, W - m.CetLeft - m.CetRight, H - m.TopHeight - m.BotHeight),
         K::Stretch},
        {middleLeft, QRect(0, m.TopHeight, m.CetLeft, H - m.TopHeight), K::Stretch},
        {bottomCentre, QRect(m.BotLeft, H - m.BotHeight, W - m.BotLeft - m.BotRight, m.BotHeight),
         K::Stretch},
        {bottomRight, QRect(W - m.BotRight, H - m.BotHeight, m.BotRight, m.BotHeight), K::Copy},
        {bottomLeft, QRect(0, H - m.BotHeight, m.BotLeft, m.BotHeight), K::Copy},
        {topCentre, QRect(m.TopLeft, 0, W - m.TopLeft - m.TopRight, m.TopHeight), K::Stretch},
        {topRight, QRect(W - m.TopRight, 0, m.TopRight, m.TopHeight), K::Copy},
        {topLeft, QRect(0, 0, m.TopLeft, m.TopHeight), K::Copy},
    }};
}

} // namespace SkinLayout
