/*
 * Computes the main window's control places from sizes alone, with no state kept between calls.
 * resize() fills every content-area control in one pass, and updateBar() works from a content-area
 * size such as the one resize() returns.
 */
#include "drawing/MainLayout.h"

namespace MainLayout {

QRect hotViewArea(QSize form) {
    // With the 770 x 570 form this gives (2, 97, 766, 471): two pixels in at the sides and at the
    // bottom.
    return {2, 97, form.width() - 4, form.height() - 99};
}

QRect webViewGeometry(QSize area) {
    return {-3, -3, area.width() + 6, area.height() + 6};
}

QRect navButton(QSize form, int index) {
    const int centre = form.width() / 2;
    // The group is centred on a 320-wide span shifted 30 right, and each button then steps its 80
    // width plus a 30 gap. With a 770 form, button 0 starts at 385 - 160 + 30 = 255 and button 1
    // at 365.
    const int left = centre - 320 / 2 + 30 + index * (kNavButton.width() + 30);
    return {QPoint(left, 10), kNavButton};
}

ResizeLayout resize(QSize form, int loadingBarWidth) {
    ResizeLayout r;
    r.contentArea = QRect(1, 96, form.width() - 2, form.height() - 105);
    // These two buttons are placed from the content area's width, not the form's. With 768 they
    // start at 668 and 568.
    r.nextBatch = QRect(r.contentArea.width() - 100, 5, 85, 40);
    r.pickForMe = QRect(r.contentArea.width() - 200, 5, 85, 40);
    r.loadingBar = QPoint(form.width() / 2 - loadingBarWidth / 2, form.height() / 2);
    r.categories = QRect(10, 5, 85, 40);
    // Sits 8 pixels left of pickForMe and is centred on its 40-pixel height. For a 770 form that
    // is x = 568 - 228 = 340 and y = 5 + (40 - 28) / 2 = 11.
    r.searchField = QRect(r.pickForMe.x() - 8 - 220, r.pickForMe.y() + (r.pickForMe.height() - 28) / 2, 220, 28);
    r.listCaption = QPoint(100, 15);
    r.detailPanel = QRect(QPoint(0, 0), kDetailPanel);
    return r;
}

QPoint updateBar(QSize contentArea) {
    // 18 pixels above the bottom: a 465-high content area puts it at y = 447.
    return {10, contentArea.height() - 18};
}

} // namespace MainLayout
