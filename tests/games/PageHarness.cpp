/*
 * Drives a shown web view for the tests: it loads a page, runs scripts, polls conditions, sends
 * mouse input to the widget Chromium draws into, and grabs frames. The free functions then count
 * pixels of a colour in those frames. Every wait spins a local event loop, so the page keeps
 * loading, running timers and painting while the test waits. Eval is the base of WaitFor and
 * RectOf. ClickAt and Drag pause between events so the page sees each step separately.
 */
#include "PageHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <cstdlib>
#include <memory>

PageHarness::PageHarness(QSize size) {
    QWebEngineSettings* s = view_.settings();
    // Lets a page opened from a local file load movies from other files and from a web server.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view_.resize(size);
    view_.show();
}

bool PageHarness::load(const QUrl& url, int timeoutMs) {
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    auto connection = QObject::connect(&view_, &QWebEngineView::loadFinished, &loop, [&](bool success) {
        finished = true;
        ok = success;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    view_.load(url);
    // If loadFinished fired during view_.load, the flag is already set and the loop must not
    // start.
    if (!finished) {
        loop.exec();
    }
    // A later load of the same view must not reach these locals.
    QObject::disconnect(connection);
    return finished && ok;
}

QVariant PageHarness::Eval(const QString& script, int timeoutMs) {
    // The callback may arrive after a timeout; it must not touch a loop that is gone.
    auto result = std::make_shared<QVariant>();
    // Shared so that a callback arriving after the timeout still writes to live storage. On
    // timeout Eval returns an empty QVariant, which reads as false or zero.
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    view_.page()->runJavaScript(script, [result, done, guard](const QVariant& v) {
        *result = v;
        *done = true;
        if (guard) {
            guard->quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!*done) {
        loop.exec();
    }
    return *result;
}

bool PageHarness::WaitFor(const QString& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    const QString probe =
        QStringLiteral("(function(){try{return !!(%1);}catch(e){return false;}})()").arg(condition);
    // Each probe may take up to 5 s, so a failing wait can run that much past timeoutMs.
    while (clock.elapsed() < timeoutMs) {
        if (Eval(probe, 5000).toBool()) {
            return true;
        }
        Settle(100);
    }
    return false;
}

void PageHarness::Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QImage PageHarness::Grab() {
    return view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect PageHarness::RectOf(const QString& selector) {
    const QString script =
        QStringLiteral("(function(){const e=document.querySelector(%1);if(!e)return null;"
                       "const r=e.getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
            .arg(QStringLiteral("'%1'").arg(selector));
    const QVariantList box = Eval(script).toList();
    if (box.size() != 4) {
        return {};
    }
    return QRect(qRound(box[0].toDouble()), qRound(box[1].toDouble()), qRound(box[2].toDouble()),
                 qRound(box[3].toDouble()));
}

void PageHarness::ClickAt(QPoint point, Qt::MouseButton button) {
    // Chromium takes input through the view's focus proxy, the widget it really renders into.
    QWidget* target = view_.focusProxy() ? view_.focusProxy() : &view_;
    const QPointF local(point);
    const QPointF global(target->mapToGlobal(point));
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    Settle(30);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    Settle(30);
    // Buttons held is NoButton because it is the state after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    Settle(30);
}

void PageHarness::Drag(QPoint from, QPoint to) {
    QWidget* target = view_.focusProxy() ? view_.focusProxy() : &view_;
    auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Settle(30);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Settle(30);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Example: from (100,100) to (220,160), step 6 gives (100,100) + (120,60)*6/12 =
        // (160,130).
        send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        Settle(20);
    }
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Settle(30);
}

double FeltShare(const QImage& image, const QRect& area) {
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) {
        return 0.0;
    }
    long felt = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Counts green-dominant pixels. For example, (40,120,60) counts: 120 > 70 and 120 >
            // 70.
            if (qGreen(p) > qRed(p) + 30 && qGreen(p) > qBlue(p) + 10) {
                ++felt;
            }
        }
    }
    return double(felt) / (double(r.width()) * r.height());
}

int InkPixels(const QImage& image, const QRect& area, QRgb colour) {
    const QRect r = area.intersected(image.rect());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Manhattan distance over the three channels. Against (255,226,138), the pixel
            // (240,220,130) is 15+6+8 = 29, so it counts.
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <
                60) {
                ++ink;
            }
        }
    }
    return ink;
}

int ChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        // Frames of different sizes count as wholly changed.
        return a.width() * a.height();
    }
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                60) {
                ++changed;
            }
        }
    }
    return changed;
}
