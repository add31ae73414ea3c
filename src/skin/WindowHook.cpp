/*
 * Keeps, per owner, a table of hooked windows, each with a before list and an after list of
 * message numbers, and runs one message through them. subclass() claims an entry, addMsg() fills
 * its lists, and dispatch() asks wants() for each phase before calling the owner's zSubclass_Proc
 * around the window's own procedure. Entries are cleared in place rather than erased, so other
 * windows keep their table index.
 */
#include "skin/WindowHook.h"

#include <algorithm>

using namespace WindowMessages;

WindowHook::WindowHook(SubclassCallback& owner) : owner_(owner) {}

WindowHook::~WindowHook() {
    *alive_ = false;
}

WindowHook::Entry* WindowHook::find(const QObject* hWnd) {
    if (!hWnd) {
        return nullptr;
    }
    for (Entry& e : table_) {
        if (e.hWnd == hWnd) {
            return &e;
        }
    }
    return nullptr;
}

const WindowHook::Entry* WindowHook::find(const QObject* hWnd) const {
    return const_cast<WindowHook*>(this)->find(hWnd);
}

void WindowHook::subclass(QObject* hWnd) {
    if (!hWnd) {
        return;
    }
    auto freeEntry = std::find_if(table_.begin(), table_.end(), [](const Entry& e) { return !e.hWnd; });
    if (freeEntry == table_.end()) {
        table_.emplace_back();
        freeEntry = table_.end() - 1;
    }
    *freeEntry = Entry{};
    freeEntry->hWnd = hWnd;
}

void WindowHook::add(std::vector<qint32>& list, qint32& count, qint32 uMsg) {
    // Once a list stands for every message, later numbers are ignored and the count stays -1.
    if (count == ALL_MESSAGES) {
        return;
    }
    if (uMsg == ALL_MESSAGES) {
        count = ALL_MESSAGES;
        return;
    }
    if (std::find(list.begin(), list.end(), uMsg) != list.end()) {
        return;
    }
    // A zero slot is filled before the list grows; the count tallies the numbers added.
    auto hole = std::find(list.begin(), list.end(), 0);
    if (hole != list.end()) {
        *hole = uMsg;
    } else {
        list.push_back(uMsg);
    }
    ++count;
}

void WindowHook::addMsg(QObject* hWnd, qint32 uMsg, int phase) {
    Entry* e = find(hWnd);
    // Message 0 marks a hole in the lists, so it cannot be registered.
    if (!e || uMsg == 0) {
        return;
    }
    if (phase & MSG_BEFORE) {
        add(e->before, e->beforeCount, uMsg);
    }
    if (phase & MSG_AFTER) {
        add(e->after, e->afterCount, uMsg);
    }
}

void WindowHook::unSubclass(QObject* hWnd) {
    if (Entry* e = find(hWnd)) {
        *e = Entry{};
    }
}

void WindowHook::terminate(const std::function<void(QObject*)>& unhooked) {
    for (auto it = table_.rbegin(); it != table_.rend(); ++it) {
        if (QObject* hWnd = it->hWnd) {
            *it = Entry{};
            if (unhooked) {
                unhooked(hWnd);
            }
        }
    }
}

bool WindowHook::isHooked(const QObject* hWnd) const {
    return find(hWnd) != nullptr;
}

bool WindowHook::listed(const std::vector<qint32>& list, qint32 count, qint32 uMsg) {
    if (count == ALL_MESSAGES) {
        return true;
    }
    return count > 0 && uMsg != 0 && std::find(list.begin(), list.end(), uMsg) != list.end();
}

bool WindowHook::wants(const QObject* hWnd, qint32 uMsg, Phase phase) const {
    const Entry* e = find(hWnd);
    if (!e) {
        return false;
    }
    return ((phase & MSG_BEFORE) && listed(e->before, e->beforeCount, uMsg)) ||
           ((phase & MSG_AFTER) && listed(e->after, e->afterCount, uMsg));
}

QList<QObject*> WindowHook::hookedWindows() const {
    QList<QObject*> windows;
    for (const Entry& e : table_) {
        if (e.hWnd) {
            windows.append(e.hWnd);
        }
    }
    return windows;
}

int WindowHook::entryIndex(const QObject* hWnd) const {
    for (size_t i = 0; i < table_.size(); ++i) {
        if (hWnd && table_[i].hWnd == hWnd) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LPARAM WindowHook::dispatch(Message m, const Procedure& own) {
    // This local copy of the flag outlives the hook: the destructor sets it false, and after each
    // owner call a false flag ends dispatch without touching any member.
    const std::shared_ptr<bool> alive = alive_;
    LPARAM result = 0;
    bool handled = false;
    // The window is kept before the owner may change m.hWnd, so the after phase is looked up for
    // the window the message arrived for.
    QObject* const window = m.hWnd;
    if (wants(window, m.uMsg, MSG_BEFORE)) {
        owner_.zSubclass_Proc(true, handled, result, m.hWnd, m.uMsg, m.wParam, m.lParam);
        if (!*alive) {
            return result;
        }
        if (handled) {
            return result;
        }
    }
    // Changes the owner made to the message in the before phase reach the own procedure; with no
    // own procedure the result is 0.
    result = own ? own(m) : 0;
    if (!*alive) {
        return result;
    }
    if (wants(window, m.uMsg, MSG_AFTER)) {
        // The after phase gets the own procedure's result by reference and may replace it;
        // `handled` arrives false here.
        owner_.zSubclass_Proc(false, handled, result, m.hWnd, m.uMsg, m.wParam, m.lParam);
    }
    return result;
}
