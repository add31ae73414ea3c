/*
 * Computes the frame's geometry in window pixels from its size and SkinMetrics. This covers the
 * caption buttons laid out right to left from close, their combined area, the body and caption
 * rectangles, resize grips and edge hit tests, a rounded window region, and the nine frame pieces
 * with their source and destination rectangles. No function keeps state; buttonBox reads the boxes
 * that layoutButtons fills.
 */
#include "drawing/FrameLayout.h"

#include <algorithm>
#include <cmath>

namespace FrameLayout {

// The right and bottom edges count as inside: for the box 0,0,10,10 the points at x 10 or y 10
// hit, unlike QRect::contains, which stops at 9.
bool hits(const QRect& box, QPoint point) {
    return box.left() <= point.x() && point.x() <= box.left() + box.width() && box.top() <= point.y() &&
           point.y() <= box.top() + box.height();
}

void layoutButtons(ButtonBoxes& boxes, const ButtonVisibility& visible, int width, const SkinMetrics& m) {
    // Close sits at the right edge shifted by closeRightOffset; for example, width 400, offset -4
    // and close width 45 give left 351. Each visible button is then packed leftward with no gap,
    // its right edge being the previous button's left.
    const int closeLeft = static_cast<int>(std::nearbyint(width + m.closeRightOffset - m.closeButtonWidth));
    boxes[indexOf(CaptionButton::Close)] = QRect(closeLeft, m.buttonTop, m.closeButtonWidth, m.buttonHeight);
    int previousLeft = closeLeft;
    for (CaptionButton button : {CaptionButton::Maximize, CaptionButton::Minimize, CaptionButton::Help}) {
        const int i = indexOf(button);
        if (!visible[i]) {
            continue;
        }
        boxes[i] = QRect(previousLeft - m.buttonWidth, m.buttonTop, m.buttonWidth, m.buttonHeight);
        previousLeft = boxes[i].left();
    }
}

QRect buttonBox(const ButtonBoxes& boxes, const ButtonVisibility& visible, int width, const SkinMetrics& m) {
    // The leftmost visible box sets the left edge. The close box is always the starting point,
    // whatever its visibility.
    int left = boxes[indexOf(CaptionButton::Close)].left();
    for (int i = 0; i < kButtonCount; ++i) {
        if (visible[i] && boxes[i].left() < left) {
            left = boxes[i].left();
        }
    }
    // The area runs from that left edge to 2 pixels short of the right edge, with top 2 and a
    // height 2 less than a button.
    return QRect(QPoint(left, 2), QSize(width - 2 - left, m.buttonHeight - 2));
}

QRect bodyBox(int width, int height) {
    return QRect(2, 31, width - 4, height - 34);
}

QRect captionBox(int width) {
    return QRect(4, 2, width - 8, 27);
}

QRect stripImage(CaptionButton button, ButtonLook look, bool maximized, int stripWidth,
                 const SkinMetrics& m) {
    const int C = m.closeButtonWidth;
    const int w = m.buttonWidth;
    // Each row of the strip is one look, so look n starts n button heights down.
    const int y = static_cast<int>(look) * m.buttonHeight;
    switch (button) {
    case CaptionButton::Close:
        return {stripWidth - C, y, C, m.buttonHeight};
    case CaptionButton::Maximize:
        // The maximized flag picks the column: one button width left of close when maximized, two
        // when not.
        return {maximized ? stripWidth - C - w : stripWidth - C - 2 * w, y, w, m.buttonHeight};
    case CaptionButton::Minimize:
        return {stripWidth - C - 3 * w, y, w, m.buttonHeight};
    case CaptionButton::Help:
        return {stripWidth - C - 4 * w, y, w, m.buttonHeight};
    }
    return {};
}

// Corner grips are 4 x 8 and edge grips are 4 thick, except the left edge, which is 2 wide.
std::array<Grip, 8> resizeGrips(int width, int height) {
    return {{
        {QRect(0, 0, 4, 8), Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {QRect(4, 0, width - 8, 4), Qt::TopEdge, Qt::SizeVerCursor},
        {QRect(width - 4, 0, 4, 8), Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
        {QRect(0, 8, 2, height - 16), Qt::LeftEdge, Qt::SizeHorCursor},
        {QRect(width - 4, 8, 4, height - 16), Qt::RightEdge, Qt::SizeHorCursor},
        {QRect(0, height - 8, 4, 8), Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        {QRect(4, height - 4, width - 8, 4), Qt::BottomEdge, Qt::SizeVerCursor},
        {QRect(width - 4, height - 8, 4, 8), Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    }};
}

bool inEdgeBand(int x, int y, int width, int height) {
    // The top edge is not part of this band; only the left, right and bottom strips of 4 pixels
    // count.
    return x <= 4 || x >= width - 4 || y >= height - 4;
}

EdgeAction edgeActionAt(int x, int y, int width, int height) {
    // Example on 200 x 100: (198, 50) is the right edge, (198, 98) the bottom-right corner, and
    // (100, 50) matches nothing. Corners use the 4-pixel band vertically, not the 8-pixel grips.
    const bool middleY = 4 < y && y < height - 4;
    const bool bottom = y >= height - 4;
    const bool top = y <= 4;
    if (x >= width - 4) {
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
    if (4 < x && x < width - 4) {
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
    // The maximized window sits at the work area's top-left and is 4 pixels wider than it.
    return QRect(workArea.topLeft(), QSize(workArea.width() + 4, workArea.height()));
}

QSize minimumSize(int buttonBoxWidth) {
    return QSize(buttonBoxWidth + 56, 42);
}

QRegion roundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Radii are half the ellipse size, capped at half the window; below 1 pixel the region is the
    // plain rectangle.
    const double rx = std::min(ellipseWidth, width) / 2.0;
    const double ry = std::min(ellipseHeight, height) / 2.0;
    if (rx < 1.0 || ry < 1.0) {
        return QRegion(0, 0, width, height);
    }
    // Rows within a corner's height are inset by how far the ellipse lies from the edge at the
    // row's centre; the rows between are full width.
    QRegion region;
    const int cornerRows = static_cast<int>(std::ceil(ry));
    auto inset = [&](int row) {
        // Example with rx = ry = 5: at row 0, dy is 4.5 and dx = 5·sqrt(0.19) ≈ 2.18, so the inset
        // is round(2.82) = 3. At row 4, dy is 0.5, giving an inset of round(5 - 4.97) = 0.
        const double dy = ry - (row + 0.5);
        if (dy <= 0) {
            return 0;
        }
        const double dx = rx * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (ry * ry)));
        return static_cast<int>(std::nearbyint(rx - dx));
    };
    for (int row = 0; row < cornerRows && row < height; ++row) {
        const int in = inset(row);
        region += QRect(in, row, width - 2 * in, 1);
        const int mirrored = height - 1 - row;
        // A bottom row that was already added as a top corner row, which happens when the height
        // is below twice the corner rows, is not added again.
        if (mirrored >= cornerRows) {
            region += QRect(in, mirrored, width - 2 * in, 1);
        }
    }
    if (height - 2 * cornerRows > 0) {
        region += QRect(0, cornerRows, width, height - 2 * cornerRows);
    }
    return region;
}

std::array<Piece, 9> ninePieces(int pictureWidth, int pictureHeight, int width, int height,
                                const SkinMetrics& m) {
    // Top and bottom sources are taken by height from the picture's top and bottom edges, and
    // right-hand sources from its right edge. The exceptions are middleRight, which follows
    // middleCenter, and bottomCenter, which starts below the middle band.
    const QRect topLeft(0, 0, m.topLeft, m.topHeight);
    const QRect topCenter(m.topLeft, 0, m.topCenter, m.topHeight);
    const QRect topRight(pictureWidth - m.topRight, 0, m.topRight, m.topHeight);
    const QRect middleLeft(0, m.topHeight, m.middleLeft, m.middleHeight);
    const QRect middleCenter(m.middleLeft, m.topHeight, m.middleCenter, m.middleHeight);
    const QRect middleRight(m.middleLeft + m.middleCenter, m.topHeight, m.middleRight, m.middleHeight);
    const QRect bottomLeft(0, pictureHeight - m.bottomHeight, m.bottomLeft, m.bottomHeight);
    const QRect bottomCenter(m.bottomLeft, m.topHeight + m.middleHeight, m.bottomCenter, m.bottomHeight);
    const QRect bottomRight(pictureWidth - m.bottomRight, pictureHeight - m.bottomHeight, m.bottomRight,
                            m.bottomHeight);
    using K = PieceKind;
    // Middle and bottom pieces come first, so the bottom corners and bottom edge cover the lower
    // ends of the side pieces, which run from topHeight to the frame's bottom.
    return {{
        {middleRight, QRect(width - m.middleRight, m.topHeight, m.middleRight, height - m.topHeight),
         K::Stretch},
        {middleCenter,
         QRect(m.middleLeft, m.topHeight, width - m.middleLeft - m.middleRight,
               height - m.topHeight - m.bottomHeight),
         K::Stretch},
        {middleLeft, QRect(0, m.topHeight, m.middleLeft, height - m.topHeight), K::Stretch},
        {bottomCenter,
         QRect(m.bottomLeft, height - m.bottomHeight, width - m.bottomLeft - m.bottomRight, m.bottomHeight),
         K::Stretch},
        {bottomRight, QRect(width - m.bottomRight, height - m.bottomHeight, m.bottomRight, m.bottomHeight),
         K::Copy},
        {bottomLeft, QRect(0, height - m.bottomHeight, m.bottomLeft, m.bottomHeight), K::Copy},
        {topCenter, QRect(m.topLeft, 0, width - m.topLeft - m.topRight, m.topHeight), K::Stretch},
        {topRight, QRect(width - m.topRight, 0, m.topRight, m.topHeight), K::Copy},
        {topLeft, QRect(0, 0, m.topLeft, m.topHeight), K::Copy},
    }};
}

} // namespace FrameLayout
