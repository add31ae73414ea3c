#pragma once

#include "skin/SubclassCallback.h"
#include "skin/WindowMessages.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

// A per-owner table of hooked windows with a "before" and an "after" list of messages each, and the
// dispatcher that runs one message through them:
//   1. result 0, handled false;
//   2. before phase (message listed, or the list is "every message"): owner called with bBefore true;
//   3. handled → return the result;
//   4. the window's own procedure runs with the (possibly changed) message; result = its result;
//   5. after phase: owner called with bBefore false;
//   6. return the result.
// Where the window's own procedure lives is the caller's business (see WindowSubclass).
class WindowHook final {
  public:
    enum Phase { MSG_AFTER = 1, MSG_BEFORE = 2, MSG_BEFORE_AND_AFTER = 3 };
    static constexpr qint32 ALL_MESSAGES = -1;

    using Procedure = std::function<WindowMessages::LPARAM(WindowMessages::Message&)>;

    explicit WindowHook(SubclassCallback& owner);
    ~WindowHook();
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

    // A freed entry of the table is reused before the table grows.
    void subclass(QObject* hWnd);
    // Adds the message to the before list (phase bit 2) and/or the after list (bit 1); a message
    // already listed is not added again; ALL_MESSAGES makes that phase see every message.
    void addMsg(QObject* hWnd, qint32 uMsg, int phase);
    // Clears the window's entry; a window not in the table is ignored.
    void unSubclass(QObject* hWnd);
    // Unhooks every window, last entry first; `unhooked` is told each window as it goes.
    void terminate(const std::function<void(QObject*)>& unhooked = {});

    bool isHooked(const QObject* hWnd) const;
    bool wants(const QObject* hWnd, qint32 uMsg, Phase phase) const;
    // Hooked windows in table order (free entries left out).
    QList<QObject*> hookedWindows() const;
    // Index of the window's entry in the table, -1 when it has none.
    int entryIndex(const QObject* hWnd) const;

    // Runs one message through the flow above. A window that is not hooked goes straight to `own`.
    // The owner may destroy this hook from inside its callback; the dispatcher then stops.
    WindowMessages::LPARAM dispatch(WindowMessages::Message message, const Procedure& own);

  private:
    struct Entry {
        QObject* hWnd = nullptr; // nullptr = free entry
        qint32 afterCount = 0;   // -1 = every message
        qint32 beforeCount = 0;
        std::vector<qint32> after;  // 0 = hole
        std::vector<qint32> before; // 0 = hole
    };
    Entry* find(const QObject* hWnd);
    const Entry* find(const QObject* hWnd) const;
    static bool listed(const std::vector<qint32>& list, qint32 count, qint32 uMsg);
    static void add(std::vector<qint32>& list, qint32& count, qint32 uMsg);

    SubclassCallback& owner_;
    std::vector<Entry> table_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
