/*
 * These tests check the start-up helpers and discovery of the game server. ServerDiscovery turns a
 * reply page into a server address: it takes the text between the "#sever=#" marker and the next
 * '#', accepts only http or https addresses up to kMaxAddressLength, and falls back to a default
 * otherwise. It runs in the background against a loopback HTTP server and reports through
 * finished(QString), and the Answers helper collects those reports. Startup picks a caption font
 * and caches the choice, parses flags and the skin settings, and fills an AppState from the
 * program folder. That includes opening the catalog, where a kept updated catalog is used only
 * when its signature verifies.
 */
#include "app/AppState.h"
#include "net/ServerDiscovery.h"
#include "app/Startup.h"
#include "catalog/CatalogRevision.h"
#include "update/CatalogFixtures.h"
#include "update/CatalogStore.h"
#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"
#include "platform/Gbk.h"
#include "platform/MessageBoxes.h"
#include "platform/NetworkTextRequest.h"
#include "support/FixtureCatalog.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

// The fallback address; many cases expect exactly this value back, which shows that discovery gave
// up.
const QString kDefault = QStringLiteral("http://default.invalid/web/");

// Every text a finished(QString) signal of `sender` reports.
template <typename Sender>
class Answers {
public:
    // loop_ is used as the connection's context, so the connection ends when the Answers object is
    // destroyed, and each answer also ends a running wait().
    explicit Answers(Sender* sender) {
        QObject::connect(sender, &Sender::finished, &loop_, [this](const QString& text) {
            texts.append(text);
            loop_.quit();
        });
    }
    // Lets events run until the first answer or `ms` milliseconds (a bounded wait for tests only).
    bool wait(int ms) {
        // An answer that came before wait() was called returns at once, with no event loop run.
        if (texts.isEmpty()) {
            QTimer::singleShot(ms, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return !texts.isEmpty();
    }
    // Lets events run for `ms` milliseconds whatever arrives.
    void settle(int ms) {
        // A loop of its own, so an answer that quits loop_ cannot end the settling early; this
        // lets extra reports show up in texts.
        QEventLoop idle;
        QTimer::singleShot(ms, &idle, &QEventLoop::quit);
        idle.exec();
    }

    QStringList texts;

private:
    QEventLoop loop_;
};

struct ReplyCase {
    const char* name;
    QString reply;
    QString expected;
    // True when the marker was found but the address after it was refused; the expected value is
    // then kDefault.
    bool rejected; // the reply named an address that was refused
};
TEMBRISK_NAMED_CASE(ReplyCase)


class DiscoveryReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(DiscoveryReplyTest, TakesOnlyAnHttpAddressAfterTheMarker) {
    // interpretReply is a pure function of the reply text and the default, so no network is needed
    // for these cases.
    const ServerDiscovery::Answer answer = ServerDiscovery::interpretReply(GetParam().reply, kDefault);
    EXPECT_EQ(answer.serverUrl, GetParam().expected);
    EXPECT_EQ(!answer.rejection.isEmpty(), GetParam().rejected) << answer.rejection.left(200).toStdString();
    // Even the 3 MiB address case must give a message under 200 characters.
    EXPECT_LT(answer.rejection.size(), 200) << "the refused address is not repeated at length";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoveryReplyTest,
    ::testing::Values(
        ReplyCase{"between_marker_and_hash", "abc#sever=#http://h/x/#def", "http://h/x/", false},
        ReplyCase{"no_closing_hash", "abc#sever=#https://h/x/", "https://h/x/", false},
        ReplyCase{"scheme_in_capitals", "#sever=#HTTP://h:8080/web/#", "HTTP://h:8080/web/", false},
        ReplyCase{"empty_address_means_offline", "#sever=##", "", false},
        ReplyCase{"empty_reply", "", kDefault, false},
        ReplyCase{"no_marker", "<html>404</html>", kDefault, false},
        ReplyCase{"marker_is_case_sensitive", "#SEVER=#http://x/#", kDefault, false},
        ReplyCase{"first_marker_wins", "#sever=#http://a/#sever=#http://b/#", "http://a/", false},
        ReplyCase{"relative_address", "abc#sever=#base/x/#def", kDefault, true},
        ReplyCase{"file_address", "#sever=#file:///etc/#", kDefault, true},
        ReplyCase{"script_address", "#sever=#javascript:alert(1)#", kDefault, true},
        ReplyCase{"no_host", "#sever=#http:///web/#", kDefault, true},
        ReplyCase{"spaces_inside", "#sever=#http://a b/#", kDefault, true},
        ReplyCase{"megabytes_long", "#sever=#http://h/" + QString(3 * 1024 * 1024, QLatin1Char('a')) + "#",
                  kDefault, true},
        ReplyCase{"just_over_the_limit",
                  "#sever=#http://h/" + QString(ServerDiscovery::kMaxAddressLength - 8, QLatin1Char('a')),
                  kDefault, true},
        ReplyCase{"at_the_limit",
                  "#sever=#http://h/" + QString(ServerDiscovery::kMaxAddressLength - 9, QLatin1Char('a')),
                  "http://h/" + QString(ServerDiscovery::kMaxAddressLength - 9, QLatin1Char('a')), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RequestUrlCase {
    const char* name;
    QString base;
};
TEMBRISK_NAMED_CASE(RequestUrlCase)


class DiscoveryRequestUrlTest : public ::testing::TestWithParam<RequestUrlCase> {};

TEST_P(DiscoveryRequestUrlTest, CarriesSecondsSinceMidnightWhateverTheFinalSlash) {
    // 01:02:03.450 gives 1*3600 + 2*60 + 3 = 3723 seconds, and 450 ms adds .45 shown to two
    // decimals; the base with or without its final slash gives one single '/' before Sever.html.
    EXPECT_EQ(ServerDiscovery::requestUrl(GetParam().base, QTime(1, 2, 3, 450)),
              QStringLiteral("http://h/d/Sever.html?cs=3723.45"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscoveryRequestUrlTest,
                         ::testing::Values(RequestUrlCase{"with_slash", "http://h/d/"},
                                           RequestUrlCase{"without_slash", "http://h/d"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Discovery against a loopback server: it never blocks, answers once, and gives up on silence,
// refusal and oversized replies.
class ServerDiscoveryTest : public ::testing::Test {
protected:
    // Each route exercises one outcome: a good reply, a refused scheme, a 20 MiB body, a reply
    // that comes only after 2 seconds, and a 404.
    void SetUp() override {
        server.Http().Get("/ok/Sever.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>#sever=#http://127.0.0.1:1/found/#</html>", "text/html");
        });
        server.Http().Get("/bad/Sever.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("#sever=#ftp://elsewhere/#", "text/html");
        });
        server.Http().Get("/huge/Sever.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(20 * 1024 * 1024, 'x') + "#sever=#http://far/#", "text/html");
        });
        server.Http().Get("/silent/Sever.html", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            res.set_content("#sever=#http://late/#", "text/html");
        });
        server.Http().Get("/missing/Sever.html", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Start();
    }

    // Runs discovery on `base` and returns what it reported, or nothing when it never did.
    std::optional<QString> Discover(const QString& base, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        // The default limit of 5 seconds stays below the 8000 ms that wait() allows, so a
        // discovery that gives up is still seen reporting the default.
        ServerDiscovery discovery(base, kDefault, limit);
        Answers answers(&discovery);
        discovery.start();
        // Nothing may have been reported yet, which shows that start() does not block until the
        // reply.
        EXPECT_TRUE(answers.texts.isEmpty()) << "start() must return before the answer";
        if (!answers.wait(8000)) {
            return std::nullopt;
        }
        // Runs events for another 50 ms so that a second report, if one were sent, would be
        // counted.
        answers.settle(50);
        EXPECT_EQ(answers.texts.size(), 1) << "the answer is reported exactly once";
        EXPECT_TRUE(discovery.isFinished());
        EXPECT_EQ(discovery.serverUrl(), answers.texts.value(0));
        // Kept in the fixture so tests can check, after Discover returns, whether a reply was
        // actually had.
        answered = discovery.answered();
        return answers.texts.value(0);
    }

    LoopbackServer server;
    bool answered = false; // whether the last Discover() had a reply
};

TEST_F(ServerDiscoveryTest, ReportsTheAddressTheServerNames) {
    EXPECT_EQ(Discover(server.Url(QStringLiteral("ok/"))), QStringLiteral("http://127.0.0.1:1/found/"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(Discover(server.Url(QStringLiteral("ok"))), QStringLiteral("http://127.0.0.1:1/found/"))
        << "a discovery address without the final slash still works";
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        // The request target must carry cs with whole seconds and two decimals, as requestUrl
        // builds it.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^/ok/Sever\\.html\\?cs=\\d+\\.\\d\\d$"))
                        .match(QString::fromStdString(request.target))
                        .hasMatch())
            << request.target;
    }
}

TEST_F(ServerDiscoveryTest, FallsBackToTheDefault) {
    EXPECT_EQ(Discover(server.Url(QStringLiteral("bad/"))), kDefault);
    EXPECT_EQ(Discover(server.Url(QStringLiteral("missing/"))), kDefault);
    EXPECT_EQ(Discover(server.Url(QStringLiteral("huge/"))), kDefault);
    QElapsedTimer clock;
    clock.start();
    // The silent route answers after 2 seconds; with a 300 ms limit the call must come back with
    // the default well before 2500 ms.
    EXPECT_EQ(Discover(server.Url(QStringLiteral("silent/")), std::chrono::milliseconds(300)), kDefault);
    EXPECT_LT(clock.elapsed(), 2500) << "the wait must give up long before the server answers";
    EXPECT_FALSE(answered) << "a wait that gave up is no answer";
    // With the server stopped, the connection is refused; the default comes back with answered
    // false.
    server.Stop();
    EXPECT_EQ(Discover(server.Url(QStringLiteral("ok/"))), kDefault);
    EXPECT_FALSE(answered) << "the default address is only a guess when no server is there";
}

struct OfflineCase {
    const char* name;
    bool answered;
    QString serverUrl;
    bool networkReachable;
    bool offline;
};
TEMBRISK_NAMED_CASE(OfflineCase)

class OfflineRuleTest : public ::testing::TestWithParam<OfflineCase> {};

TEST_P(OfflineRuleTest, OfflineWithoutAServerOrANetworkItNeeds) {
    const OfflineCase& c = GetParam();
    EXPECT_EQ(ServerDiscovery::offline(c.answered, c.serverUrl, c.networkReachable), c.offline);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineRuleTest,
    ::testing::Values(OfflineCase{"server_answered", true, "http://games.example/web/", true, false},
                      OfflineCase{"no_answer_default_guessed", false, "http://games.example/web/", true, true},
                      OfflineCase{"server_says_offline", true, "", true, true},
                      OfflineCase{"network_gone", true, "http://games.example/web/", false, true},
                      OfflineCase{"network_gone_server_here", true, "http://127.0.0.1:18090/web/", false, false},
                      OfflineCase{"network_gone_localhost", true, "http://LocalHost:8/web/", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerDiscoveryTest, EventsKeepRunningWhileItWaits) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // The ticker fires every 20 ms, so more than 5 ticks over a 400 ms wait shows the event loop
    // kept running.
    ticker.start(20);
    EXPECT_EQ(Discover(server.Url(QStringLiteral("silent/")), std::chrono::milliseconds(400)), kDefault);
    EXPECT_GT(ticks, 5);
}

TEST(NetworkTextRequestTest, GivesTheBodyOfAnErrorPage) {
    LoopbackServer server;
    server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.Start();
    NetworkTextRequest request;
    Answers answers(&request);
    // get() must return at once; the body comes later through finished.
    request.get(QUrl(server.Url(QStringLiteral("missing"))));
    EXPECT_TRUE(request.isRunning());
    ASSERT_TRUE(answers.wait(5000));
    // The body of a 404 is reported as the text, not replaced by an empty string.
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("not here")});
    EXPECT_FALSE(request.isRunning());
}

struct FontCase {
    const char* name;
    QStringList installed;
    QString expected; // empty: none chosen, no file written
};
TEMBRISK_NAMED_CASE(FontCase)


class CaptionFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(CaptionFontTest, TakesTheFirstPreferredFont) {
    const FontCase& c = GetParam();
    TempFolder dir;
    // The trailing slash matches the form of appPath, to which the cache file name is appended.
    const QString appPath = dir.path() + QLatin1Char('/');
    EXPECT_EQ(Startup::chooseCaptionFont(appPath, c.installed), c.expected);
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(QFile::exists(dir.File(Startup::kFontCacheName)));
    } else {
        // The cache holds the number of installed fonts, CRLF, the chosen name in GBK, and CRLF;
        // for "song_before_verdana" that is "3", CRLF, the name, CRLF.
        EXPECT_EQ(dir.read(Startup::kFontCacheName),
                  QByteArray::number(c.installed.size()) + "\r\n" + Gbk::fromUnicode(c.expected) + "\r\n");
    }
}

// A Windows CJK name beats Verdana, and Verdana beats a Linux CJK family. Matching ignores case
// but returns the font as it is spelled in the list, and the first preferred name present wins
// whatever its place in the list. Near names such as "Verdana Pro" or "verdana2" do not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionFontTest,
    ::testing::Values(
        FontCase{"song_before_verdana", {"Arial", "verdana", QStringLiteral("宋体")}, QStringLiteral("宋体")},
        FontCase{"spelled_as_listed", {"Arial", "VERDANA"}, "VERDANA"},
        FontCase{"yahei_first", {"Verdana", "Microsoft YaHei", QStringLiteral("微软雅黑")}, QStringLiteral("微软雅黑")},
        FontCase{"linux_cjk_family", {"DejaVu Sans", "Noto Sans CJK SC", "Noto Serif"}, "Noto Sans CJK SC"},
        FontCase{"windows_names_win_over_linux", {"Noto Sans CJK SC", "Verdana"}, "Verdana"},
        FontCase{"found_among_many_unsorted",
                 {"zeta", "Verdana Pro", "alpha", QStringLiteral("宋体x"), "VERDANA", "mono", "Arial", "verdana2"},
                 "VERDANA"},
        FontCase{"none", {"Arial", "DejaVu Sans"}, ""},
        FontCase{"no_fonts", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CacheCase {
    const char* name;
    QByteArray file; // null: no file
    bool reused;
};
TEMBRISK_NAMED_CASE(CacheCase)


class FontCacheTest : public ::testing::TestWithParam<CacheCase> {};

TEST_P(FontCacheTest, ReusesOnlyAnUnchangedCount) {
    const CacheCase& c = GetParam();
    TempFolder dir;
    if (!c.file.isNull()) {
        dir.write(Startup::kFontCacheName, c.file);
    }
    // Three fonts, so only a cache whose first line is "3" is reused.
    const QStringList installed{"Arial", QStringLiteral("宋体"), "Verdana"};
    const auto cached = Startup::cachedCaptionFont(dir.path() + QLatin1Char('/'), installed);
    EXPECT_EQ(cached.has_value(), c.reused);
    if (c.reused) {
        EXPECT_EQ(*cached, QStringLiteral("宋体"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontCacheTest,
                         ::testing::Values(CacheCase{"same_count", Gbk::fromUnicode("3\r\n宋体\r\n"), true},
                                           CacheCase{"count_changed", Gbk::fromUnicode("4\r\n宋体\r\n"), false},
                                           CacheCase{"not_a_number", "abc\r\nArial\r\n", false},
                                           CacheCase{"empty_file", "", false},
                                           CacheCase{"missing_file", QByteArray(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlagCase {
    const char* text;
    bool expected;
};

TEST(SettingsTest, IconStateFlag) {
    // "True" and "true", "1" and "-1" are true; "0", "False", the empty string and any other word
    // such as "yes" are false.
    for (const FlagCase& c : {FlagCase{"True", true}, FlagCase{"true", true}, FlagCase{"1", true},
                              FlagCase{"-1", true}, FlagCase{"0", false}, FlagCase{"False", false},
                              FlagCase{"", false}, FlagCase{"yes", false}}) {
        EXPECT_EQ(Startup::parseFlag(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// Start-up in a temporary program folder.
class StartupTest : public ::testing::Test {
protected:
    // A null config writes no Config.Dat at all, so start-up then runs on its own defaults.
    bool Run(const QByteArray& config, const QStringList& fonts = {"Arial", QStringLiteral("宋体")}) {
        if (!config.isNull()) {
            dir.write(QStringLiteral("Config.Dat"), config);
        }
        Startup::Environment env{messages, fonts};
        // Fills state from the program folder; message boxes are scripted, so nothing waits for a
        // user.
        return Startup::prepareState(state, dir.path(), env);
    }

    TempFolder dir;
    ScriptedMessageBoxes messages;
    AppState state;
};

TEST_F(StartupTest, PreparesTheStateAndWritesTheFontCacheWithoutAskingTheServer) {
    // The default fonts list Arial and the CJK name, so the cache file reads "2", CRLF, that name,
    // CRLF.
    ASSERT_TRUE(Run(QByteArray()));
    EXPECT_EQ(state.serverUrl, QString()) << "discovery runs later, in the background";
    EXPECT_EQ(state.appPath, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(state.tiles.captionFontFamily, QStringLiteral("宋体"));
    EXPECT_EQ(state.tiles.appPath, state.appPath);
    EXPECT_EQ(dir.read(Startup::kFontCacheName), Gbk::fromUnicode(QStringLiteral("2\r\n宋体\r\n")));
    // No catalog file is in the folder, so the connection stays closed, and no message box is
    // shown.
    EXPECT_FALSE(state.catalogConnection.isOpen());
    EXPECT_TRUE(messages.shown.empty());
}

struct ConfigCase {
    const char* name;
    QString config;
    QString skin;
    bool iconState;
    bool defaultColours;
};
TEMBRISK_NAMED_CASE(ConfigCase)


class StartupConfigTest : public StartupTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(StartupConfigTest, ReadsSkinIconStateAndColours) {
    const ConfigCase& c = GetParam();
    ASSERT_TRUE(Run(Gbk::fromUnicode(c.config)));
    EXPECT_EQ(state.skinName, c.skin);
    EXPECT_EQ(state.iconState, c.iconState);
    // Only the name in default_name, or an empty or missing one, gets the default colours; any
    // other skin gets the second pair.
    EXPECT_EQ(state.tiles.captionColor, c.defaultColours ? 0xFF000000u : 0xFFFFFFFFu);
    EXPECT_EQ(state.breadcrumbColor, c.defaultColours ? 0xC0C0C0u : 0x8000000Fu);
}

// The skin name is trimmed of spaces, and a 150-character name is cut to 99. IconState uses the
// same rules as parseFlag, so "yes" is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupConfigTest,
    ::testing::Values(ConfigCase{"default_name", QStringLiteral("[Main]\r\nSkinName=默认\r\nIconState=True"),
                                 QStringLiteral("默认"), true, true},
                      ConfigCase{"empty_name", "[Main]\r\nSkinName=\r\nIconState=0", "", false, true},
                      ConfigCase{"no_keys", "", "", false, true},
                      ConfigCase{"other_skin", "[Main]\r\nSkinName=  Ocean  \r\nIconState=yes", "Ocean", false, false},
                      ConfigCase{"long_name_cut", "[Main]\r\nSkinName=" + QString(150, QLatin1Char('s')),
                                 QString(99, QLatin1Char('s')), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, OpensTheCatalogWithThePasswordSetting) {
    ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("Resources/Vellorin.ocx")),
                                     FixtureCatalog::Generated(3, 1, 1), "other-secret"));
    // The catalog was made with a password other than the default one, so it opens only if the
    // setting from Config.Dat is used.
    ASSERT_TRUE(Run("[Catalog]\r\nPassword=other-secret"));
    EXPECT_TRUE(state.catalogConnection.isOpen());
    RecordSet games;
    // Opening a query on it shows the catalog can actually be read, not just that a handle exists.
    EXPECT_TRUE(games.open(CatalogSchema::selectAllGames(), state.catalogConnection));
}

// A catalog kept from an update (signed with the default update key, revision 2) is opened in place of
// the shipped one (revision 1) only while its signature holds.
class StartupCatalogChoiceTest : public StartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartupCatalogChoiceTest, OpensAKeptNewerCatalogOnlyWhenItVerifies) {
    const bool tampered = GetParam();
    CatalogContents shipped = FixtureCatalog::Generated(3, 1, 1);
    shipped.revision = 1;
    ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("Resources/Vellorin.ocx")), shipped));
    // The kept catalog sits where CatalogStore keeps revision 2, so start-up finds it without
    // further settings.
    const QString kept = CatalogStore::fileFor(dir.path(), 2);
    CatalogFixtures::makeSigned(kept, CatalogFixtures::revision(2), CatalogFixtures::demoSecretKey());
    if (tampered) {
        // One changed byte breaks the signature, so start-up must fall back to the shipped
        // revision 1.
        CatalogFixtures::flipByte(kept);
    }
    ASSERT_TRUE(Run(QByteArray()));
    ASSERT_TRUE(state.catalogConnection.isOpen());
    // The revision is read from the opened database itself, which tells which file was chosen.
    EXPECT_EQ(CatalogRevision::read(state.catalogConnection.handle()), tampered ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Kept, StartupCatalogChoiceTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Tampered" : "Signed"); });

} // namespace
