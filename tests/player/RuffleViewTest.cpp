#include "web/RightClickBlocker.h"
#include "web/RuffleView.h"

#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QTest>
#include <QUrlQuery>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class ClickRecorder final : public QWidget {
public:
    QList<QEvent::Type> seen;

protected:
    void mousePressEvent(QMouseEvent* e) override { seen << e->type(); }
    void mouseReleaseEvent(QMouseEvent* e) override { seen << e->type(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { seen << e->type(); }
    void contextMenuEvent(QContextMenuEvent* e) override { seen << e->type(); }
};

TEST(RightClickBlockerTest, SwallowsRightPressReleaseAndMenuButNotADoubleClick) {
    ClickRecorder target;
    RightClickBlocker::install(&target);
    RightClickBlocker::install(&target);
    EXPECT_EQ(target.findChildren<RightClickBlocker*>().size(), 1);
    const QPointF at(5, 5);
    auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent e(type, at, at, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &e);
    };
    send(QEvent::MouseButtonPress, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::RightButton);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QCoreApplication::sendEvent(&target, &menu);
    EXPECT_TRUE(target.seen.isEmpty());
    send(QEvent::MouseButtonDblClick, Qt::RightButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(target.seen, (QList<QEvent::Type>{QEvent::MouseButtonDblClick, QEvent::MouseButtonPress}));
}

TEST(RuffleViewTest, PageAddressCarriesTheMovieAsOneParameter) {
    const QUrl url = RuffleView::pageUrl("/box/", "/box/game/3/a #?&%.swf");
    EXPECT_EQ(url.toLocalFile(), "/box/ruffle/player.html");
    const QString movie = QUrlQuery(url).queryItemValue("movie", QUrl::FullyDecoded);
    EXPECT_EQ(QUrl(movie).toLocalFile(), "/box/game/3/a #?&%.swf");
}

const QString kRuffle = QStringLiteral(TEMBRISK_BOX_DIR "/ruffle");
const QString kDemo = QStringLiteral(TEMBRISK_SITE_DIR "/swf/hilo.swf");

bool ruffleBuilt() {
    return QFile::exists(kRuffle + "/ruffle.js") && QFile::exists(kDemo);
}

// A program folder with the built Ruffle and the demo game under each of `movies` (names under
// game/, the one folder of games the page may read).
bool makeProgramFolder(TempFolder& folder, const QStringList& movies, const QString& source = kDemo) {
    bool made = QFile::link(kRuffle, folder.File("ruffle"));
    for (const QString& movie : movies) {
        folder.write("game/" + movie, QByteArray());
        QFile::remove(folder.File("game/" + movie));
        made = made && QFile::copy(source, folder.File("game/" + movie));
    }
    return made;
}

// The real web engine and the pinned Ruffle play a demo game from the program folder's page.
TEST(RuffleViewTest, PlaysALocalDemoGame) {
    if (!ruffleBuilt()) {
        GTEST_SKIP() << "Ruffle or the demo games are not built";
    }
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"hilo.swf"}));
    QWidget host;
    host.resize(640, 480);
    {
        RuffleView view(folder.path() + "/", &host);
        view.widget()->setGeometry(0, 0, 640, 480);
        host.show();
        bool started = false;
        QString failure;
        view.movieStarted = [&] { started = true; };
        view.movieFailed = [&](const SwfView::Failure& why) { failure = why.reason; };
        view.playMovie(folder.File("game/hilo.swf"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return started || !failure.isEmpty(); }, 30000));
        EXPECT_TRUE(started) << failure.toStdString();
        EXPECT_EQ(view.movie(), folder.File("game/hilo.swf"));
        ASSERT_NE(view.widget()->focusProxy(), nullptr);
        EXPECT_NE(view.widget()->focusProxy()->findChild<RightClickBlocker*>(), nullptr);
    }
    EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty()) << "the view goes with its owner";
}

QWebEnginePage* pageOf(SwfView& view) {
    return static_cast<QWebEngineView*>(view.widget())->page();
}

// A game's own player settings go with the movie: the page plays it at the catalog's frame rate
// and says so, on a fresh page (the address) and on one already showing a game (loadMovie).
TEST(RuffleViewTest, PlaysAGameAtItsOwnFrameRate) {
    if (!ruffleBuilt()) {
        GTEST_SKIP() << "Ruffle or the demo games are not built";
    }
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"a.swf", "b.swf"}));
    QWidget host;
    host.resize(640, 480);
    RuffleView view(folder.path() + "/", &host);
    view.widget()->setGeometry(0, 0, 640, 480);
    host.show();
    for (const auto& [movie, rate] :
         {std::pair{QStringLiteral("a.swf"), 12}, std::pair{QStringLiteral("b.swf"), 50}}) {
        bool started = false;
        view.movieStarted = [&] { started = true; };
        view.movieOptions = QJsonObject{{QStringLiteral("frameRate"), rate}};
        view.playMovie(folder.File("game/" + movie));
        ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 30000)) << movie.toStdString();
        QVariant reported;
        pageOf(view)->runJavaScript(QStringLiteral("playerState().frameRate"),
                                    [&](const QVariant& v) { reported = v.isValid() ? v : QVariant(-1); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return reported.isValid(); }, 5000));
        EXPECT_EQ(reported.toInt(), rate) << movie.toStdString();
    }
}

bool plays(RuffleView& view, const QString& movie) {
    auto started = std::make_shared<bool>(false);
    view.movieStarted = [started] { *started = true; };
    view.playMovie(movie);
    return QTest::qWaitFor([&] { return *started; }, 30000);
}

// A closed player's page goes at once with its game; a fresh one with Ruffle compiled is readied for
// the next game of the same folders and taken by it; another folder's spare replaces it.
TEST(RuffleViewTest, TheNextGameStartsOnAReadiedPage) {
    if (!ruffleBuilt()) {
        GTEST_SKIP() << "Ruffle or the demo games are not built";
    }
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"a.swf", "b #2.swf"}));
    const QString appPath = folder.path() + "/";
    QWidget host;
    host.resize(640, 480);
    host.show();
    QPointer<QWebEnginePage> first;
    {
        RuffleView view(appPath, &host);
        view.widget()->setGeometry(0, 0, 640, 480);
        ASSERT_TRUE(plays(view, folder.File("game/a.swf")));
        first = pageOf(view);
        RuffleView::prepareSpare(appPath);
        EXPECT_FALSE(RuffleView::spareReady(appPath)) << "no second page beside a playing game";
    }
    EXPECT_TRUE(first.isNull()) << "the game's page goes with its window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return RuffleView::spareReady(appPath); }, 30000));

    {
        RuffleView view(appPath, &host);
        EXPECT_FALSE(RuffleView::spareReady(appPath)) << "taken";
        view.widget()->setGeometry(0, 0, 640, 480);
        ASSERT_TRUE(plays(view, folder.File("game/b #2.swf")));
        EXPECT_EQ(view.movie(), folder.File("game/b #2.swf"));
        EXPECT_NE(view.widget()->focusProxy()->findChild<RightClickBlocker*>(), nullptr);
    }

    TempFolder other;
    ASSERT_TRUE(makeProgramFolder(other, {"c.swf"}));
    const QString otherPath = other.path() + "/";
    ASSERT_TRUE(QTest::qWaitFor([&] { return RuffleView::spareReady(appPath); }, 30000));
    RuffleView::prepareSpare(otherPath);
    EXPECT_FALSE(RuffleView::spareReady(appPath)) << "one spare at most";
    ASSERT_TRUE(QTest::qWaitFor([&] { return RuffleView::spareReady(otherPath); }, 30000));
    RuffleView view(otherPath, &host);
    view.widget()->setGeometry(0, 0, 640, 480);
    EXPECT_TRUE(plays(view, other.File("game/c.swf")));
}

#ifdef TEMBRISK_PROBE_SWF
QVariant evaluate(SwfView& view, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    pageOf(view)->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 10000)) << script.toStdString();
    return result->value_or(QVariant());
}

// The test movie shows the count its saved object holds as the colour of its top band.
enum class Band { Other, Red, Green };
Band bandOf(SwfView& view) {
    const QColor c = view.widget()->grab().toImage().pixelColor(630, 72);
    if (c.red() > 170 && c.green() < 90 && c.blue() < 90) {
        return Band::Red;
    }
    if (c.green() > 140 && c.red() < 90 && c.blue() < 110) {
        return Band::Green;
    }
    return Band::Other;
}

// A game's request to go somewhere never moves the player page; the address goes to the host with
// whether the player had just clicked, and the page keeps playing. The movie's own links aimed at its
// window reach the host as "_blank" ones do; one it follows long after the click comes without it,
// one that would send its window to the player page is the host's to refuse, and the movie gets no
// script run in the page, neither by javascript: links (to its own window or a new one) nor through
// ExternalInterface. Mute, volume and pause reach the page, which reports them.
TEST(RuffleViewTest, GameLinksGoToTheHostAndThePageReportsSoundAndPause) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/probe.swf"}, TEMBRISK_PROBE_SWF));
    QWidget host;
    host.resize(640, 480);
    host.show();
    RuffleView view(folder.path() + "/", &host, folder.path() + "/");
    view.widget()->setGeometry(0, 0, 640, 480);
    view.widget()->show(); // a hidden page runs no frames, so the movie would answer no click
    view.setSaveName("7/probe.swf");
    QStringList asked;
    view.navigationRequested = [&](const QString& address, bool gesture) {
        asked << address + (gesture ? " gesture" : " no-gesture");
    };
    ASSERT_TRUE(plays(view, folder.File("game/7/probe.swf")));
    for (const char* target : {"_self", "_blank", "frame"}) {
        evaluate(view, QStringLiteral("try { window.open('http://127.0.0.1:9/x', '%1'); } catch (e) {} ; "
                                      "if ('%1' === '_self') location.href = 'http://127.0.0.1:9/self'; 1")
                           .arg(target));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.contains("http://127.0.0.1:9/self no-gesture"); }, 5000))
        << asked.join(", ").toStdString();
    EXPECT_EQ(evaluate(view, "playerState().state").toString(), "playing") << "the page stayed";
    EXPECT_TRUE(RuffleView::isPlayerPage(folder.path() + "/", pageOf(view)->url()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return bandOf(view) == Band::Red; }, 10000));
    const QString movie = evaluate(view, "playerState().url").toString();
    auto stillPlays = [&] {
        return evaluate(view, "playerState().state").toString() == "playing" &&
               evaluate(view, "playerState().url").toString() == movie &&
               RuffleView::isPlayerPage(folder.path() + "/", pageOf(view)->url());
    };
    QWidget* input = view.widget()->focusProxy();
    ASSERT_NE(input, nullptr);
    // The movie's buttons (120 x 80; the movie fills the 640 x 480 view at scale 1).
    struct Case {
        const char* button;
        QPoint at;
        QString reported; // empty: nothing reaches the host
    } cases[] = {
        {"_self", {400, 420}, "http://127.0.0.1:9/x?target=_self gesture"},
        {"_blank", {560, 420}, "http://127.0.0.1:9/x?target=_blank gesture"},
        {"late", {560, 320}, "http://127.0.0.1:9/x?target=late no-gesture"},
        // Relative to the movie's own folder, as its loads are: a file, never a web address.
        {"page", {400, 320}, "file://" + folder.path() + "/game/7/player.html gesture"},
        {"js:", {80, 320}, {}},
        {"call", {240, 320}, {}},
    };
    for (const Case& c : cases) {
        asked.clear();
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, c.at);
        if (c.reported.isEmpty()) {
            QTest::qWait(1500);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return asked.contains(c.reported); }, 8000))
                << c.button << ": " << asked.join(", ").toStdString();
        }
        EXPECT_TRUE(stillPlays()) << c.button;
        EXPECT_EQ(evaluate(view, "String(window.tembriskHijacked)").toString(), "undefined") << c.button;
    }

    view.setSound(0.25, true);
    view.setPaused(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString state = evaluate(view, "JSON.stringify(playerState())").toString();
            return state.contains("\"muted\":true") && state.contains("\"volume\":0.25") &&
                   state.contains("\"paused\":true");
        },
        5000))
        << evaluate(view, "JSON.stringify(playerState())").toString().toStdString();
    EXPECT_TRUE(pageOf(view)->isAudioMuted());
    view.setPaused(false);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return evaluate(view, "playerState().paused").toBool() == false; }, 5000));
}
// Ruffle reads and writes saved objects as properties of local storage under the movie's address;
// the page files them under the movie's save name (catalog ID and file name) instead, and moves
// saves of the old, address-keyed form to it when it loads.
TEST(RuffleViewTest, SavesAreFiledUnderTheSaveNameAndOldOnesMove) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/probe.swf"}, TEMBRISK_PROBE_SWF));
    const QString appPath = folder.path() + "/";
    auto onSavesPage = [&](const QString& script) {
        auto result = std::make_shared<std::optional<QVariant>>();
        RuffleView::runOnSavesPage(appPath, appPath, script,
                                   [result](bool, const QVariant& v) { *result = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 30000));
        return result->value_or(QVariant()).toString();
    };
    onSavesPage("window.localStorage['localhost/old/box/game/5/%E4%BA%8C.swf/record'] = 'AAE='; 'x'");
    EXPECT_TRUE(onSavesPage("listSaves()").contains("\"key\":\"5/二.swf/record\",\"data\":\"AAE=\""));

    QWidget host;
    host.resize(640, 480);
    host.show();
    RuffleView view(appPath, &host, appPath);
    view.widget()->setGeometry(0, 0, 640, 480);
    view.setSaveName("7/probe.swf");
    ASSERT_TRUE(plays(view, folder.File("game/7/probe.swf")));
    const QString oldKey = QStringLiteral("localhost/") + folder.path() + "/game/7/probe.swf/best";
    evaluate(view, QStringLiteral("window.localStorage['%1'] = 'AAI='; 1").arg(oldKey));
    EXPECT_EQ(evaluate(view, QStringLiteral("window.localStorage['%1']").arg(oldKey)).toString(), "AAI=");
    const QString saves = evaluate(view, "listSaves()").toString();
    EXPECT_TRUE(saves.contains("\"key\":\"7/probe.swf/best\",\"data\":\"AAI=\"")) << saves.toStdString();
    EXPECT_FALSE(saves.contains(folder.path())) << "no path in any key";
}

// A movie's own saved object (SharedObject.flush after a click) lands in the page's storage under
// the movie's save name, never under the box folder's path, and the movie reads it back when it
// starts again. The view must be on screen: a hidden page runs no frames, so no movie script runs.
TEST(RuffleViewTest, AMovieSavesUnderItsSaveNameAndReadsTheSaveBack) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/probe.swf"}, TEMBRISK_PROBE_SWF));
    QWidget host;
    host.resize(640, 480);
    auto start = [&] {
        auto view = std::make_unique<RuffleView>(folder.path() + "/", &host, folder.path() + "/");
        view->widget()->setGeometry(0, 0, 640, 480);
        view->widget()->show();
        host.show();
        view->setSaveName("7/probe.swf");
        EXPECT_TRUE(plays(*view, folder.File("game/7/probe.swf")));
        return view;
    };
    {
        auto view = start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bandOf(*view) == Band::Red; }, 10000)) << "no save at first";
        // The SAVE button (120 x 80 at (20, 380) of the 640 x 480 movie).
        QWidget* input = view->widget()->focusProxy();
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(80, 420));
        EXPECT_TRUE(QTest::qWaitFor([&] { return bandOf(*view) == Band::Green; }, 10000));
        const QString saves = evaluate(*view, "listSaves()").toString();
        EXPECT_TRUE(saves.contains("\"key\":\"7/probe.swf/probe\"")) << saves.toStdString();
        EXPECT_FALSE(saves.contains(folder.path())) << "no path in any key";
    }
    auto again = start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandOf(*again) == Band::Green; }, 10000))
        << "the save is read back";
}

// What the saves page answers to `script`; an invalid value when the script threw.
QVariant onSavesPage(const QString& appPath, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    RuffleView::runOnSavesPage(appPath, appPath, script, [result](bool, const QVariant& v) { *result = v; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 30000)) << script.toStdString();
    return result->value_or(QVariant());
}

// The data the page keeps for `key` ("<save name>/<object>"), null when it keeps none.
QString savedData(const QString& appPath, const QString& key) {
    const QJsonArray saves =
        QJsonDocument::fromJson(onSavesPage(appPath, "listSaves()").toString().toUtf8()).array();
    for (const auto& entry : saves) {
        if (entry.toObject().value("key").toString() == key) {
            return entry.toObject().value("data").toString();
        }
    }
    return QString();
}

// An import too large for the page's storage after a save that fits writes neither: the local save
// stays as it was, and the page says the import failed.
TEST(RuffleViewTest, AnImportThatOverflowsTheStorageWritesNothing) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/probe.swf"}, TEMBRISK_PROBE_SWF));
    const QString appPath = folder.path() + "/";
    ASSERT_EQ(onSavesPage(appPath, R"(storeSaves('[{"key":"7/probe.swf/probe","data":"AAE=","time":1}]'))"),
              QVariant(true));
    const QString times = onSavesPage(appPath, "localStorage.getItem('tembrisk-save-times')").toString();
    const QVariant stored =
        onSavesPage(appPath, "storeSaves(JSON.stringify([{key: '7/probe.swf/probe', data: 'AAI=', time: 2},"
                             "{key: '8/big.swf/big', data: 'x'.repeat(6000000), time: 2}]))");
    EXPECT_EQ(stored, QVariant(false)) << "the page says it did not import";
    EXPECT_EQ(savedData(appPath, "7/probe.swf/probe"), "AAE=") << "the local save stays";
    EXPECT_TRUE(savedData(appPath, "8/big.swf/big").isNull());
    EXPECT_EQ(onSavesPage(appPath, "localStorage.getItem('tembrisk-save-times')").toString(), times);
}

// A game that plays while its saves are imported holds its older save in memory and writes it out
// as it stops: the import must still be what the game reads when it starts again, and later.
TEST(RuffleViewTest, AnImportWhileTheGamePlaysIsWhatItReadsWhenItStartsAgain) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/probe.swf"}, TEMBRISK_PROBE_SWF));
    const QString appPath = folder.path() + "/";
    const QString key = "7/probe.swf/probe";
    QWidget host;
    host.resize(640, 480);
    auto start = [&] {
        auto view = std::make_unique<RuffleView>(appPath, &host, appPath);
        view->widget()->setGeometry(0, 0, 640, 480);
        view->widget()->show();
        host.show();
        view->setSaveName("7/probe.swf");
        EXPECT_TRUE(plays(*view, folder.File("game/7/probe.swf")));
        return view;
    };
    auto view = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bandOf(*view) == Band::Red; }, 10000));
    QWidget* input = view->widget()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(80, 420)); // SAVE: count 1
    ASSERT_TRUE(QTest::qWaitFor([&] { return bandOf(*view) == Band::Green; }, 10000));
    const QString countOne = savedData(appPath, key);
    ASSERT_FALSE(countOne.isEmpty());
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(80, 420)); // count 2 in memory
    ASSERT_TRUE(QTest::qWaitFor([&] { return bandOf(*view) == Band::Other; }, 10000));
    ASSERT_NE(savedData(appPath, key), countOne);

    const QString archive = QString::fromUtf8(
        QJsonDocument(QJsonArray{QJsonObject{{"key", key}, {"data", countOne}, {"time", 4e12}}})
            .toJson(QJsonDocument::Compact));
    ASSERT_EQ(
        onSavesPage(appPath, QStringLiteral("storeSaves(%1[0])")
                                 .arg(QString::fromUtf8(
                                     QJsonDocument(QJsonArray{archive}).toJson(QJsonDocument::Compact)))),
        QVariant(true));
    auto started = std::make_shared<bool>(false);
    view->movieStarted = [started] { *started = true; };
    view->restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *started; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandOf(*view) == Band::Green; }, 10000))
        << "the game started again reads the imported save";
    EXPECT_EQ(savedData(appPath, key), countOne);
    view.reset();
    EXPECT_EQ(savedData(appPath, key), countOne) << "nor does the game overwrite it as it ends";
    auto again = start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandOf(*again) == Band::Green; }, 10000)) << "a later start too";
}

#ifdef TEMBRISK_READER_SWF
// A movie on the player page reads nothing outside Ruffle's folder and its own game's folder: not
// the user's files, not the box's settings, catalog of own games or web profile, not another game,
// however the address is written. Each forbidden file holds a movie, so a Loader that got it would
// report it loaded. The movie's own file and one next to it are read, so a movie that reads nothing
// at all cannot pass.
TEST(RuffleViewTest, AMovieReadsNothingOutsideItsGameFolder) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/reader.swf"}, TEMBRISK_READER_SWF));
    QFile demo(kDemo);
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray movie = demo.readAll(); // a movie that reads nothing itself
    folder.write("game/7/level.swf", movie);
    folder.write("game/8/other.swf", movie);
    folder.write("Config.Dat", movie);
    folder.write("MyGames.db", movie);
    folder.write("webdata/player/secret.swf", movie);
    const QString root = QUrl::fromLocalFile(folder.path()).toString(QUrl::FullyEncoded);
    struct Case {
        QString ask; // "u:" read by a URLLoader, "l:" by a Loader; then the address
        bool read;
    };
    const Case cases[] = {
        {"u:level.swf", true},
        {"l:level.swf", true},
        {"u:file:///etc/passwd", false},
        {"u:../../../../../../../../etc/passwd", false},
        {"u:" + root + "/Config.Dat", false},
        {"l:" + root + "/Config.Dat", false},
        {"u:../../Config.Dat", false},
        {"l:../../MyGames.db", false},
        {"u:%2e%2e/%2e%2e/MyGames.db", false},
        {"u:..%2f..%2fMyGames.db", false},
        {"l:" + root + "/webdata/player/secret.swf", false},
        {"u:../../webdata/player/secret.swf", false},
        {"l:../8/other.swf", false},
        {"u:" + root + "/game/7/%2e%2e/8/other.swf", false},
        {"u:" + root + "/game/8/other.swf", false},
    };
    QStringList asks;
    for (const Case& c : cases) {
        asks << c.ask;
    }
    QWidget host;
    host.resize(640, 480);
    host.show();
    RuffleView view(folder.path() + "/", &host, folder.path() + "/");
    view.widget()->setGeometry(0, 0, 640, 480);
    view.widget()->show();
    view.setSaveName("7/reader.swf");
    // Relative addresses resolve against the game's folder, as for a game of several files.
    view.movieOptions =
        QJsonObject{{"base", root + "/game/7/"}, {"parameters", QJsonObject{{"urls", asks.join('|')}}}};
    ASSERT_TRUE(plays(view, folder.File("game/7/reader.swf")));
    QString result;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray amf =
                QByteArray::fromBase64(savedData(folder.path() + "/", "7/reader.swf/reader").toLatin1());
            result = QString::fromUtf8(amf);
            return result.count(QRegularExpression(QStringLiteral(" (ok|no)"))) >= int(std::size(cases));
        },
        30000))
        << "the movie reports what it read: " << result.toStdString();
    for (const Case& c : cases) {
        EXPECT_TRUE(result.contains(c.ask + (c.read ? " ok" : " no"))) << c.ask.toStdString() << "\n"
                                                                       << result.toStdString();
    }
}
#endif

#ifdef TEMBRISK_TWO_FILES_DIR
const QString kTwoFiles = QStringLiteral(TEMBRISK_TWO_FILES_DIR);

// The two-file test movie's bands: what its text load and its second movie came to.
enum class Band2 { Waiting, Green, Blue, Red, Other };
Band2 band2At(SwfView& view, QPoint at) {
    const QColor c = view.widget()->grab().toImage().pixelColor(at);
    const auto near = [&](int r, int g, int b) {
        return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
    };
    return near(0x80, 0x80, 0x80)   ? Band2::Waiting
           : near(0x30, 0xb0, 0x40) ? Band2::Green
           : near(0x20, 0x40, 0xe0) ? Band2::Blue
           : near(0xd0, 0x30, 0x30) ? Band2::Red
                                    : Band2::Other;
}
const QPoint kTextBand(160, 50);
const QPoint kSecondMovieBand(480, 50);

std::unique_ptr<RuffleView> shownView(TempFolder& folder, QWidget& host) {
    auto view = std::make_unique<RuffleView>(folder.path() + "/", &host, folder.path() + "/");
    view->widget()->setGeometry(0, 0, 640, 480);
    view->widget()->show(); // a hidden page runs no frames
    host.show();
    return view;
}

// A game kept in its folder reads its extra files there (a text through URLLoader, a second movie
// through Loader), with no server at all; the page still reads nothing outside game/ and ruffle/.
TEST(RuffleViewTest, AMovieReadsItsExtraFilesFromItsOwnFolder) {
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/两个 文件.swf"}, kTwoFiles + "/two.swf"));
    for (const QString& extra : {QStringLiteral("levels/one.txt"), QStringLiteral("parts/second.swf")}) {
        folder.write("game/7/" + extra, QByteArray());
        QFile::remove(folder.File("game/7/" + extra));
        ASSERT_TRUE(QFile::copy(kTwoFiles + "/" + extra, folder.File("game/7/" + extra)));
    }
    QWidget host;
    host.resize(640, 480);
    auto view = shownView(folder, host);
    ASSERT_TRUE(plays(*view, folder.File("game/7/两个 文件.swf")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return band2At(*view, kTextBand) == Band2::Green; }, 15000))
        << int(band2At(*view, kTextBand));
    EXPECT_TRUE(QTest::qWaitFor([&] { return band2At(*view, kSecondMovieBand) == Band2::Blue; }, 15000))
        << int(band2At(*view, kSecondMovieBand));

    // Kept off the network, it still reads its own folder; a file that is not there fails as a load.
    QFile::remove(folder.File("game/7/parts/second.swf"));
    view->movieOptions = QJsonObject{{QStringLiteral("allowNetworking"), QStringLiteral("none")}};
    ASSERT_TRUE(plays(*view, folder.File("game/7/两个 文件.swf")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return band2At(*view, kTextBand) == Band2::Green; }, 15000))
        << int(band2At(*view, kTextBand));
    EXPECT_TRUE(QTest::qWaitFor([&] { return band2At(*view, kSecondMovieBand) == Band2::Red; }, 15000))
        << int(band2At(*view, kSecondMovieBand));
}

// A game whose extras are online only: with "base" its relative loads go to that address, where a
// loopback server answers them and the movie uses the answers. Kept off the network, the same
// movie reaches nothing, "base" or not.
TEST(RuffleViewTest, RelativeLoadsGoToTheBaseAddressUnlessTheGameIsKeptOffTheNetwork) {
    LoopbackServer server;
    for (const QString& extra : {QStringLiteral("levels/one.txt"), QStringLiteral("parts/second.swf")}) {
        QFile file(kTwoFiles + "/" + extra);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string body = file.readAll().toStdString();
        server.Http().Get(("/x/" + extra).toStdString(), [body](const httplib::Request&, httplib::Response& res) {
            // The page is a local file: its loads from a server are shared with it only so.
            res.set_header("Access-Control-Allow-Origin", "*");
            res.set_content(body, "application/octet-stream");
        });
    }
    server.Start();
    TempFolder folder;
    ASSERT_TRUE(makeProgramFolder(folder, {"7/two.swf"}, kTwoFiles + "/two.swf"));
    QWidget host;
    host.resize(640, 480);
    auto view = shownView(folder, host);
    view->movieOptions = QJsonObject{{QStringLiteral("base"), server.Url("x/")}};
    ASSERT_TRUE(plays(*view, folder.File("game/7/two.swf")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return band2At(*view, kTextBand) == Band2::Green; }, 15000))
        << int(band2At(*view, kTextBand));
    EXPECT_TRUE(QTest::qWaitFor([&] { return band2At(*view, kSecondMovieBand) == Band2::Blue; }, 15000))
        << int(band2At(*view, kSecondMovieBand));
    QStringList asked;
    for (const auto& r : server.Requests()) {
        asked << QString::fromStdString(r.path);
    }
    EXPECT_TRUE(asked.contains("/x/levels/one.txt")) << asked.join(", ").toStdString();
    EXPECT_TRUE(asked.contains("/x/parts/second.swf")) << asked.join(", ").toStdString();

    const size_t before = server.Requests().size();
    view->movieOptions = QJsonObject{{QStringLiteral("base"), server.Url("x/")},
                                     {QStringLiteral("allowNetworking"), QStringLiteral("none")}};
    ASSERT_TRUE(plays(*view, folder.File("game/7/two.swf")));
    (void)QTest::qWaitFor([&] { return band2At(*view, kTextBand) == Band2::Red; }, 8000);
    EXPECT_NE(band2At(*view, kTextBand), Band2::Green);
    EXPECT_NE(band2At(*view, kSecondMovieBand), Band2::Blue);
    EXPECT_EQ(server.Requests().size(), before) << "nothing reached the server";
}
#endif
#endif

} // namespace
