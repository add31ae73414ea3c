#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the player window's controls sit, in pixels. The window was designed in twips (15 to a
// pixel); the arithmetic keeps those units and rounds each result to the nearest pixel, halves to
// the even neighbour, so every control lands where the design puts it.
namespace PlayerLayout {

inline constexpr QSize kWindow{800, 600};
inline constexpr QSize kPanel{511, 342};       // instructions panel
inline constexpr QSize kDownloadBar{287, 29};  // the bar's design size (the bar takes its picture's)
inline constexpr QRect kClosePanelButton{474, 0, 37, 19};
inline constexpr QRect kInstructionsText{8, 72, 497, 265};
inline constexpr QPoint kPanelHeading{16, 8};
inline constexpr QPoint kDetailsLabel{40, 40};

struct Places {
    QRect playArea;     // in the window
    QRect swfView;      // in the play area
    QRect webGameView;  // in the play area, 3 pixels past each edge so the page's border is hidden
    QPoint panel;       // top-left of the instructions panel, in the play area
    QPoint downloadBar; // top-left of the download bar, in the play area
};

// The places after the window took `window` size; the panel and the bar are centred on the
// window's size (not the play area's) with `panel` and `bar` their current sizes.
Places resized(QSize window, QSize panel = kPanel, QSize bar = kDownloadBar);
// Where the help button puts the panel back: design size, centred on the window.
QRect reopenedPanel(QSize window);

} // namespace PlayerLayout
