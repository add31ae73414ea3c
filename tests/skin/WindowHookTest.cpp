/*
 * Tests WindowHook's dispatch, which calls an owner callback before and/or after the window's own
 * procedure, according to the messages listed for a subclassed window. The Recorder owner logs
 * each call as phase:message:lReturn and, as each test sets it up, marks the message handled,
 * rewrites its parameters, overrides the result, or runs an arbitrary action. Each test calls
 * subclass, then addMsg, then dispatch with a lambda standing for the window's own procedure. A
 * table of rows covers the combinations of phases, the handled flag and result overrides; separate
 * tests cover parameter rewriting, duplicate entries, unsubclassing with reuse of freed entries,
 * and the hook being destroyed from inside its own callback.
 */
#include "skin/WindowHook.h"

#include "support/NamedCase.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace WindowMessages;

namespace {

// Records every call and does what the row asks in the before phase.
class Recorder final : public SubclassCallback {
  public:
    // The message is logged before it is changed, so the log shows lReturn as it arrived: 0 in the
    // before phase, and the own procedure's result in the after phase.
    void zSubclass_Proc(bool bBefore, bool& bHandled, LPARAM& lReturn, QObject*& hWnd, qint32& uMsg,
                        WPARAM& wParam, LPARAM& lParam) override {
        log << QStringLiteral("%1:%2:%3").arg(bBefore ? "before" : "after").arg(uMsg).arg(lReturn);
        Q_UNUSED(hWnd);
        if (bBefore) {
            if (handle) {
                bHandled = true;
                lReturn = handledResult;
            }
            if (changeParam) {
                wParam = 99;
                lParam = 77;
            }
        } else if (afterResult) {
            lReturn = *afterResult;
        }
        // Runs last, after the changes above, so an action that destroys the hook happens once
        // this call's effects are in place.
        if (onCall) {
            onCall();
        }
    }
    QStringList log;
    bool handle = false;
    LPARAM handledResult = 0;
    bool changeParam = false;
    // Left empty, the after phase leaves the own procedure's result alone.
    std::optional<LPARAM> afterResult;
    std::function<void()> onCall;
};

// One dispatch of message 100; a phase of 0 means message 100 is not added on its own.
struct FlowRow {
    const char* name;
    int phase;      // phase of message 100
    bool allBefore; // before list = every message
    bool handle;    // before phase sets handled
    std::optional<LPARAM> afterResult;
    QStringList expectedLog;
    bool ownRuns;
    LPARAM expectedResult;
};
TEMBRISK_NAMED_CASE(FlowRow)

constexpr LPARAM kOwnResult = 42;

} // namespace

class DispatcherFlowTest : public ::testing::TestWithParam<FlowRow> {};

TEST_P(DispatcherFlowTest, RunsPhasesAroundTheWindowsOwnProcedure) {
    const FlowRow& row = GetParam();
    QObject window;
    Recorder owner;
    owner.handle = row.handle;
    owner.handledResult = 7;
    owner.afterResult = row.afterResult;
    WindowHook hook(owner);
    hook.subclass(&window);
    if (row.phase) {
        hook.addMsg(&window, 100, row.phase);
    }
    if (row.allBefore) {
        hook.addMsg(&window, WindowHook::ALL_MESSAGES, WindowHook::MSG_BEFORE);
    }
    bool ownRan = false;
    // wParam 1 and lParam 2 go in, and the own procedure returns kOwnResult, 42.
    const LPARAM result = hook.dispatch(Message{&window, 100, 1, 2}, [&](Message&) {
        ownRan = true;
        return kOwnResult;
    });
    EXPECT_EQ(owner.log, row.expectedLog);
    EXPECT_EQ(ownRan, row.ownRuns);
    EXPECT_EQ(result, row.expectedResult);
}

// In after_changes_result the log still shows 42, because Recorder logs before it overrides the
// result with 5. In handled_stops_everything the before phase returns 7 with handled set, so
// neither the own procedure nor the after phase runs.
INSTANTIATE_TEST_SUITE_P(
    Flows, DispatcherFlowTest,
    ::testing::Values(
        FlowRow{"not_listed", 0, false, false, {}, {}, true, kOwnResult},
        FlowRow{"before_only", WindowHook::MSG_BEFORE, false, false, {}, {"before:100:0"}, true, kOwnResult},
        FlowRow{"after_sees_own_result",
                WindowHook::MSG_AFTER,
                false,
                false,
                {},
                {"after:100:42"},
                true,
                kOwnResult},
        FlowRow{"after_changes_result",
                WindowHook::MSG_AFTER,
                false,
                false,
                LPARAM(5),
                {"after:100:42"},
                true,
                5},
        FlowRow{"both_phases",
                WindowHook::MSG_BEFORE_AND_AFTER,
                false,
                false,
                {},
                {"before:100:0", "after:100:42"},
                true,
                kOwnResult},
        FlowRow{"handled_stops_everything",
                WindowHook::MSG_BEFORE_AND_AFTER,
                false,
                true,
                {},
                {"before:100:0"},
                false,
                7},
        FlowRow{"every_message_before", 0, true, false, {}, {"before:100:0"}, true, kOwnResult}));

// Rewrites made in the before phase, 1 and 2 becoming 99 and 77, must reach the window's own
// procedure.
TEST(WindowHookTest, BeforePhaseChangesWhatTheWindowReceives) {
    QObject window;
    Recorder owner;
    owner.changeParam = true;
    WindowHook hook(owner);
    hook.subclass(&window);
    hook.addMsg(&window, 100, WindowHook::MSG_BEFORE);
    Message seen;
    hook.dispatch(Message{&window, 100, 1, 2}, [&](Message& m) {
        seen = m;
        return LPARAM(0);
    });
    EXPECT_EQ(seen.wParam, 99);
    EXPECT_EQ(seen.lParam, 77);
}

// The second addMsg must not add a second callback for the same message, and a window that was
// never subclassed gets no callback at all.
TEST(WindowHookTest, AddingTwiceListsOnceAndOtherWindowsAreUntouched) {
    QObject window;
    QObject other;
    Recorder owner;
    WindowHook hook(owner);
    hook.subclass(&window);
    hook.addMsg(&window, 100, WindowHook::MSG_BEFORE);
    hook.addMsg(&window, 100, WindowHook::MSG_BEFORE);
    hook.dispatch(Message{&window, 100, 0, 0}, [](Message&) { return LPARAM(0); });
    hook.dispatch(Message{&other, 100, 0, 0}, [](Message&) { return LPARAM(0); });
    EXPECT_EQ(owner.log, QStringList{"before:100:0"});
}

// After unSubclass, even the ALL_MESSAGES entry added earlier gives no callback: dispatch just
// returns the own procedure's 3.
TEST(WindowHookTest, UnSubclassPassesEverythingStraightThroughAndFreesTheEntry) {
    QObject a;
    QObject b;
    QObject c;
    Recorder owner;
    WindowHook hook(owner);
    hook.subclass(&a);
    hook.subclass(&b);
    hook.addMsg(&a, WindowHook::ALL_MESSAGES, WindowHook::MSG_BEFORE_AND_AFTER);
    hook.unSubclass(&a);
    hook.unSubclass(&a); // not in the table any more: nothing happens
    EXPECT_FALSE(hook.isHooked(&a));
    EXPECT_EQ(hook.dispatch(Message{&a, 100, 0, 0}, [](Message&) { return LPARAM(3); }), 3);
    EXPECT_TRUE(owner.log.isEmpty());

    hook.subclass(&c); // reuses the freed first entry
    // c takes the freed entry 0 while b keeps entry 1.
    EXPECT_EQ(hook.entryIndex(&c), 0);
    EXPECT_EQ(hook.entryIndex(&b), 1);

    QList<QObject*> order;
    hook.terminate([&](QObject* w) { order.append(w); });
    // terminate visits b before c even though c holds entry 0, so this order is not that of
    // entryIndex.
    EXPECT_EQ(order, (QList<QObject*>{&b, &c}));
    EXPECT_TRUE(hook.hookedWindows().isEmpty());
}

// The before phase destroys the hook; dispatch must then return at once, with no own procedure and
// no after phase, so only one call is logged.
TEST(WindowHookTest, OwnerMayDestroyTheHookFromItsCallback) {
    QObject window;
    Recorder owner;
    auto hook = std::make_unique<WindowHook>(owner);
    hook->subclass(&window);
    hook->addMsg(&window, 100, WindowHook::MSG_BEFORE_AND_AFTER);
    owner.onCall = [&] { hook.reset(); };
    bool ownRan = false;
    // The raw pointer keeps the call target after reset() empties the unique_ptr.
    WindowHook* raw = hook.get();
    raw->dispatch(Message{&window, 100, 0, 0}, [&](Message&) {
        ownRan = true;
        return LPARAM(0);
    });
    EXPECT_FALSE(ownRan);
    EXPECT_EQ(owner.log.size(), 1);
}
