/*
 * Drives a GameTile through its public calls and synthetic mouse and focus events, then checks the
 * composed picture pixel by pixel against the flat colours TileFolder writes. EventLog turns each
 * signal into a name, so a test can compare both which events came and their order, and Send
 * builds mouse events with the buttons Qt would report as held. Table cases cover where each kind
 * of content finds its picture and which state picture wins. The remaining tests cover the hover
 * poll, which reads the pointer through setCursorSource and ends a hover by raising left.
 */
#include "controls/GameTile.h"

#include "imaging/IconFixtures.h"
#include "platform/AppFolder.h"
#include "support/NamedCase.h"
#include "tile/TileFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every event of a tile in the order it was raised.
class EventLog {
public:
    explicit EventLog(GameTile& tile) {
        // Names are appended as the signals are emitted, so comparing the list checks the sequence
        // as well as the set.
        QObject::connect(&tile, &GameTile::clicked, [this] { names << "Click"; });
        QObject::connect(&tile, &GameTile::doubleClicked, [this] { names << "DblClick"; });
        QObject::connect(&tile, &GameTile::pressed, [this] { names << "MouseDown"; });
        QObject::connect(&tile, &GameTile::hovered, [this] { names << "MouseMove"; });
        QObject::connect(&tile, &GameTile::released, [this] { names << "MouseUp"; });
        QObject::connect(&tile, &GameTile::left, [this] { names << "MouseOut"; });
        QObject::connect(&tile, &GameTile::pictureChanged, [this] { names << "BitmapChanged"; });
    }
    // Returns the names so far and empties the log, so each check sees only what the steps since
    // the previous Take raised.
    QStringList Take() { return std::exchange(names, {}); }
    QStringList names;
};

// A press or double click reports the button as held, while a release or move reports none held,
// and a move also carries NoButton as its cause. For example, Send(tile, MouseButtonRelease, p,
// Qt::RightButton) gives the button RightButton with NoButton held.
void Send(GameTile& tile, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, at, tile.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      modifiers);
    QCoreApplication::sendEvent(&tile, &event);
}

// Reads the picture the tile composed rather than the screen, so the tile needs no show or paint.
QRgb at(const GameTile& tile, int x, int y) {
    return tile.composedPicture().pixel(x, y);
}

class TileTest : public ::testing::Test, public TileFolder {};

TEST_F(TileTest, StartDrawsThePlaceholderAndTheCompositionKeepsItsStartSize) {
    auto tile = Tile(QSize(92, 92));
    ASSERT_EQ(tile->composedPicture().size(), QSize(92, 92));
    // Before setContent the tile is a button without a picture: nothing but a transparent caption.
    EXPECT_EQ(at(*tile, 40, 30), 0u);
    // Grid content with no picture and no link leaves slot 0 empty, so the placeholder fills (22,
    // 10, 48, 48) and (40, 30) lands in it.
    tile->setContent(grid("纸牌"));
    EXPECT_EQ(at(*tile, 40, 30), kPlaceholder);
    // (2, 2) lies outside every layer a normal, unfocused tile draws, so it stays transparent.
    EXPECT_EQ(at(*tile, 2, 2), 0u);
    // Resizing to 184 × 46 and recomposing still gives 92 × 92: the composition keeps the start
    // size.
    tile->resize(184, 46);
    tile->recompose();
    EXPECT_EQ(tile->composedPicture().size(), QSize(92, 92));
}

struct ContentRow {
    const char* name;
    const char* caption;
    const char* link;    // "$" is the temp folder
    const char* picture; // "$" is the temp folder
    bool hasPicture;
    QRgb pixel; // a pixel of slot 0 when it has a picture
};
TEMBRISK_NAMED_CASE(ContentRow)

class ContentCases : public TileTest, public ::testing::WithParamInterface<ContentRow> {};

TEST_P(ContentCases, ChoosesThePictureOfEachKind) {
    const ContentRow& row = GetParam();
    using namespace IconFixtures;
    QImage iconImage(48, 48, QImage::Format_ARGB32);
    iconImage.fill(qRgba(0, 160, 0, 255));
    // The program carries one 48 × 48 green icon and the shortcut points at it, so the shortcut
    // and program rows can both expect that green.
    const QString exe = folder.write("Games/Cards.exe", BuildPe({{Dib32(iconImage)}}).bytes);
    folder.write("Desk/纸牌.lnk", BuildLnk(exe, QString(), 0));
    // Pictures chosen by extension live under Item/ext with lower-case names; moer1.png is the
    // file the local-picture rows expect.
    picture("Resources/Item/ext/swf.png", 0xFF804000u);
    picture("Resources/Item/moer1.png", 0xFF112233u);
    auto tile = Tile();
    // Replaces every "$" with the temp folder, so "$/Desk/纸牌.lnk" names the shortcut written
    // above.
    const auto expand = [&](const char* text) { return QString::fromUtf8(text).replace("$", folder.path()); };
    tile->setContent(grid(QString::fromUtf8(row.caption), expand(row.link), expand(row.picture)));

    EXPECT_EQ(tile->caption(), QString::fromUtf8(row.caption));
    EXPECT_EQ(tile->link(), expand(row.link));
    // ASSERT ends the row when slot 0 is of the wrong kind, so the pixel checks below only run for
    // the expected case.
    ASSERT_EQ(tile->pictureSlot(0).hasPicture(), row.hasPicture);
    if (row.hasPicture) {
        // (20, 20) lies inside every source image used here: the 40 × 40 flat pictures and the 48
        // × 48 icon.
        EXPECT_EQ(tile->pictureSlot(0).image.pixel(20, 20), row.pixel);
        // The small icon layer draws slot 0 at (25, 12, 43, 44).
        EXPECT_EQ(at(*tile, 46, 34), row.pixel);
    } else {
        EXPECT_EQ(at(*tile, 46, 34), kPlaceholder);
    }
    // Choosing a picture must only read: no row may leave a Resources/img folder under the program
    // folder.
    EXPECT_FALSE(QDir(AppFolder::resolve(resources.appPath, "Resources/img")).exists()) << "a tile makes no folders";
}

// The backslash and upper-case rows must find the same moer1.png as the plain path, the .SWF row
// must find swf.png, and the last row's link, with its ".." parts, must find no picture at all.
INSTANTIATE_TEST_SUITE_P(
    table, ContentCases,
    ::testing::Values(
        // A picture on its way: the placeholder, and no icon from the link in its place.
        ContentRow{"web_picture_waits_with_the_placeholder", "牌", "http://host/games/g.swf", "http://host/p/x.png",
                   false, 0},
        ContentRow{"local_picture_under_resources", "换一批", "", R"(Item\MOER1.png)", true, 0xFF112233u},
        ContentRow{"local_picture_absolute", "换一批", "", "$/box/Resources/Item/moer1.png", true, 0xFF112233u},
        ContentRow{"local_picture_missing", "换一批", "", "Item/none.png", false, 0},
        ContentRow{"shortcut_icon", "纸牌", R"($\Desk\纸牌.lnk)", "", true, qRgba(0, 160, 0, 255)},
        ContentRow{"shortcut_icon_linux_separators", "纸牌", "$/Desk/纸牌.lnk", "", true, qRgba(0, 160, 0, 255)},
        ContentRow{"program_icon", "纸牌", "$/Games/Cards.exe", "", true, qRgba(0, 160, 0, 255)},
        ContentRow{"extension_picture_lower_case", "游戏", "http://host/games/g.SWF", "", true, 0xFF804000u},
        ContentRow{"extension_without_picture", "游戏", "http://host/games/g.unity3d", "", false, 0},
        ContentRow{"extension_with_slashes_reads_no_other_folder", "游戏", "http://host.com/../../swf", "", false, 0}));

TEST_F(TileTest, NewContentReplacesAllFourSlotsAndTheCaption) {
    picture("Resources/Item/a.png", 0xFF010101u);
    picture("Resources/Item/b.png", 0xFF020202u);
    picture("Resources/Item/c.png", 0xFF030303u);
    picture("Resources/Item/d.png", 0xFF040404u);
    // With button content, the four pictures fill slots 0 to 3 in the order picture, focus, down,
    // over.
    auto tile = Tile(QSize(85, 40));
    tile->setContent(button("帮我选", "Item/a.png", "Item/b.png", "Item/c.png", "Item/d.png"));
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_TRUE(tile->pictureSlot(slot).hasPicture()) << slot;
        // The expected colour is built in 32 bits. For slot 2, 3 × 0xFF010101 is 0x2FD030303,
        // which is kept as 0xFD030303, and the OR sets alpha to give 0xFF030303, the colour of
        // c.png.
        EXPECT_EQ(tile->pictureSlot(slot).image.pixel(0, 0), 0xFF010101u * quint32(slot + 1) | 0xFF000000u);
    }
    // Content can fill only four slots, so slot 4 reports no picture.
    EXPECT_FALSE(tile->pictureSlot(4).hasPicture());
    // New content without pictures clears all four slots, not only the slots it names.
    tile->setContent(grid(""));
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(tile->pictureSlot(slot).hasPicture()) << slot;
    }
    // An empty caption is a blank picture: nothing is drawn where it would be.
    EXPECT_EQ(tile->captionPicture().size(), QSize(90, 20));
    EXPECT_EQ(tile->captionPicture().pixel(45, 10), 0u);
}

struct StateRow {
    const char* name;
    bool itemStyle; // grid tile (true) or button (false)
    bool pressed;
    bool hovered;
    bool focused;
    QRgb corner; // pixel at (2, 2)
};
TEMBRISK_NAMED_CASE(StateRow)

class StatePictures : public TileTest, public ::testing::WithParamInterface<StateRow> {};

TEST_P(StatePictures, OneStatePictureWins) {
    const StateRow& row = GetParam();
    // Both pictures are 85 × 40, the button's size, so a stretched slot covers (2, 2); the grid
    // rows use the fixture's item_* state pictures instead.
    picture("Resources/Item/moer1.png", 0xFF400000u, 85, 40);
    picture("Resources/Item/moer.png", 0xFF004000u, 85, 40);
    auto tile = Tile(row.itemStyle ? QSize(92, 92) : QSize(85, 40));
    tile->setContent(grid("x"));
    if (!row.itemStyle) {
        // Button rows replace the grid content, with moer1 in slot 0 and moer in slot 1.
        tile->setContent(button("x", "Item/moer1.png", "Item/moer.png"));
    }
    if (row.focused) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(tile.get(), &in);
    }
    if (row.hovered) {
        // The cursor source points far outside, but no pollHover call or event loop runs here, so
        // the hover set by the move below stays.
        tile->setCursorSource([] { return QPoint(-1000, -1000); });
        Send(*tile, QEvent::MouseMove, QPointF(5, 5));
    }
    if (row.pressed) {
        Send(*tile, QEvent::MouseButtonPress, QPointF(5, 5));
    }
    // These checks pin the state itself, so a wrong corner can be told apart from a state that was
    // never set.
    EXPECT_EQ(tile->isHovered(), row.hovered);
    EXPECT_EQ(tile->isPressed(), row.pressed);
    EXPECT_EQ(tile->focused(), row.focused);
    EXPECT_EQ(at(*tile, 2, 2), row.corner);
}

// In a grid, pressed wins over hovered and hovered wins over focused. A button shows slot 1 (moer,
// 0xFF004000) only when hovered and not pressed, and slot 0 (0xFF400000) otherwise, focus
// included.
INSTANTIATE_TEST_SUITE_P(
    table, StatePictures,
    ::testing::Values(StateRow{"grid_normal", true, false, false, false, 0u},
                      StateRow{"grid_pressed", true, true, false, false, TileFolder::kDown},
                      StateRow{"grid_hovered", true, false, true, false, TileFolder::kOver},
                      StateRow{"grid_focused", true, false, false, true, TileFolder::kFocus},
                      StateRow{"grid_hovered_and_pressed", true, true, true, false, TileFolder::kDown},
                      StateRow{"grid_focused_and_hovered", true, false, true, true, TileFolder::kOver},
                      StateRow{"button_normal", false, false, false, false, 0xFF400000u},
                      StateRow{"button_hovered", false, false, true, false, 0xFF004000u},
                      StateRow{"button_hovered_and_pressed", false, true, true, false, 0xFF400000u},
                      StateRow{"button_focused", false, false, false, true, 0xFF400000u}));

TEST_F(TileTest, LargePictureStyleComesWithTheContent) {
    picture("Resources/Item/p.png", 0xFF00AA00u);
    auto tile = Tile();
    tile->setContent(grid("x", "", "Item/p.png"));
    // Small style: slot 0 at (25, 12, 43, 44), so (20, 30) is outside it and inside no frame.
    EXPECT_NE(at(*tile, 20, 30), 0xFF00AA00u);
    // The fourth argument asks for the large layout, so the same picture moves and grows.
    tile->setContent(grid("x", "", "Item/p.png", true));
    // Large style: slot 0 at (17, 7, 60, 62).
    EXPECT_EQ(at(*tile, 20, 30), 0xFF00AA00u);
}

TEST_F(TileTest, WithoutACaptionFontCaptionsStayTransparent) {
    auto withFont = Tile();
    withFont->setContent(grid("纸牌接龙"));
    // Any pixel of the 90 × 20 caption picture with non-zero alpha counts as drawn text.
    bool ink = false;
    for (int x = 0; x < 90 && !ink; ++x) {
        for (int y = 0; y < 20 && !ink; ++y) {
            ink = qAlpha(withFont->captionPicture().pixel(x, y)) != 0;
        }
    }
    EXPECT_TRUE(ink);

    // With an empty font family every caption pixel must stay 0, yet the placeholder is still
    // drawn, so only the caption layer is skipped.
    resources.captionFontFamily.clear();
    auto without = Tile();
    without->setContent(grid("纸牌接龙"));
    for (int x = 0; x < 90; ++x) {
        for (int y = 0; y < 20; ++y) {
            ASSERT_EQ(without->captionPicture().pixel(x, y), 0u);
        }
    }
    EXPECT_EQ(at(*without, 40, 30), kPlaceholder);
}

TEST_F(TileTest, MouseEventsComeAfterTheirPictureInTheirOrder) {
    auto tile = Tile();
    tile->setContent(grid("纸牌"));
    // The cursor source answers a point far outside, so the pollHover call near the end ends the
    // hover.
    tile->setCursorSource([] { return QPoint(-1000, -1000); });
    EventLog log(*tile);
    // The spy keeps the arguments of pressed: the button, the modifiers and the position.
    QSignalSpy downs(tile.get(), &GameTile::pressed);
    QRgb cornerAtMouseDown = 0;
    // Reading the corner inside the pressed handler shows that the down picture is already
    // composed when the signal goes out.
    QObject::connect(tile.get(), &GameTile::pressed, [&] { cornerAtMouseDown = at(*tile, 2, 2); });

    Send(*tile, QEvent::MouseMove, QPointF(10, 10));
    // The first move changes the picture to the hover state and starts the poll; a second move
    // inside the tile raises only MouseMove, because the picture is unchanged.
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged", "MouseMove"}));
    EXPECT_TRUE(tile->hoverPollRunning());
    Send(*tile, QEvent::MouseMove, QPointF(11, 10));
    EXPECT_EQ(log.Take(), QStringList({"MouseMove"}));

    Send(*tile, QEvent::MouseButtonPress, QPointF(12.5, 20), Qt::RightButton,
         Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged", "MouseDown"}));
    EXPECT_EQ(cornerAtMouseDown, kDown);
    ASSERT_EQ(downs.size(), 1);
    EXPECT_EQ(downs[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(downs[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier | Qt::AltModifier);
    // The position arrives as a QPointF, so the fraction of 12.5 survives.
    EXPECT_EQ(downs[0][2].value<QPointF>(), QPointF(12.5, 20));
    Send(*tile, QEvent::MouseButtonRelease, QPointF(12, 20), Qt::RightButton);
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged", "MouseUp"})); // only the left button clicks

    // A double click: press, release, double click, release.
    Send(*tile, QEvent::MouseButtonPress, QPointF(12, 20));
    Send(*tile, QEvent::MouseButtonRelease, QPointF(12, 20));
    // The release after the left press raises MouseUp and then Click. The double click raises
    // DblClick with no MouseDown, and its release raises MouseUp but no second Click.
    Send(*tile, QEvent::MouseButtonDblClick, QPointF(12, 20));
    Send(*tile, QEvent::MouseButtonRelease, QPointF(12, 20));
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged", "MouseDown", "BitmapChanged", "MouseUp", "Click",
                                       "DblClick", "BitmapChanged", "MouseUp"}));

    // Focus redraws and raises nothing else; the hover ends with the poll.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(tile.get(), &in);
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged"}));
    tile->pollHover();
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged", "MouseOut"}));
    EXPECT_FALSE(tile->isHovered());
    EXPECT_FALSE(tile->hoverPollRunning());
    // Focus outlives the hover, so the corner now shows the focus picture.
    EXPECT_EQ(at(*tile, 2, 2), kFocus);
}

TEST_F(TileTest, PressingKeepsTheHoverAndTheHoverEndKeepsThePress) {
    auto tile = Tile();
    tile->setContent(grid("纸牌"));
    tile->setCursorSource([] { return QPoint(-1000, -1000); });
    EventLog log(*tile);
    Send(*tile, QEvent::MouseButtonPress, QPointF(10, 10));
    Send(*tile, QEvent::MouseMove, QPointF(10, 10));
    // A move while pressed starts no hover.
    EXPECT_FALSE(tile->isHovered());
    EXPECT_FALSE(tile->hoverPollRunning());
    Send(*tile, QEvent::MouseButtonRelease, QPointF(10, 10));
    // After the release, a move starts the hover and the next press keeps it.
    Send(*tile, QEvent::MouseMove, QPointF(10, 10));
    Send(*tile, QEvent::MouseButtonPress, QPointF(10, 10));
    EXPECT_TRUE(tile->isHovered());
    // The poll sees the far cursor and ends the hover but keeps the press, so the down picture
    // still shows.
    tile->pollHover();
    EXPECT_FALSE(tile->isHovered());
    EXPECT_TRUE(tile->isPressed());
    EXPECT_EQ(at(*tile, 2, 2), kDown);
}

TEST_F(TileTest, HoverPollCountsTheRightAndBottomEdgesAsInside) {
    QWidget container;
    container.move(200, 100);
    container.resize(400, 300);
    // A real parent at (200, 100) makes mapToGlobal non-trivial, so the poll is checked in screen
    // coordinates.
    GameTile tile(resources, &container);
    tile.move(15, 40);
    container.show();
    tile.setContent(grid("纸牌"));
    // origin is the tile's top left in global coordinates. Adding (92, 92) reaches one past its
    // last pixel on both axes and still counts as inside, while x + 93 does not.
    const QPoint origin = container.mapToGlobal(QPoint(0, 0)) + QPoint(15, 40);
    QPoint cursor = origin + QPoint(92, 92);
    tile.setCursorSource([&] { return cursor; });
    EventLog log(tile);
    Send(tile, QEvent::MouseMove, QPointF(91, 91));
    tile.pollHover();
    EXPECT_TRUE(tile.isHovered());
    cursor = origin + QPoint(93, 50);
    tile.pollHover();
    EXPECT_FALSE(tile.isHovered());
    EXPECT_EQ(log.Take(), QStringList({"BitmapChanged", "MouseMove", "BitmapChanged", "MouseOut"}));
}

TEST_F(TileTest, HoverTimerPollsEveryTenMillisecondsOnlyWhileHovered) {
    auto tile = Tile();
    tile->setContent(grid("纸牌"));
    int polls = 0;
    QPoint cursor = tile->mapToGlobal(QPoint(5, 5));
    // Each call of the cursor source counts as one poll.
    tile->setCursorSource([&] {
        ++polls;
        return cursor;
    });
    QSignalSpy outs(tile.get(), &GameTile::left);
    // qWaitFor runs the event loop until done or until the time is up; its result is dropped
    // because the checks that follow report what failed.
    const auto runFor = [](int ms, const std::function<bool()>& done) { static_cast<void>(QTest::qWaitFor(done, ms)); };
    Send(*tile, QEvent::MouseMove, QPointF(5, 5));
    // Three polls show the timer keeps running while the cursor stays inside at (5, 5).
    runFor(5000, [&] { return polls >= 3; });
    EXPECT_GE(polls, 3);
    EXPECT_EQ(outs.size(), 0);
    EXPECT_TRUE(tile->isHovered());

    cursor = QPoint(-500, -500);
    runFor(5000, [&] { return outs.size() > 0; });
    // Once the cursor is outside, left is raised exactly once and the poll stops.
    EXPECT_EQ(outs.size(), 1);
    EXPECT_FALSE(tile->hoverPollRunning());
    const int pollsAtEnd = polls;
    // Runs the loop a full 100 ms with nothing to wait for; the poll count must not move after the
    // hover has ended.
    runFor(100, [] { return false; });
    EXPECT_EQ(polls, pollsAtEnd);
}

// A pointer resting on a tile stops the poll; the program's next pointer event, wherever it goes
// (the detail panel covers the tile), wakes it.
TEST_F(TileTest, HoverPollRestsWhileThePointerRests) {
    auto tile = Tile();
    tile->setContent(grid("纸牌"));
    QPoint cursor = tile->mapToGlobal(QPoint(5, 5));
    tile->setCursorSource([&] { return cursor; });
    QSignalSpy outs(tile.get(), &GameTile::left);
    Send(*tile, QEvent::MouseMove, QPointF(5, 5));
    // With the cursor still, the poll goes to rest: it stops running, yet the hover stays.
    static_cast<void>(QTest::qWaitFor([&] { return tile->hoverPollResting(); }, 5000));
    EXPECT_TRUE(tile->hoverPollResting());
    EXPECT_FALSE(tile->hoverPollRunning());
    EXPECT_TRUE(tile->isHovered());

    cursor = QPoint(-500, -500);
    QWidget elsewhere;
    // A move sent to an unrelated widget is enough to wake the poll, which then finds the cursor
    // outside and raises left.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&elsewhere, &move);
    EXPECT_FALSE(tile->hoverPollResting());
    static_cast<void>(QTest::qWaitFor([&] { return outs.size() > 0; }, 5000));
    EXPECT_EQ(outs.size(), 1);
    EXPECT_FALSE(tile->isHovered());
    EXPECT_FALSE(tile->hoverPollRunning());
}

TEST_F(TileTest, PaintingScalesTheCompositionToTheCurrentSize) {
    auto tile = Tile();
    tile->setContent(grid("纸牌"));
    // Half size on both axes; grab() paints the widget, which scales the fixed 92 × 92
    // composition.
    tile->resize(46, 46);
    const QImage shown = tile->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(46, 46));
    // The placeholder at (22, 10, 48, 48) of 92 × 92 lands around (23, 17) at half size.
    EXPECT_EQ(shown.pixel(23, 17), kPlaceholder);
}

} // namespace
