#pragma once

#include <QTest>

#include <functional>

// A bounded wait for tests: lets the event loop run until `done` or `milliseconds` have passed, and
// says whether `done` came true.
inline bool runEventsUntil(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}
