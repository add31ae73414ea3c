#pragma once

#include "skin/FrameRect.h"
#include "skin/SkinMetrics.h"
#include "skin/WindowMessages.h"

#include <QRect>
#include <QRegion>

#include <array>

// Geometry of the skinned frame as pure functions of sizes (client pixels, W x H the client size).
namespace SkinLayout {

// Caption buttons: 0 close, 1 maximise/restore, 2 minimise, 3 help; 4 is reserved and never used.
constexpr int kButtonCount = 5;
constexpr int kClose = 0;
constexpr int kMaximize = 1;
constexpr int kMinimize = 2;
constexpr int kHelp = 3;

// Image rows of the button strip.
constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStatePressed = 2;

using ButtonBoxes = std::array<FrameRect, kButtonCount>;
using ButtonVisibility = std::array<bool, kButtonCount>;

// Places the close button from the right edge and the visible ones of maximise, minimise and help
// each just left of the previous; a hidden button keeps the box it had.
void layoutButtons(ButtonBoxes& boxes, const ButtonVisibility& visible, int W, const SkinMetrics& m);
// From the leftmost visible caption button to W - 2, rows 2 to "Cmd.Height".
FrameRect buttonBox(const ButtonBoxes& boxes, const ButtonVisibility& visible, int W, const SkinMetrics& m);
FrameRect bodyBox(int W, int H);
FrameRect captionBox(int W);

// The button's image in the strip (SW wide): x by button, y = state x "Cmd.Height". Button 1 shows
// the restore image while the window is maximised.
QRect stripImage(int index, int state, bool zoomed, int SW, const SkinMetrics& m);

struct Grip {
    FrameRect rect;
    qint32 hitCode;
    Qt::CursorShape cursor;
};
// The eight resize grips of a sizable window, in hit-test order.
std::array<Grip, 8> resizeGrips(int W, int H);

// Pointer shapes of the edge action, by the numbers of the platform's screen pointer property.
enum PointerShape {
    PointerDefault = 0,
    PointerSizeNESW = 6,
    PointerSizeNS = 7,
    PointerSizeNWSE = 8,
    PointerSizeWE = 9
};
Qt::CursorShape cursorFor(PointerShape shape);

struct EdgeAction {
    qint32 hitCode; // HTNOWHERE when the point is inside
    PointerShape pointer;
};
// Where a MaxState window is resized from: left, right, bottom edges and the four corners.
bool inEdgeBand(int x, int y, int W, int H);
EdgeAction edgeActionAt(int x, int y, int W, int H);

// Size limits of WM_GETMINMAXINFO for a work area, border thickness b and ButtonBox width.
WindowMessages::MINMAXINFO sizeLimits(const QRect& workArea, int b, int buttonBoxWidth);

// The window region: (b, b, W, H) with its corners cut by a SizeX1 x SizeY1 ellipse.
QRegion roundRectRegion(int b, int W, int H, int ellipseWidth, int ellipseHeight);

enum class PieceKind { Stretch, Copy };
struct Piece {
    QRect source;      // in the frame picture
    QRect destination; // on the W x H frame
    PieceKind kind;
};
// The nine pieces of the frame picture (PW x PH) in drawing order: middle-right, middle-centre,
// middle-left, bottom-centre, bottom-right, bottom-left, top-centre, top-right, top-left. A copied
// piece keeps its source size.
std::array<Piece, 9> ninePieces(int PW, int PH, int W, int H, const SkinMetrics& m);

} // namespace SkinLayout
