#include "app/AppState.h"
#include "app/Startup.h"
#include "app/mSort.h"
#include "platform/Gbk.h"
#include "platform/MessageBoxes.h"
#include "platform/NetworkTextRequest.h"
#include "support/FixtureCatalog.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const QString kDefault = QStringLiteral("http://default.invalid/web/");

struct ReplyCase {
    const char* name;
    QString reply;
    QString expected;
};
TEMBRISK_NAMED_CASE(ReplyCase)


class DiscoveryReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(DiscoveryReplyTest, ParsesTheMarker) {
    EXPECT_EQ(Startup::parseDiscoveryReply(GetParam().reply, kDefault), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoveryReplyTest,
    ::testing::Values(ReplyCase{"between_marker_and_hash", "abc#sever=#base/x/#def", "base/x/"},
                      ReplyCase{"no_closing_hash", "abc#sever=#base/x/", "base/x/"},
                      ReplyCase{"empty_address", "#sever=##", ""},
                      ReplyCase{"empty_reply", "", kDefault},
                      ReplyCase{"no_marker", "<html>404</html>", kDefault},
                      ReplyCase{"marker_is_case_sensitive", "#SEVER=#x#", kDefault},
                      ReplyCase{"first_marker_wins", "#sever=#a/#sever=#b/#", "a/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscoveryTest, RequestUrlCarriesSecondsSinceMidnight) {
    EXPECT_EQ(Startup::discoveryRequestUrl(QStringLiteral("http://h/"), QTime(1, 2, 3, 450)),
              QStringLiteral("http://h/Sever.html?cs=3723.45"));
}

// The bounded request against a loopback server: big replies, silence and refusal.
TEST(DiscoveryTest, RequestKeepsTheUiTurningAndGivesUp) {
    LoopbackServer server;
    const std::string big(1024 * 1024, 'x');
    server.Http().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big + "#sever=#http://far/#", "text/html");
    });
    server.Http().Get("/silent", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        res.set_content("#sever=#late/#", "text/html");
    });
    server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.Start();

    NetworkTextRequest patient;
    EXPECT_EQ(Startup::parseDiscoveryReply(patient.get(QUrl(server.Url(QStringLiteral("big")))), kDefault),
              QStringLiteral("http://far/"));
    EXPECT_EQ(patient.get(QUrl(server.Url(QStringLiteral("missing")))), QStringLiteral("not here"));

    NetworkTextRequest http(std::chrono::milliseconds(300));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(http.get(QUrl(server.Url(QStringLiteral("silent")))), QString());
    EXPECT_LT(clock.elapsed(), 3500) << "the wait must give up long before the server answers";
    EXPECT_GT(ticks, 2) << "the wait must keep timers running";

    server.Stop();
    EXPECT_EQ(http.get(QUrl(server.Url(QStringLiteral("gone")))), QString());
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
    const QString appPath = dir.path() + QLatin1Char('/');
    EXPECT_EQ(Startup::chooseCaptionFont(appPath, c.installed), c.expected);
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(QFile::exists(dir.File(Startup::kFontCacheName)));
    } else {
        EXPECT_EQ(dir.read(Startup::kFontCacheName),
                  QByteArray::number(c.installed.size()) + "\r\n" + Gbk::fromUnicode(c.expected) + "\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionFontTest,
    ::testing::Values(
        FontCase{"song_before_verdana", {"Arial", "verdana", QStringLiteral("宋体")}, QStringLiteral("宋体")},
        FontCase{"spelled_as_listed", {"Arial", "VERDANA"}, "VERDANA"},
        FontCase{"yahei_first", {"Verdana", "Microsoft YaHei", QStringLiteral("微软雅黑")}, QStringLiteral("微软雅黑")},
        FontCase{"linux_cjk_family", {"DejaVu Sans", "Noto Sans CJK SC", "Noto Serif"}, "Noto Sans CJK SC"},
        FontCase{"windows_names_win_over_linux", {"Noto Sans CJK SC", "Verdana"}, "Verdana"},
        FontCase{"none", {"Arial", "DejaVu Sans"}, ""},
        FontCase{"no_fonts", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptionFontTest, SortAndFindIgnoreCase) {
    QStringList list{"delta", "Alpha", "charlie", "BRAVO", "echo", "alpha2"};
    mSort::sortStrings(list, 0, int(list.size()) - 1);
    EXPECT_EQ(list, (QStringList{"Alpha", "alpha2", "BRAVO", "charlie", "delta", "echo"}));
    EXPECT_EQ(mSort::findString(list, QStringLiteral("CHARLIE")), 3);
    EXPECT_EQ(mSort::findString(list, QStringLiteral("zulu")), -1);
    EXPECT_EQ(mSort::findString(QStringList{}, QStringLiteral("a")), -1);
}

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
    for (const FlagCase& c : {FlagCase{"True", true}, FlagCase{"true", true}, FlagCase{"1", true},
                              FlagCase{"-1", true}, FlagCase{"0", false}, FlagCase{"False", false},
                              FlagCase{"", false}, FlagCase{"yes", false}}) {
        EXPECT_EQ(Startup::parseFlag(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// Start-up against a loopback discovery server, in a temporary program folder.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Http().Get("/Sever.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>#sever=#http://127.0.0.1:1/found/#</html>", "text/html");
        });
        server.Start();
    }

    bool Run(const QByteArray& config, const QStringList& fonts = {"Arial", QStringLiteral("宋体")}) {
        if (!config.isNull()) {
            dir.write(QStringLiteral("Config.Dat"), config);
        }
        const QByteArray network = "[Network]\r\nDiscoveryUrl=" + server.Url().toUtf8() + "\r\n";
        if (config.isNull()) {
            dir.write(QStringLiteral("Config.Dat"), network);
        } else {
            dir.write(QStringLiteral("Config.Dat"), config + "\r\n" + network);
        }
        Startup::Environment env{http, messages, fonts};
        return Startup::prepareState(state, dir.path(), env);
    }

    LoopbackServer server;
    TempFolder dir;
    NetworkTextRequest http;
    ScriptedMessageBoxes messages;
    AppState state;
};

TEST_F(StartupTest, DiscoversTheServerAndWritesTheFontCache) {
    ASSERT_TRUE(Run(QByteArray()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Sever.html");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/Sever\\.html\\?cs=\\d+\\.\\d\\d$"))
                    .match(QString::fromStdString(requests[0].target))
                    .hasMatch())
        << requests[0].target;
    EXPECT_EQ(state.serverUrl, QStringLiteral("http://127.0.0.1:1/found/"));
    EXPECT_EQ(state.appPath, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(state.captionFontFamily, QStringLiteral("宋体"));
    EXPECT_EQ(dir.read(Startup::kFontCacheName), Gbk::fromUnicode(QStringLiteral("2\r\n宋体\r\n")));
    EXPECT_EQ(state.pageSize, 32);
    EXPECT_EQ(state.nextPageStart, 1);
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
    EXPECT_EQ(state.captionColor, c.defaultColours ? 0xFF000000u : 0xFFFFFFFFu);
    EXPECT_EQ(state.BreadcrumbColor, c.defaultColours ? 0xC0C0C0u : 0x8000000Fu);
}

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
    ASSERT_TRUE(Run("[Catalog]\r\nPassword=other-secret"));
    EXPECT_TRUE(state.catalogConnection.isOpen());
    EXPECT_TRUE(state.gameRecordset.isOpen());
}

} // namespace
