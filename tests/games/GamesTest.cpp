#include "PageHarness.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kSite = QStringLiteral(TEMBRISK_SITE_DIR);
const QString kPlayerPage = QStringLiteral(TEMBRISK_BOX_DIR "/ruffle/player.html");

// The player window's play area is about this size; the 640 x 480 movies are letterboxed in it.
const QSize kPlayArea(797, 569);

QUrl PlayerUrl(const QString& movie) {
    QUrl url = QUrl::fromLocalFile(kPlayerPage);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("movie"), QString::fromUtf8(QUrl::toPercentEncoding(movie)));
    url.setQuery(query);
    return url;
}

QString FileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

// Where the 640 x 480 stage lands in the view when it is scaled to fit and centred.
QRect StageRect(QSize view) {
    const double scale = std::min(view.width() / 640.0, view.height() / 480.0);
    const int w = qRound(640 * scale);
    const int h = qRound(480 * scale);
    return QRect((view.width() - w) / 2, (view.height() - h) / 2, w, h);
}

QPoint StagePoint(QSize view, QPoint stage) {
    const QRect r = StageRect(view);
    return QPoint(r.left() + qRound(stage.x() * r.width() / 640.0),
                  r.top() + qRound(stage.y() * r.height() / 480.0));
}

const char* const kSettled = "playerState().state === 'playing' || playerState().state === 'error'";

struct SwfCase {
    const char* name;
    // A point of the stage (640 x 480) whose click visibly changes the game.
    QPoint click;
};
TEMBRISK_NAMED_CASE(SwfCase)

class SwfGameTest : public ::testing::TestWithParam<SwfCase> {};

// Each Flash game plays through the host page, draws its table and answers a click.
TEST_P(SwfGameTest, PlaysInTheHostPageAndAnswersAClick) {
    const SwfCase& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    for (const char* folder : {"cards", "swf"}) {
        EXPECT_TRUE(QFileInfo::exists(kSite + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') +
                                      name + QStringLiteral(".swf")))
            << folder;
    }
    PageHarness page(kPlayArea);
    const QString movie = FileUrl(kSite + QStringLiteral("/cards/") + name + QStringLiteral(".swf"));
    ASSERT_TRUE(page.load(PlayerUrl(movie)));
    ASSERT_TRUE(page.WaitFor(QString::fromLatin1(kSettled), 90000));
    EXPECT_EQ(page.Eval(QStringLiteral("playerState().state")).toString(), QStringLiteral("playing"))
        << page.Eval(QStringLiteral("playerState().error")).toString().toStdString();
    EXPECT_EQ(page.Eval(QStringLiteral("playerState().url")).toString(), movie);
    EXPECT_TRUE(
        page.Eval(QStringLiteral("document.querySelectorAll('ruffle-player').length === 1")).toBool());
    EXPECT_FALSE(
        page.Eval(QStringLiteral(
                      "!!document.querySelector('ruffle-player').shadowRoot.querySelector('#panic')"))
            .toBool());

    // Wait for a frame that shows the table and the Chinese title in the top left corner (device
    // text needs the system's fonts); frames arrive late on a busy machine.
    const QRect table = StageRect(kPlayArea).adjusted(10, 10, -10, -10);
    const QRect title(StagePoint(kPlayArea, QPoint(20, 12)), StagePoint(kPlayArea, QPoint(140, 48)));
    const QRgb titleColour = qRgb(0xff, 0xe2, 0x8a);
    QImage before;
    for (int i = 0; i < 80; ++i) {
        page.Settle(250);
        before = page.Grab();
        if (FeltShare(before, table) > 0.3 && InkPixels(before, title, titleColour) > 80) {
            break;
        }
    }
    before.save(ArtifactPath(QStringLiteral("games-%1.png").arg(name)));
    EXPECT_GT(FeltShare(before, table), 0.3);
    EXPECT_GT(InkPixels(before, title, titleColour), 80);
    // Letterboxing: the bars beside the stage stay black.
    const QRect stage = StageRect(kPlayArea);
    if (stage.left() > 4) {
        EXPECT_EQ(FeltShare(before, QRect(0, 0, stage.left() - 2, kPlayArea.height())), 0.0);
    }

    page.Settle(500);
    page.ClickAt(StagePoint(kPlayArea, c.click));
    // Frames arrive late on a busy machine: watch for the change rather than guess a delay.
    QImage after;
    for (int i = 0; i < 40; ++i) {
        page.Settle(250);
        after = page.Grab();
        if (ChangedPixels(before, after) > 300) {
            break;
        }
    }
    after.save(ArtifactPath(QStringLiteral("games-%1-after-click.png").arg(name)));
    EXPECT_GT(ChangedPixels(before, after), 300);
}

INSTANTIATE_TEST_SUITE_P(
    Games, SwfGameTest,
    ::testing::Values(SwfCase{"blackjack", QPoint(546, 443)}, // 重新开始 (要牌 is off after a natural)
                      SwfCase{"point24", QPoint(136, 220)},   // first card
                      SwfCase{"memory", QPoint(130, 114)},    // top-left card
                      SwfCase{"hilo", QPoint(385, 417)}),     // 大
    [](const auto& info) { return std::string(info.param.name); });

struct PlayerErrorCase {
    const char* name;
    // Builds the movie address inside the temporary folder.
    QString (*movie)(const TempFolder&);
    const char* reason;
};
TEMBRISK_NAMED_CASE(PlayerErrorCase)

class PlayerErrorTest : public ::testing::TestWithParam<PlayerErrorCase> {};

// A movie that cannot play leaves a clear message instead of an empty or broken player.
TEST_P(PlayerErrorTest, ShowsWhyTheMovieCannotLoad) {
    const PlayerErrorCase& c = GetParam();
    TempFolder temp;
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(PlayerUrl(c.movie(temp))));
    ASSERT_TRUE(page.WaitFor(QString::fromLatin1(kSettled), 90000));
    EXPECT_EQ(page.Eval(QStringLiteral("playerState().state")).toString(), QStringLiteral("error"));
    EXPECT_TRUE(
        page.Eval(QStringLiteral("document.getElementById('message').classList.contains('shown')")).toBool());
    const QString shown =
        page.Eval(QStringLiteral("document.getElementById('message').innerText")).toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("游戏无法加载"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
    EXPECT_EQ(page.Eval(QStringLiteral("document.querySelectorAll('ruffle-player').length")).toInt(), 0);
    page.Settle(1500);
    page.Grab().save(
        ArtifactPath(QStringLiteral("games-player-error-%1.png").arg(QString::fromLatin1(c.name))));
}

INSTANTIATE_TEST_SUITE_P(
    Movies, PlayerErrorTest,
    ::testing::Values(
        PlayerErrorCase{"missing_file",
                        [](const TempFolder& t) { return FileUrl(t.File(QStringLiteral("gone.swf"))); },
                        "找不到游戏文件"},
        PlayerErrorCase{"not_a_movie",
                        [](const TempFolder& t) {
                            return FileUrl(t.write(QStringLiteral("notes.swf"), "<html>not a movie</html>"));
                        },
                        "不是 Flash 游戏"},
        PlayerErrorCase{"script_address",
                        [](const TempFolder&) { return QStringLiteral("javascript:alert(1)"); },
                        "游戏地址无效"},
        PlayerErrorCase{"empty_address", [](const TempFolder&) { return QString(); }, "游戏地址无效"}),
    [](const auto& info) { return std::string(info.param.name); });

// The host switches games without reloading the page: one player, the new movie.
TEST(PlayerPageTest, LoadMovieReplacesThePlayingMovie) {
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(PlayerUrl(FileUrl(kSite + QStringLiteral("/cards/blackjack.swf")))));
    ASSERT_TRUE(page.WaitFor(QString::fromLatin1(kSettled), 90000));
    const QString next = FileUrl(kSite + QStringLiteral("/swf/hilo.swf"));
    EXPECT_TRUE(page.Eval(QStringLiteral("loadMovie('%1')").arg(next)).toBool());
    ASSERT_TRUE(page.WaitFor(
        QStringLiteral("playerState().state === 'playing' && playerState().url === '%1'").arg(next), 60000));
    EXPECT_EQ(page.Eval(QStringLiteral("document.querySelectorAll('ruffle-player').length")).toInt(), 1);

    // Neither the browser's menu nor the player's own opens on a right click.
    EXPECT_FALSE(
        page.Eval(QStringLiteral("document.querySelector('ruffle-player').dispatchEvent("
                                 "new MouseEvent('contextmenu', {bubbles: true, cancelable: true}))"))
            .toBool());
    page.ClickAt(StagePoint(kPlayArea, QPoint(320, 240)), Qt::RightButton);
    page.Settle(500);
    EXPECT_TRUE(
        page.Eval(QStringLiteral("document.querySelector('ruffle-player').shadowRoot"
                                 ".querySelector('#context-menu-overlay').classList.contains('hidden')"))
            .toBool());
}

// Downloaded games are stored under their Chinese names; the host may hand over a plain path.
TEST(PlayerPageTest, PlaysAPlainPathWithAChineseName) {
    TempFolder temp;
    QFile swf(kSite + QStringLiteral("/cards/hilo.swf"));
    ASSERT_TRUE(swf.open(QIODevice::ReadOnly));
    const QString path = temp.write(QStringLiteral("game/12/猜大小 新版#1.swf"), swf.readAll());
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(QUrl::fromLocalFile(kPlayerPage)));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("typeof loadMovie === 'function'"), 20000));
    EXPECT_EQ(page.Eval(QStringLiteral("playerState().state")).toString(), QStringLiteral("idle"));
    EXPECT_TRUE(page.Eval(QStringLiteral("loadMovie(%1)").arg(QStringLiteral("'%1'").arg(path))).toBool());
    ASSERT_TRUE(page.WaitFor(QString::fromLatin1(kSettled), 90000));
    EXPECT_EQ(page.Eval(QStringLiteral("playerState().state")).toString(), QStringLiteral("playing"))
        << page.Eval(QStringLiteral("playerState().error")).toString().toStdString();
}

struct HttpMovieCase {
    const char* name;
    const char* path;
    const char* state;
};
TEMBRISK_NAMED_CASE(HttpMovieCase)

class HttpMovieTest : public ::testing::TestWithParam<HttpMovieCase> {};

// Movies also come straight from the web server; a missing one is reported, not left blank.
TEST_P(HttpMovieTest, PlaysWhatTheServerHasAndReportsWhatItHasNot) {
    const HttpMovieCase& c = GetParam();
    QFile swf(kSite + QStringLiteral("/swf/memory.swf"));
    ASSERT_TRUE(swf.open(QIODevice::ReadOnly));
    const std::string bytes = swf.readAll().toStdString();
    LoopbackServer server;
    // The host page is a local file, so the web engine lets it read a movie from the web only when
    // the server allows any origin, as a server handing out public game files does.
    server.Http().Get("/swf/memory.swf", [&bytes](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_content(bytes, "application/x-shockwave-flash");
    });
    ASSERT_GT(server.Start(), 0);
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(PlayerUrl(server.Url(QString::fromLatin1(c.path)))));
    ASSERT_TRUE(page.WaitFor(QString::fromLatin1(kSettled), 90000));
    EXPECT_EQ(page.Eval(QStringLiteral("playerState().state")).toString().toStdString(), c.state)
        << page.Eval(QStringLiteral("playerState().error")).toString().toStdString();
    server.Stop();
}

INSTANTIATE_TEST_SUITE_P(Server, HttpMovieTest,
                         ::testing::Values(HttpMovieCase{"served", "swf/memory.swf", "playing"},
                                           HttpMovieCase{"not_found", "swf/none.swf", "error"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HtmlCase {
    const char* name;
    const char* title;
    // Elements clicked in turn with the real mouse; each selector is evaluated before its click.
    std::vector<const char*> clicks;
    // What must hold in the page afterwards.
    const char* outcome;
};
TEMBRISK_NAMED_CASE(HtmlCase)

class HtmlGameTest : public ::testing::TestWithParam<HtmlCase> {};

// Each card page stands alone, deals a table and reacts to the mouse like a player expects.
TEST_P(HtmlGameTest, DealsAndAnswersTheMouse) {
    const HtmlCase& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(
        QUrl::fromLocalFile(kSite + QStringLiteral("/cards/") + name + QStringLiteral("/game.html"))));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("window.game && game.ready"), 20000));
    EXPECT_EQ(page.Eval(QStringLiteral("document.title")).toString(), QString::fromUtf8(c.title));
    // Self-contained: nothing but the page itself and inline data was fetched.
    EXPECT_EQ(page.Eval(QStringLiteral("performance.getEntriesByType('resource').filter(r => "
                                       "!r.name.startsWith('data:')).length"))
                  .toInt(),
              0);
    EXPECT_EQ(page.Eval(QStringLiteral("game.state().moves")).toInt(), 0);
    page.Settle(1500);
    const QImage dealt = page.Grab();
    dealt.save(ArtifactPath(QStringLiteral("games-%1.png").arg(name)));
    EXPECT_GT(FeltShare(dealt, QRect(QPoint(0, 0), kPlayArea)), 0.3);

    EXPECT_FALSE(
        page.Eval(QStringLiteral("document.getElementById('board').dispatchEvent("
                                 "new MouseEvent('contextmenu', {bubbles: true, cancelable: true}))"))
            .toBool());
    // The rules are one click away and out of the way again with another.
    page.ClickAt(page.RectOf(QStringLiteral("#rulesButton")).center());
    EXPECT_TRUE(
        page.WaitFor(QStringLiteral("document.getElementById('rules').classList.contains('shown') && "
                                    "document.querySelector('#rules p').textContent.startsWith('目标')"),
                     3000));
    page.Settle(1500);
    page.Grab().save(ArtifactPath(QStringLiteral("games-%1-rules.png").arg(name)));
    page.ClickAt(page.RectOf(QStringLiteral("#rules button")).center());
    EXPECT_TRUE(
        page.WaitFor(QStringLiteral("!document.getElementById('rules').classList.contains('shown')"), 3000));

    for (const char* selector : c.clicks) {
        const QRect box = page.RectOf(QString::fromUtf8(selector));
        ASSERT_FALSE(box.isEmpty()) << selector;
        page.ClickAt(box.center());
        page.Settle(250);
    }
    EXPECT_TRUE(page.WaitFor(QString::fromUtf8(c.outcome), 8000))
        << page.Eval(QStringLiteral("JSON.stringify(game.state())")).toString().toStdString();
    // The offscreen renderer delivers frames late; give it time before the picture for a person.
    page.Settle(1500);
    page.Grab().save(ArtifactPath(QStringLiteral("games-%1-after-click.png").arg(name)));
}

INSTANTIATE_TEST_SUITE_P(
    Games, HtmlGameTest,
    ::testing::Values(
        HtmlCase{"klondike",
                 "接龙",
                 {".card[data-pile=\"stock\"][data-top]"},
                 "game.state().moves === 1 && game.state().waste === 1"},
        HtmlCase{"freecell", "空当接龙", {".card[data-top][data-pile=\"t0\"]"}, "game.state().moves === 1"},
        HtmlCase{"spider",
                 "蜘蛛纸牌",
                 {".card[data-pile=\"stock\"][data-top]"},
                 "game.state().moves === 1 && game.state().stock === 40"},
        HtmlCase{"hearts",
                 "红心大战",
                 {".card[data-pile=\"hand\"][data-index=\"0\"]",
                  ".card[data-pile=\"hand\"][data-index=\"1\"]",
                  ".card[data-pile=\"hand\"][data-index=\"2\"]", "#action"},
                 "game.state().phase === 'play' && game.state().passed && game.state().hand === 13"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbered deals are the classic ones, so a player can look a deal up or replay it.
TEST(FreeCellTest, DealOneIsTheClassicDealOne) {
    PageHarness page(kPlayArea);
    QUrl url = QUrl::fromLocalFile(kSite + QStringLiteral("/cards/freecell/game.html"));
    url.setQuery(QStringLiteral("deal=1"));
    ASSERT_TRUE(page.load(url));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("window.game && game.ready"), 20000));
    EXPECT_EQ(page.Eval(QStringLiteral("game.state().deal")).toInt(), 1);
    const QString firstRow =
        page.Eval(QStringLiteral(
                      "[0,1,2,3,4,5,6,7].map(c => document.querySelector("
                      "'.card[data-pile=\"t' + c + '\"][data-index=\"0\"]').getAttribute('aria-label'))"
                      ".join(' ')"))
            .toString();
    EXPECT_EQ(firstRow.toStdString(), "方块J 方块2 红心9 梅花J 方块5 红心7 梅花7 红心5");
}

// Dragging works as well as clicking: a card dropped on a free cell stays there, one dropped
// where it may not go returns to its column.
TEST(FreeCellTest, DraggedCardsLandOrReturn) {
    PageHarness page(kPlayArea);
    QUrl url = QUrl::fromLocalFile(kSite + QStringLiteral("/cards/freecell/game.html"));
    url.setQuery(QStringLiteral("deal=1"));
    ASSERT_TRUE(page.load(url));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("window.game && game.ready"), 20000));
    page.Settle(500);
    const QString top = QStringLiteral(".card[data-pile=\"t%1\"][data-top]");
    // Onto a foundation: only an ace may start one, and deal 1 has none on top of column 2.
    const QRect before = page.RectOf(top.arg(2));
    page.Drag(before.center(), QPoint(kPlayArea.width() - 40, 60));
    page.Settle(500);
    EXPECT_EQ(page.Eval(QStringLiteral("game.state().moves")).toInt(), 0);
    EXPECT_EQ(page.RectOf(top.arg(2)).topLeft(), before.topLeft());
    // Onto the first free cell, in the top left corner.
    page.Drag(page.RectOf(top.arg(0)).center(), QPoint(50, 100));
    EXPECT_TRUE(page.WaitFor(QStringLiteral("game.state().moves === 1 && game.state().cells === 1"), 5000));
    EXPECT_TRUE(page.Eval(QStringLiteral("!!document.querySelector('.card[data-pile=\"c0\"]')")).toBool());
}

// A new game while a trick waits to be taken starts clean: no timer of the old hand acts on the
// new one.
TEST(HeartsTest, NewGameInTheMiddleOfATrickStartsClean) {
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(QUrl::fromLocalFile(kSite + QStringLiteral("/cards/hearts/game.html"))));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("window.game && game.ready"), 20000));
    page.Eval(QStringLiteral(
        "window.pageErrors = []; window.addEventListener('error', e => pageErrors.push(e.message));"));
    for (int i = 0; i < 3; ++i) {
        page.ClickAt(
            page.RectOf(QStringLiteral(".card[data-pile=\"hand\"][data-index=\"%1\"]").arg(i)).center());
    }
    page.ClickAt(page.RectOf(QStringLiteral("#action")).center());
    // Play one card, then start over while the full trick waits to be taken.
    ASSERT_TRUE(page.WaitFor(QStringLiteral("game.state().yourTurn"), 20000));
    page.ClickAt(page.RectOf(QStringLiteral(".card[data-pile=\"hand\"]:not(.dim)")).topLeft() +
                 QPoint(8, 30));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("game.state().onTable === 4"), 20000));
    page.ClickAt(page.RectOf(QStringLiteral("#new")).center());
    page.Settle(3000);
    EXPECT_EQ(page.Eval(QStringLiteral(
                            "JSON.stringify([game.state().phase, game.state().hand, game.state().onTable, "
                            "game.state().tricks, game.state().round, pageErrors])"))
                  .toString()
                  .toStdString(),
              R"(["pass",13,0,0,1,[]])");
}

// A whole hand of Hearts played with the mouse: every trick completes, the computers follow the
// rules, and the 26 points of the hand are handed out.
TEST(HeartsTest, AWholeHandPlaysToTheScore) {
    PageHarness page(kPlayArea);
    ASSERT_TRUE(page.load(QUrl::fromLocalFile(kSite + QStringLiteral("/cards/hearts/game.html"))));
    ASSERT_TRUE(page.WaitFor(QStringLiteral("window.game && game.ready"), 20000));
    for (int i = 0; i < 3; ++i) {
        page.ClickAt(
            page.RectOf(QStringLiteral(".card[data-pile=\"hand\"][data-index=\"%1\"]").arg(i)).center());
    }
    page.ClickAt(page.RectOf(QStringLiteral("#action")).center());
    for (int played = 0; played < 13; ++played) {
        ASSERT_TRUE(page.WaitFor(QStringLiteral("game.state().yourTurn"), 20000)) << "trick " << played;
        // The rightmost card the rules allow (the hand is sorted; dimmed cards are not allowed).
        const QVariantList r =
            page.Eval(QStringLiteral("(function(){const l=[...document.querySelectorAll("
                                     "'.card[data-pile=\"hand\"]:not(.dim)')];const b=l[l.length-1]"
                                     ".getBoundingClientRect();return [b.left,b.top,b.width,b.height];})()"))
                .toList();
        ASSERT_EQ(r.size(), 4);
        const QRect target(qRound(r[0].toDouble()), qRound(r[1].toDouble()), qRound(r[2].toDouble()),
                           qRound(r[3].toDouble()));
        // Click the visible strip of the card: only the rightmost card is wholly uncovered.
        page.ClickAt(QPoint(target.left() + 8, target.center().y()));
        ASSERT_TRUE(page.WaitFor(QStringLiteral("game.state().moves === %1").arg(played + 1), 10000))
            << "trick " << played;
    }
    ASSERT_TRUE(page.WaitFor(
        QStringLiteral("game.state().phase === 'scored' || game.state().phase === 'over'"), 30000));
    EXPECT_EQ(page.Eval(QStringLiteral("game.state().tricks")).toInt(), 13);
    EXPECT_EQ(page.Eval(QStringLiteral("game.state().taken.reduce((a, b) => a + b, 0)")).toInt(), 26);
    EXPECT_TRUE(
        page.Eval(QStringLiteral("document.getElementById('summary').classList.contains('shown')")).toBool());
    page.Settle(1500);
    page.Grab().save(ArtifactPath(QStringLiteral("games-hearts-scored.png")));
}

} // namespace
