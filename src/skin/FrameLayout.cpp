/*
 * Computes the skinned frame's rectangles in QRect terms as stateless functions of the window size
 * and skin metrics. These cover caption buttons, body and caption areas, strip images, resize
 * grips and edge hits, size limits, a rounded-corner region and the nine-piece frame mapping.
 * layoutButtons fills the box array that buttonBox then scans, so it must run first.
 */
#include "skin/FrameLayout.h"

#include <algorithm>
#include <cmath>

namespace FrameLayout {

// Inclusive on the right and bottom, unlike QRect::contains: box (0, 0, 10, 10) holds x = 10.
bool hits(const QRect& box, QPoint point) {
    return box.left() <= point.x() && point.x() <= box.left() + box.width() && box.top() <= point.y() &&
           point.y() <= box.top() + box.height();
}

void layoutButtons(ButtonBoxes& boxes, const ButtonVisibility& visible, int W, const SkinMetrics& m) {
    // Rounded to the nearest integer: W 400, offset -1 and close width 44 give 355.
    const int closeLeft = static_cast<int>(std::nearbyint(W + m.closeRightOffset - m.closeButtonWidth));
    boxes[indexOf(CaptionButton::Close)] = QRect(closeLeft, m.buttonTop, m.closeButtonWidth, m.buttonHeight);
    int previousLeft = closeLeft;
    // Each visible button sits just left of the last one placed, and a hidden one leaves its box
    // untouched. With width 31, close at 355 and minimise hidden, maximise starts at 324 and help
    // at 293.
    for (CaptionButton button : {CaptionButton::Maximize, CaptionButton::Minimize, CaptionButton::Help}) {
        const int i = indexOf(button);
        if (!visible[i]) {
            continue;
        }
        boxes[i] = QRect(previousLeft - m.buttonWidth, m.buttonTop, m.buttonWidth, m.buttonHeight);
        previousLeft = boxes[i].left();
    }
}

QRect buttonBox(const ButtonBoxes& boxes, const ButtonVisibility& visible, int W, const SkinMetrics& m) {
    // Starts from the close box whether or not close is visible.
    int left = boxes[indexOf(CaptionButton::Close)].left();
    for (int i = 0; i < kButtonCount; ++i) {
        if (visible[i] && boxes[i].left() < left) {
            left = boxes[i].left();
        }
    }
    // Right edge at W - 3 and rows 2 to buttonHeight - 1: left 293 and W 400 give 105 x
    // (buttonHeight - 2).
    return QRect(QPoint(left, 2), QSize(W - 2 - left, m.buttonHeight - 2));
}

QRect bodyBox(int W, int H) {
    // Below the 31-pixel caption band, with right() = W - 3 and bottom() = H - 4: 400 x 300 gives
    // 396 x 266.
    return QRect(2, 31, W - 4, H - 34);
}

QRect captionBox(int W) {
    return QRect(4, 2, W - 8, 27);
}

QRect stripImage(CaptionButton button, ButtonLook look, bool maximized, int SW, const SkinMetrics& m) {
    const int C = m.closeButtonWidth;
    const int w = m.buttonWidth;
    // The strip's row is chosen by the look's enum value times buttonHeight.
    const int y = static_cast<int>(look) * m.buttonHeight;
    switch (button) {
    case CaptionButton::Close:
        return {SW - C, y, C, m.buttonHeight};
    case CaptionButton::Maximize:
        // From the right, the strip holds close, restore, maximise, minimise and help. SW 168, C
        // 44 and w 31 give x = 124, 93, 62, 31 and 0.
        return {maximized ? SW - C - w : SW - C - 2 * w, y, w, m.buttonHeight};
    case CaptionButton::Minimize:
        return {SW - C - 3 * w, y, w, m.buttonHeight};
    case CaptionButton::Help:
        return {SW - C - 4 * w, y, w, m.buttonHeight};
    }
    return {};
}

std::array<Grip, 8> resizeGrips(int W, int H) {
    // Corners are 4 wide and 8 tall and edges 4 thick, except the left edge, which is 2 wide.
    return {{
        {QRect(0, 0, 4, 8), Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {QRect(4, 0, W - 8, 4), Qt::TopEdge, Qt::SizeVerCursor},
        {QRect(W - 4, 0, 4, 8), Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
        {QRect(0, 8, 2, H - 16), Qt::LeftEdge, Qt::SizeHorCursor},
        {QRect(W - 4, 8, 4, H - 16), Qt::RightEdge, Qt::SizeHorCursor},
        {QRect(0, H - 8, 4, 8), Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        {QRect(4, H - 4, W - 8, 4), Qt::BottomEdge, Qt::SizeVerCursor},
        {QRect(W - 4, H - 8, 4, 8), Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    }};
}

bool inEdgeBand(int x, int y, int W, int H) {
    // The top strip is not part of the band, though edgeActionAt still classifies it.
    return x <= 4 || x >= W - 4 || y >= H - 4;
}

// Tests the right column, then the middle, then the left, and inside each column the middle rows,
// bottom, then top. y = 4 counts as top and y = H - 4 as bottom. With W 400 and H 300, (396, 296)
// is bottom-right and (200, 150) gives a default-constructed action.
EdgeAction edgeActionAt(int x, int y, int W, int H) {
    const bool middleY = 4 < y && y < H - 4;
    const bool bottom = y >= H - 4;
    const bool top = y <= 4;
    if (x >= W - 4) {
        if (middleY) {
            return {Qt::RightEdge, Qt::SizeHorCursor};
        }
        if (bottom) {
            return {Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor};
        }
        if (top) {
            return {Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor};
        }
    }
    if (4 < x && x < W - 4) {
        if (top) {
            return {Qt::TopEdge, Qt::SizeVerCursor};
        }
        if (bottom) {
            return {Qt::BottomEdge, Qt::SizeVerCursor};
        }
        return {};
    }
    if (x <= 4) {
        if (middleY) {
            return {Qt::LeftEdge, Qt::SizeHorCursor};
        }
        if (bottom) {
            return {Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor};
        }
        if (top) {
            return {Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor};
        }
    }
    return {};
}

QRect maximizedGeometry(const QRect& workArea) {
    // Widens the work area by 4 pixels: 1920 x 1040 becomes 1924 x 1040.
    return QRect(workArea.topLeft(), QSize(workArea.width() + 4, workArea.height()));
}

QSize minimumSize(int buttonBoxWidth) {
    // A button box 130 wide gives 186 x 42.
    return QSize(buttonBoxWidth + 56, 42);
}

QRegion roundRectRegion(int W, int H, int ellipseWidth, int ellipseHeight) {
    if (W <= 0 || H <= 0) {
        return {};
    }
    const double rx = std::min(ellipseWidth, W) / 2.0;
    const double ry = std::min(ellipseHeight, H) / 2.0;
    // An ellipse under 2 pixels on either axis leaves plain square corners.
    if (rx < 1.0 || ry < 1.0) {
        return QRegion(0, 0, W, H);
    }
    // Rows within a corner's height are inset by how far the ellipse lies from the edge at the
    // row's centre; the rows between are full width.
    QRegion region;
    // With W 100, H 50 and a 10 x 10 ellipse, rx = ry = 5 and there are 5 corner rows. In row 0,
    // dy = 4.5 and dx ≈ 2.18, so the inset is 3 and the row spans x 3 to 96. Row 4 has inset 0.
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
        region += QRect(in, row, W - 2 * in, 1);
        const int mirrored = H - 1 - row;
        // Skips a mirror that lands on a top row already added: with H 5 and cornerRows 3, row 2
        // mirrors onto itself.
        if (mirrored >= cornerRows) {
            region += QRect(in, mirrored, W - 2 * in, 1);
        }
    }
    // When H is at most 2 * cornerRows, the corner rows cover the whole height.
    if (H - 2 * cornerRows > 0) {
        region += QRect(0, cornerRows, W, H - 2 * cornerRows);
    }
    return region;
}

// Right-hand sources are anchored at PW and bottom corners at PH. Bottom centre's source row is
// measured from the top, so it lines up with the corners when PH equals the sum of the three
// heights. Side pieces reach down to H and are overdrawn by the bottom row when drawn in array
// order. Copied corners come last and keep their source size.
std::array<Piece, 9> ninePieces(int PW, int PH, int W, int H, const SkinMetrics& m) {
    const QRect topLeft(0, 0, m.topLeft, m.topHeight);
    const QRect topCenter(m.topLeft, 0, m.topCenter, m.topHeight);
    const QRect topRight(PW - m.topRight, 0, m.topRight, m.topHeight);
    const QRect middleLeft(0, m.topHeight, m.middleLeft, m.middleHeight);
    const QRect middleCenter(m.middleLeft, m.topHeight, m.middleCenter, m.middleHeight);
    const QRect middleRight(m.middleLeft + m.middleCenter, m.topHeight, m.middleRight, m.middleHeight);
    const QRect bottomLeft(0, PH - m.bottomHeight, m.bottomLeft, m.bottomHeight);
    const QRect bottomCenter(m.bottomLeft, m.topHeight + m.middleHeight, m.bottomCenter, m.bottomHeight);
    const QRect bottomRight(PW - m.bottomRight, PH - m.bottomHeight, m.bottomRight, m.bottomHeight);
    using K = PieceKind;
    return {{
        {middleRight, QRect(W - m.middleRight, m.topHeight, m.middleRight, H - m.topHeight), K::Stretch},
        {middleCenter,
         QRect(m.middleLeft, m.topHeight, W - m.middleLeft - m.middleRight, H - m.topHeight - m.bottomHeight),
         K::Stretch},
        {middleLeft, QRect(0, m.topHeight, m.middleLeft, H - m.topHeight), K::Stretch},
        {bottomCenter, QRect(m.bottomLeft, H - m.bottomHeight, W - m.bottomLeft - m.bottomRight, m.bottomHeight),
         K::Stretch},
        {bottomRight, QRect(W - m.bottomRight, H - m.bottomHeight, m.bottomRight, m.bottomHeight), K::Copy},
        {bottomLeft, QRect(0, H - m.bottomHeight, m.bottomLeft, m.bottomHeight), K::Copy},
        {topCenter, QRect(m.topLeft, 0, W - m.topLeft - m.topRight, m.topHeight), K::Stretch},
        {topRight, QRect(W - m.topRight, 0, m.topRight, m.topHeight), K::Copy},
        {topLeft, QRect(0, 0, m.topLeft, m.topHeight), K::Copy},
    }};
}

} // namespace FrameLayout
