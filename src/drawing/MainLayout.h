#pragma once

#include <QRect>
#include <QSize>

// Where the main window's fixed controls go, in pixels of the window's client area (the content
// area's own controls in pixels of the content area). Pure arithmetic of the window size, so the
// layout can be checked without a window.
namespace MainLayout {

// The window keeps this size for its whole life.
inline constexpr QSize kFormSize{770, 570};

inline constexpr QRect kLogo{10, 10, 200, 80};
inline constexpr QPoint kFirstTile{10, 50};
inline constexpr QPoint kHintBubble{10, 440};
inline constexpr QSize kNavButton{80, 80};
inline constexpr QSize kDetailPanel{310, 220};

// The web view's container, below the navigation bar.
QRect hotViewArea(QSize form);
// The web view inside hotViewArea: three pixels larger on every side so its own edge never shows.
QRect webViewGeometry(QSize area);
// Navigation button `index` (0..3), centred as a group on the window.
QRect navButton(QSize form, int index);

struct ResizeLayout {
    QRect contentArea; // where the tiles are
    QRect nextBatch;   // "换一批", in the content area
    QRect pickForMe;   // "帮我选"
    QPoint loadingBar; // top-left of the loading bar
    QRect categories;  // "分类："
    QRect searchField; // the search field, left of "帮我选"
    QPoint listCaption; // breadcrumb label
    QRect detailPanel; // the panel's background tile before it is placed
};
// `loadingBarWidth` is the progress bar's own width, which the layout centres.
ResizeLayout resize(QSize form, int loadingBarWidth);

// The update notice bar sits just above the content area's bottom edge.
QPoint updateBar(QSize contentArea);

} // namespace MainLayout
