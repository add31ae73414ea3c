#include "controls/PaintedReport.h"

#include "platform/Readiness.h"

#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Watches one window for its next repaint and reports the moments asked for until then, in the order
// they were asked. Qt paints a widget window when it handles the update request posted to it (after
// the platform's update interval), painting and flushing inside that handler; a report queued from
// there follows the flush. Should no repaint come (a window the system keeps from painting), the
// reports go after kLongest all the same, so nobody waits forever.
class NextPaintWatch final : public QObject {
  public:
    static constexpr int kLongest = 1000; // ms

    explicit NextPaintWatch(QWidget* window) : QObject(window) {
        setObjectName(kName);
        window->installEventFilter(this);
        QTimer::singleShot(kLongest, this, [this] { report(); });
    }
    void add(const QString& moment) { moments_.push_back(moment); }

    static inline const QString kName = QStringLiteral("tembrisk-next-paint-watch");

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint) {
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

  private:
    void report() {
        if (done_) {
            return;
        }
        done_ = true;
        // Moments asked for from now on wait for the next paint.
        setObjectName(QString());
        for (const QString& moment : moments_) {
            Readiness::report(moment);
        }
        deleteLater();
    }

    QStringList moments_;
    bool done_ = false;
};

} // namespace

void reportWhenPainted(QWidget* widget, const QString& moment) {
    if (!Readiness::enabled() || !widget) {
        return;
    }
    QWidget* window = widget->window();
    if (!window->isVisible() || window->isMinimized()) {
        Readiness::report(moment);
        return;
    }
    // Found by name: the watch is no Q_OBJECT class, and only a pending one carries the name.
    auto* watch = static_cast<NextPaintWatch*>(
        window->findChild<QObject*>(NextPaintWatch::kName, Qt::FindDirectChildrenOnly));
    if (!watch) {
        watch = new NextPaintWatch(window);
    }
    watch->add(moment);
    window->update();
}
