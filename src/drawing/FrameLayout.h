#pragma once

#include "drawing/SkinMetrics.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>

// Geometry of the skinned frame as pure functions of sizes (client pixels, width x height the client size).
namespace FrameLayout {

enum class CaptionButton { Close = 0, Maximize = 1, Minimize = 2, Help = 3 };
constexpr int kButtonCount = 4;
constexpr int indexOf(CaptionButton button) {
    return static_cast<int>(button);
}

// How a caption button looks; also the row of its image in the button strip.
enum class ButtonLook { Normal = 0, Hover = 1, Pressed = 2 };

using ButtonBoxes = std::array<QRect, kButtonCount>;
using ButtonVisibility = std::array<bool, kButtonCount>;

// Whether the point lies in the box or on the row or column just past its far edges. The frame's
// hit areas have always included that edge, and the layout of the buttons leans on it.
bool hits(const QRect& box, QPoint point);

// Places the close button from the right edge and the visible ones of maximise, minimise and help
// each just left of the previous; a hidden button keeps the box it had.
void layoutButtons(ButtonBoxes& boxes, const ButtonVisibility& visible, int width, const SkinMetrics& m);
// From the leftmost visible caption button to width - 2, rows 2 to "Cmd.Height".
QRect buttonBox(const ButtonBoxes& boxes, const ButtonVisibility& visible, int width, const SkinMetrics& m);
QRect bodyBox(int width, int height);
QRect captionBox(int width);

// The button's image in the strip (stripWidth wide): x by button, y = look x "Cmd.Height". The maximise
// button shows the restore image while the window is maximised.
QRect stripImage(CaptionButton button, ButtonLook look, bool maximized, int stripWidth, const SkinMetrics& m);

struct Grip {
    QRect rect;
    Qt::Edges edges;
    Qt::CursorShape cursor;
};
// The eight resize grips of a sizable window, in hit-test order.
std::array<Grip, 8> resizeGrips(int width, int height);

// Where a window that may be maximised is resized from: the left, right and bottom edges and the
// four corners. No edges: the point is inside, and the host's own pointer shows.
struct EdgeAction {
    Qt::Edges edges;
    Qt::CursorShape cursor = Qt::ArrowCursor;
};
bool inEdgeBand(int x, int y, int width, int height);
EdgeAction edgeActionAt(int x, int y, int width, int height);

// A maximised window covers the work area and four pixels more to the right.
QRect maximizedGeometry(const QRect& workArea);
// The smallest size a user may resize the window to: room for the caption buttons and a grip.
QSize minimumSize(int buttonBoxWidth);

// The window region: (0, 0, width, height) with its corners cut by an ellipseWidth x ellipseHeight ellipse.
QRegion roundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight);

enum class PieceKind { Stretch, Copy };
struct Piece {
    QRect source;      // in the frame picture
    QRect destination; // on the width x height frame
    PieceKind kind;
};
// The nine pieces of the frame picture (pictureWidth x pictureHeight) in drawing order: middle-right,
// middle-centre, middle-left, bottom-centre, bottom-right, bottom-left, top-centre, top-right, top-left. A
// copied piece keeps its source size.
std::array<Piece, 9> ninePieces(int pictureWidth, int pictureHeight, int width, int height,
                                const SkinMetrics& m);

} // namespace FrameLayout
