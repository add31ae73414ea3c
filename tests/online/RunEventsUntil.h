#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

// A bounded wait for tests: lets the event loop run until `done` or `milliseconds` have passed, and
// says whether `done` came true.
inline bool runEventsUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}
