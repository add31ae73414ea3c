#include "main_window/OfflinePage.h"
#include "platform/Gbk.h"
#include "platform/HttpStatisticsBrowser.h"

#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    QString address;
    QString sent; // empty: nothing is sent
};
TEMBRISK_NAMED_CASE(AddressCase)

class StatisticsAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(StatisticsAddress, IsEncodedOrDropped) {
    EXPECT_EQ(QString::fromLatin1(StatisticsBrowser::requestUrl(GetParam().address).toEncoded()),
              GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsAddress,
    ::testing::Values(AddressCase{"view_page", "http://h:1/web/xyxtj.html?new",
                                  "http://h:1/web/xyxtj.html?new"},
                      AddressCase{"game_name_is_encoded", "http://h/web/xyxtj.html?连连看",
                                  "http://h/web/xyxtj.html?%E8%BF%9E%E8%BF%9E%E7%9C%8B"},
                      AddressCase{"name_cannot_add_parameters", "http://h/xyxtj.html?a&b=1#c",
                                  "http://h/xyxtj.html?a%26b%3D1%23c"},
                      AddressCase{"empty_server_url_sends_nothing", "xyxtj.html?qd", ""},
                      AddressCase{"other_schemes_send_nothing", "file:///etc/xyxtj.html?qd", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatisticsBrowserTest, SendsOneGetAndReadsNothingBack) {
    LoopbackServer server;
    server.Http().Get("/web/xyxtj.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(200000, 'x'), "text/html");
    });
    server.Start();
    HttpStatisticsBrowser browser;
    browser.navigate(server.Url(QStringLiteral("web/xyxtj.html?井字棋 & co")));
    runEventsUntil([&] { return !server.Requests().empty(); }, 5000);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/web/xyxtj.html?%E4%BA%95%E5%AD%97%E6%A3%8B%20%26%20co");
}

TEST(OfflinePageTest, IsWrittenInTheAnsiCodePageWithALineBreak) {
    TempFolder dir;
    const QString appPath = QDir(dir.path()).absolutePath() + QLatin1Char('/');
    dir.write(QStringLiteral("Resources/WebError/bg.gif"), "GIF89a");
    const QString path = OfflinePage::write(appPath);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral("Resources/WebError/error.html"))) << path.toStdString();
    const QByteArray bytes = dir.read(QStringLiteral("Resources/WebError/error.html"));
    EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
    EXPECT_TRUE(bytes.contains(Gbk::fromUnicode(QStringLiteral("亲，该功能需要联网使用！"))));
    EXPECT_TRUE(bytes.contains("metro_bg.png"));
    EXPECT_TRUE(bytes.contains("<img src=\"bg.gif\">"));
}

TEST(OfflinePageTest, CreatesTheFolderWhenItIsMissing) {
    TempFolder dir;
    const QString path = OfflinePage::write(QDir(dir.path()).absolutePath() + QLatin1Char('/'));
    EXPECT_TRUE(path.endsWith(QStringLiteral("Resources/weberror/error.html")));
    EXPECT_FALSE(dir.read(QStringLiteral("Resources/weberror/error.html")).isEmpty());
}

} // namespace
