/*
 * Converts the player window's twip-based design into pixels. Every value is first computed in
 * twips, then passed through pixels(), which divides by 15 and rounds half to even.
 */
#include "drawing/PlayerLayout.h"

#include "platform/RoundHalfEven.h"

namespace {

constexpr double kTwips = 15.0;

int pixels(double twips) {
    return roundHalfEvenToInt(twips / kTwips);
}

// Centre of a window side minus half a control, in twips, as the form computed it.
int centred(int windowPixels, int controlPixels) {
    // Both halves stay in twips until the single rounding, so an odd difference lands on a half
    // pixel and rounds to even. Window 800 and panel 511 give 6000 - 3832.5 = 2167.5 twips, which
    // is 144.5 pixels and rounds to 144.
    return pixels(windowPixels * kTwips / 2.0 - controlPixels * kTwips / 2.0);
}

} // namespace

namespace PlayerLayout {

Places resized(QSize window, QSize panel, QSize bar) {
    Places p;
    const int w = window.width();
    const int h = window.height();
    // For an 800 x 600 window this is (1, 30, 798, 569).
    p.playArea = QRect(pixels(15), pixels(450), pixels(w * kTwips - 30), pixels(h * kTwips - 465));
    p.swfView = QRect(0, 0, p.playArea.width(), p.playArea.height());
    // pixels(-45) is -3 and pixels(90) is 6, so the web view overhangs each edge of the play area
    // by three pixels.
    p.webGameView = QRect(pixels(-45), pixels(-45), p.playArea.width() + pixels(90), p.playArea.height() + pixels(90));
    p.panel = QPoint(centred(w, panel.width()), centred(h, panel.height()));
    p.downloadBar = QPoint(centred(w, bar.width()), p.panel.y() + panel.height() + pixels(45));
    return p;
}

QRect reopenedPanel(QSize window) {
    return QRect(QPoint(centred(window.width(), kPanel.width()), centred(window.height(), kPanel.height())), kPanel);
}

} // namespace PlayerLayout
