#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

// A web view set up like the player window's (local pages may read file and web addresses),
// shown on the test platform, with blocking helpers that keep the event loop turning.
class PageHarness final {
  public:
    explicit PageHarness(QSize size);

    // Loads the page; false when it did not finish loading or finished with an error.
    bool load(const QUrl& url, int timeoutMs = 30000);
    // Runs a script in the page and returns its value (invalid after the timeout).
    QVariant Eval(const QString& script, int timeoutMs = 10000);
    // Polls a script until it yields true.
    bool WaitFor(const QString& condition, int timeoutMs);
    // Lets the page run for a while (animations, Ruffle frames).
    void Settle(int ms);
    QImage Grab();
    // The bounding box of the first element matching the selector, in view pixels.
    QRect RectOf(const QString& selector);
    // A real mouse click (move, press, release) at a point of the view.
    void ClickAt(QPoint point, Qt::MouseButton button = Qt::LeftButton);
    // A real drag with the left button, in small steps as a hand would move.
    void Drag(QPoint from, QPoint to);

  private:
    QWebEngineView view_;
};

// Fraction of the pixels in the rectangle that look like the green felt of a card table.
double FeltShare(const QImage& image, const QRect& area);
// Number of pixels in the rectangle close to the colour (text drawn in that colour leaves them).
int InkPixels(const QImage& image, const QRect& area, QRgb colour);
// Number of pixels that differ noticeably between two grabs of the same size.
int ChangedPixels(const QImage& a, const QImage& b);
