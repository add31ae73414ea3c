// The main window used with the keyboard alone, and what a screen reader reads of it.
#include "main_window/MainWindow.h"

#include "app/WindowContext.h"
#include "browse/Navigation.h"
#include "controls/FocusRing.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "main_window/DetailPanel.h"
#include "platform/MessageBoxes.h"
#include "skin/SkinnedFrameAccessible.h"
#include "support/FixtureCatalog.h"
#include "support/RecordingStatisticsBrowser.h"
#include "support/RecordingWebBrowser.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A catalog of 70 games in 12 categories and the main window on it, shown and active.
class KeyBox {
public:
    // Builds a 70-game, 12-category catalog on disk in a temporary folder and a shown main window
    // on it. The window is active before any key is sent, because every key goes to whatever has
    // the focus. The accessible frame is installed first, so the window's accessible interface
    // comes from it from the start.
    KeyBox() {
        SkinnedFrameAccessible::install(); // as the program does before its first window
        // Absolute and ending in a slash, the form the program's folder paths take.
        state.appPath = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
        FixtureCatalog::Make(file, FixtureCatalog::Generated(70, 12, 40));
        state.catalogConnection.open(file, FixtureCatalog::kPassword);
        state.skinName = QStringLiteral("默认");
        MainWindow::Services services;
        services.statistics = &statistics;
        services.messages = &messages;
        services.makeWebBrowser = [](QWidget*) { return std::make_unique<RecordingWebBrowser>(); };
        // Pointer moves the window asks for are dropped here, so they never reach the real cursor.
        services.setCursorPos = [](QPoint) {};
        // Lets a test close the window, as the caption-button test does, without ending the test
        // process.
        services.endProgramOnClose = false;
        window = std::make_unique<MainWindow>(windowContext(state), services);
        window->load();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        // The wait gives up after 2000 ms without failing on its own. If the window never becomes
        // active, the focus checks that follow are what report it.
        runEventsUntil([this] { return window->isActiveWindow(); }, 2000);
    }

    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Like a real key press: the focused widget gets it, or the window when nothing has the
        // focus yet.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    // What has the focus, by name: "nav0".."nav3", "search", "pick", "next", "categories", "tile7".
    QString focused() const {
        // Buttons and the search field are checked before the tiles. The names match what the test
        // cases spell out.
        QWidget* f = QApplication::focusWidget();
        for (int i = 0; i < 4; ++i) {
            if (f == window->navButton(i)) {
                return QStringLiteral("nav%1").arg(i);
            }
        }
        if (f == window->searchField()) {
            return QStringLiteral("search");
        }
        if (f == window->pickForMeButton()) {
            return QStringLiteral("pick");
        }
        if (f == window->nextBatchButton()) {
            return QStringLiteral("next");
        }
        for (int i = 0; i < window->tileCount(); ++i) {
            if (f == window->tileAt(i)) {
                return QStringLiteral("tile%1").arg(i);
            }
        }
        // Any other focus is named by its class, or "none", so that a failure message shows where
        // the focus went.
        return f ? QString::fromLatin1(f->metaObject()->className()) : QStringLiteral("none");
    }
    // The view the navigation is showing now: its kind and, for all games, the first game's id.
    const BrowseView& view() const { return window->navigation().view(); }

    // Members are destroyed in reverse order, so the window goes before the statistics and message
    // services it was handed, and the folder with the catalog goes last.
    TempFolder dir;
    AppState state;
    RecordingStatisticsBrowser statistics;
    ScriptedMessageBoxes messages;
    std::unique_ptr<MainWindow> window;
};

TEST(Keyboard, TabVisitsTheControlsInOrderAndTheGridAsOneStop) {
    // A single box serves both cases: the home case runs first, and the all-games case then opens
    // its view from home with Alt+3.
    KeyBox box;
    struct Case {
        const char* view;
        std::function<void()> open;
        QStringList order;
    };
    const std::vector<Case> cases = {
        {"home", [] {}, {"nav0", "nav1", "nav2", "nav3", "tile0"}},
        {"all games",
         [&box] { box.key(Qt::Key_3, Qt::AltModifier); },
         {"nav0", "nav1", "nav2", "nav3", "search", "pick", "next", "tile0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        c.open();
        // Each walk starts on the grid. From there, as many Tabs as the case names take the focus
        // round once and back to the grid.
        box.window->tileAt(0)->setFocus(Qt::OtherFocusReason); // the grid's stop: Tab goes round
        QStringList forward;
        for (int i = 0; i < c.order.size(); ++i) {
            box.key(Qt::Key_Tab);
            forward << box.focused();
        }
        EXPECT_EQ(forward, c.order);
        // Shift+Tab walks back the same way.
        QStringList backward;
        // Starting again from tile0, Shift+Tab visits the stops in reverse, and prepending puts
        // them back in forward order. For home, the walk reads nav3, nav2, nav1, nav0, tile0,
        // which gives tile0, nav0..nav3.
        for (int i = 0; i < c.order.size(); ++i) {
            box.key(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(box.focused());
        }
        QStringList expectedBack = c.order;
        // That is the forward order with the grid moved to the front: the first Shift+Tab leaves
        // the grid, and the last one returns to it.
        expectedBack.move(expectedBack.size() - 1, 0); // from the grid back round to it
        EXPECT_EQ(backward, expectedBack);
        // The focus came from keys, so the ring stays shown.
        EXPECT_TRUE(box.window->focusRing()->isVisible());
    }
}

// Each key from a given focus in the all-games view (8 columns, 32 tiles a page).
TEST(Keyboard, KeysMoveThroughTheGridAndOpenWhatTheyName) {
    // The expected values follow from 8 columns and 32 tiles to a page. Down from tile2 lands on
    // tile10 (2 + 8), and End lands on tile31. A new page starts at id 33, because the first page
    // holds ids 1..32.
    struct Case {
        const char* what;
        QString from;
        int key;
        Qt::KeyboardModifiers mods;
        QString focus;         // afterwards
        BrowseView::Kind view; // afterwards
        qint32 firstId;        // afterwards, all games
    };
    const Case cases[] = {
        {"right", "tile0", Qt::Key_Right, {}, "tile1", BrowseView::Kind::AllGames, 1},
        {"left at the start stays", "tile0", Qt::Key_Left, {}, "tile0", BrowseView::Kind::AllGames, 1},
        {"down a row", "tile2", Qt::Key_Down, {}, "tile10", BrowseView::Kind::AllGames, 1},
        {"up a row", "tile10", Qt::Key_Up, {}, "tile2", BrowseView::Kind::AllGames, 1},
        {"up from the first row", "tile2", Qt::Key_Up, {}, "nav0", BrowseView::Kind::AllGames, 1},
        {"end", "tile3", Qt::Key_End, {}, "tile31", BrowseView::Kind::AllGames, 1},
        {"home", "tile9", Qt::Key_Home, {}, "tile0", BrowseView::Kind::AllGames, 1},
        {"right past the last: next page",
         "tile31",
         Qt::Key_Right,
         {},
         "tile0",
         BrowseView::Kind::AllGames,
         33},
        {"Alt+4: categories", "tile5", Qt::Key_4, Qt::AltModifier, "tile0", BrowseView::Kind::Categories, 1},
        {"Alt+1: home", "tile5", Qt::Key_1, Qt::AltModifier, "tile0", BrowseView::Kind::Home, 1},
        {"Ctrl+F: search", "tile5", Qt::Key_F, Qt::ControlModifier, "search", BrowseView::Kind::AllGames, 1},
        {"slash: search", "tile5", Qt::Key_Slash, {}, "search", BrowseView::Kind::AllGames, 1},
        {"backspace: home", "tile5", Qt::Key_Backspace, {}, "tile0", BrowseView::Kind::Home, 1},
        {"enter on next", "next", Qt::Key_Return, {}, "tile0", BrowseView::Kind::AllGames, 33},
        {"right among the buttons", "nav1", Qt::Key_Right, {}, "nav2", BrowseView::Kind::AllGames, 1},
        {"down into the grid", "nav1", Qt::Key_Down, {}, "tile0", BrowseView::Kind::AllGames, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in a new window, so no case starts from where the one before it left the
        // focus or the view.
        KeyBox box;
        box.key(Qt::Key_3, Qt::AltModifier);
        ASSERT_EQ(box.focused(), "tile0");
        // The starting widget is taken from its name: "nav1".mid(3) gives 1, and "tile10".mid(4)
        // gives 10.
        QWidget* from = c.from == "next" ? static_cast<QWidget*>(box.window->nextBatchButton())
                        : c.from.startsWith("nav")
                            ? static_cast<QWidget*>(box.window->navButton(c.from.mid(3).toInt()))
                            : static_cast<QWidget*>(box.window->tileAt(c.from.mid(4).toInt()));
        // A keyboard reason, as Tab would give, so the start counts as keyboard focus rather than
        // a click.
        from->setFocus(Qt::TabFocusReason);
        box.key(c.key, c.mods);
        EXPECT_EQ(box.focused(), c.focus);
        EXPECT_EQ(box.view().kind, c.view);
        // firstId only means something in the all-games view.
        if (c.view == BrowseView::Kind::AllGames) {
            EXPECT_EQ(box.view().firstId, c.firstId);
        }
    }
}

TEST(Keyboard, EnterOpensACategoryAndBackspaceReturnsToTheCategories) {
    KeyBox box;
    box.key(Qt::Key_4, Qt::AltModifier);
    box.window->tileAt(3)->setFocus(Qt::TabFocusReason); // the first category after the three lists
    // Enter opens that category as a filtered list, with the focus on its first tile.
    box.key(Qt::Key_Return);
    EXPECT_EQ(box.view().kind, BrowseView::Kind::Filtered);
    EXPECT_EQ(box.focused(), "tile0");
    box.key(Qt::Key_Backspace);
    EXPECT_EQ(box.view().kind, BrowseView::Kind::Categories);
}

TEST(Keyboard, SearchFieldKeepsItsKeysAndEnterGoesToTheResults) {
    KeyBox box;
    box.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(box.focused(), "search");
    // The slash goes into the field as text, not as the search shortcut, so the field ends up
    // holding "1/".
    QTest::keyClicks(box.window->searchField(), QStringLiteral("1/"));
    box.key(Qt::Key_Backspace); // edits the text, does not go back
    EXPECT_EQ(box.window->searchField()->text(), "1");
    // Enter moves the focus from the field to the first result.
    box.key(Qt::Key_Return);
    EXPECT_TRUE(box.view().isSearch());
    EXPECT_EQ(box.focused(), "tile0");
    // Going back from the results also empties the field.
    box.key(Qt::Key_Backspace); // from the results back to all games
    EXPECT_EQ(box.view().kind, BrowseView::Kind::AllGames);
    EXPECT_TRUE(box.window->searchField()->text().isEmpty());
}

// The results are laid out while the player pauses in typing; the field keeps the keys that follow.
TEST(Keyboard, TheSearchFieldKeepsTheFocusWhenTheResultsShow) {
    KeyBox box;
    box.key(Qt::Key_Slash);
    QTest::keyClicks(box.window->searchField(), QStringLiteral("1"));
    // The results appear after a pause in typing, not on the key itself, so the test waits up to
    // 3000 ms for them.
    runEventsUntil([&box] { return box.view().isSearch(); }, 3000);
    ASSERT_TRUE(box.view().isSearch());
    EXPECT_EQ(box.focused(), "search");
    EXPECT_TRUE(box.window->focusRing()->isVisible());
}

TEST(Keyboard, FocusedGameShowsItsDetailsAndItsMenu) {
    KeyBox box;
    box.key(Qt::Key_3, Qt::AltModifier);
    box.key(Qt::Key_Right);
    EXPECT_TRUE(box.window->detailPanelVisible());
    // The first of the detail texts is the name of the game on tile 1, the tile that has the focus
    // after Right.
    EXPECT_EQ(box.window->detailTexts().value(0), box.window->navigation().entryOfTile(1)->name);
    const QRect ring = box.window->focusRing()->geometry();
    // Tiles are 92 x 92 window pixels, and the ring's geometry is compared in the window's
    // coordinates.
    const QRect tile(box.window->tileAt(1)->mapTo(box.window.get(), QPoint(0, 0)), QSize(92, 92));
    EXPECT_TRUE(ring.contains(tile)) << "the ring surrounds the focused tile";
    // The Menu key and Shift+F10 both open the tile menu. It is closed after each key, so the
    // second key starts with no menu shown.
    for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                    std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        box.key(key, mods);
        ASSERT_NE(box.window->tileMenu(), nullptr);
        EXPECT_TRUE(box.window->tileMenu()->isVisible());
        box.window->tileMenu()->close();
    }
}

TEST(Keyboard, APointerFocusShowsNoRing) {
    KeyBox box;
    box.key(Qt::Key_3, Qt::AltModifier);
    ASSERT_TRUE(box.window->focusRing()->isVisible());
    // A click in the middle of the 92-pixel tile moves the focus by pointer, which hides the ring.
    QTest::mouseClick(box.window->tileAt(4), Qt::LeftButton, {}, QPoint(46, 46));
    EXPECT_FALSE(box.window->focusRing()->isVisible());
}

// ---- what a screen reader reads -----------------------------------------------------------------

struct FocusRecord {
    QObject* object;
    QAccessible::Event type;
};
// Global, because the accessibility update handler is a plain function pointer, and a lambda
// without captures cannot hold state of its own.
std::vector<FocusRecord> events;

TEST(ScreenReader, ControlsHaveNamesAndRoles) {
    KeyBox box;
    box.key(Qt::Key_3, Qt::AltModifier);
    struct Case {
        const char* what;
        QObject* object;
        QAccessible::Role role;
        QString name;
    };
    // The first tile's entry is copied now, while the all-games view shows it, so later view
    // changes cannot alter it.
    const PageEntry first = *box.window->navigation().entryOfTile(0);
    const Case cases[] = {
        {"game tile", box.window->tileAt(0), QAccessible::ListItem, first.name},
        {"navigation button", box.window->navButton(2), QAccessible::PushButton, Navigation::kHints[2]},
        {"帮我选", box.window->pickForMeButton(), QAccessible::PushButton, QStringLiteral("帮我选")},
        {"换一批", box.window->nextBatchButton(), QAccessible::PushButton, QStringLiteral("换一批")},
        {"search field", box.window->searchField(), QAccessible::EditableText, QStringLiteral("搜索游戏")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.object);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
    }
    // A game tile's category joins it when it is reached.
    box.window->tileAt(0)->setFocus(Qt::OtherFocusReason);
    // Right and then Left bring the focus back to tile0 by keys, and reaching a tile this way is
    // what adds its category.
    box.key(Qt::Key_Right);
    box.key(Qt::Key_Left);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(box.window->tileAt(0))
                     ->text(QAccessible::Description)
                     .isEmpty());
    // The detail panel, open for the reached game, is a group named after it.
    QAccessibleInterface* panel =
        QAccessible::queryAccessibleInterface(box.window->findChild<DetailPanel*>());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->role(), QAccessible::Grouping);
    EXPECT_EQ(panel->text(QAccessible::Name), first.name);
    // Category tiles are buttons.
    box.key(Qt::Key_4, Qt::AltModifier);
    // In the categories view, a tile is a button rather than a list item.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box.window->tileAt(2))->role(), QAccessible::PushButton);
    // The breadcrumb reads its whole text, however short the row shows it.
    QLabel* crumb = nullptr;
    // The breadcrumb is found by its accessible name. If several labels carry that name, the last
    // one wins.
    for (QLabel* label : box.window->findChildren<QLabel*>()) {
        if (label->accessibleName() == QStringLiteral("位置")) {
            crumb = label;
        }
    }
    ASSERT_NE(crumb, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(crumb)->text(QAccessible::Description),
              box.window->listCaption());
}

TEST(ScreenReader, CaptionButtonsAreNamedButtonsThatPress) {
    KeyBox box;
    // The accessible frame reports the caption buttons as direct children of the window, each with
    // the Button role.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box.window.get());
    ASSERT_NE(window, nullptr);
    QStringList names;
    QAccessibleInterface* close = nullptr;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child && child->role() == QAccessible::Button) {
            names << child->text(QAccessible::Name);
            if (child->text(QAccessible::Name) == QStringLiteral("关闭")) {
                close = child;
            }
        }
    }
    EXPECT_TRUE(names.contains(QStringLiteral("关闭")));
    EXPECT_TRUE(names.contains(QStringLiteral("最小化")));
    ASSERT_NE(close, nullptr);
    // Hit testing at the button's centre must return the same child, so that a screen reader's
    // pointer reaches the same button.
    EXPECT_EQ(window->childAt(close->rect().center().x(), close->rect().center().y()), close);
    ASSERT_NE(close->actionInterface(), nullptr);
    // Pressing through the accessibility action closes the window, exactly as a click would.
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(box.window->isVisible());
}

// What a screen reader asks when told the focus moved: the focused tile, as focused.
TEST(ScreenReader, TheFocusedTileIsTheWindowsFocusChild) {
    KeyBox box;
    box.key(Qt::Key_3, Qt::AltModifier);
    box.key(Qt::Key_Right);
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(box.window->tileAt(1));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->state().focused);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box.window.get());
    QAccessibleInterface* focus = window->focusChild();
    // The chain is followed down to the deepest focus child, and the loop stops where an interface
    // names itself as its own focus child.
    while (focus && focus->focusChild() && focus->focusChild() != focus) {
        focus = focus->focusChild();
    }
    EXPECT_EQ(focus, tile);
}

// The announcement itself goes through the platform's bridge (AT-SPI), absent without an accessibility
// bus; with-atspi-bus.sh provides one and says so, and then the bridge must come up.
TEST(ScreenReader, FocusChangesAreAnnounced) {
    KeyBox box;
    events.clear();
    // The test waits 5000 ms for the bridge when a bus was promised, and only 500 ms otherwise
    // before skipping.
    const bool busPromised = qEnvironmentVariableIsSet("TEMBRISK_ATSPI_BUS");
    if (!runEventsUntil([] { return QAccessible::isActive(); }, busPromised ? 5000 : 500)) {
        if (busPromised) {
            FAIL() << "the accessibility bus is up but Qt's bridge did not connect to it";
        }
        GTEST_SKIP() << "no accessibility bus (a11y_screen_reader_x runs this on a private one)";
    }
    // Only focus events are kept. The handler that was installed before is returned, so it can be
    // put back.
    const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
        if (e->type() == QAccessible::Focus) {
            events.push_back({e->object(), e->type()});
        }
    });
    // The previous handler is restored on every exit, including a failed ASSERT part-way through.
    const auto restore = qScopeGuard([previous] { QAccessible::installUpdateHandler(previous); });
    struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        QObject* announced;
    };
    // Alt+3 leaves the focus on the first tile, which had it already, now showing another game.
    const Step steps[] = {
        {"Alt+3", Qt::Key_3, Qt::AltModifier, box.window->tileAt(0)},
        {"Right", Qt::Key_Right, Qt::NoModifier, box.window->tileAt(1)},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, box.window->navButton(0)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        events.clear();
        box.key(step.key, step.mods);
        ASSERT_FALSE(events.empty());
        // One key can raise several focus events, and the last of them is the one checked.
        EXPECT_EQ(events.back().object, step.announced);
    }
}

} // namespace
