#include "web/QtWebBrowser.h"
#include "support/TempFolder.h"
#include "support/RunEventsUntil.h"

#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A real web view on a local "webgame.html" whose frame, script pop-up and links all try to go
// elsewhere: each one must reach the host's rule, and the view must keep its page.
TEST(HotViewPageTest, FramesPopupsAndLinksAskTheHost) {
    TempFolder folder;
    const QString page = folder.write(
        QStringLiteral("webgame.html"),
        "<!DOCTYPE html><html><body>"
        "<a id=plain href='http://127.0.0.1:9/link.html'>link</a>"
        "<a id=blank target=_blank href='http://127.0.0.1:9/blank.html'>new window</a>"
        "<iframe src='http://127.0.0.1:9/frame.html'></iframe>"
        "<script>"
        "window.open('http://127.0.0.1:9/popup.html');"
        "setTimeout(function(){document.getElementById('blank').click();}, 100);"
        "setTimeout(function(){document.getElementById('plain').click();}, 200);"
        "setTimeout(function(){alert('no dialog'); confirm('no dialog');}, 300);"
        "</script></body></html>");
    QWidget host;
    host.resize(400, 300);
    QtWebBrowser browser(&host);
    browser.setSilent(true);
    QStringList asked;
    browser.setNavigationFilter([&asked](const QString& address) {
        asked.append(address);
        return address.contains(QLatin1String("webgame.html"));
    });
    browser.setGeometry(0, 0, 400, 300);
    host.show();
    browser.navigate(page);
    const QStringList expected = {QStringLiteral("http://127.0.0.1:9/frame.html"),
                                  QStringLiteral("http://127.0.0.1:9/popup.html"),
                                  QStringLiteral("http://127.0.0.1:9/blank.html"),
                                  QStringLiteral("http://127.0.0.1:9/link.html")};
    const bool all = runEventsUntil(
        [&] {
            return std::all_of(expected.begin(), expected.end(), [&](const QString& a) { return asked.contains(a); });
        },
        20000);
    EXPECT_TRUE(all) << asked.join(QLatin1Char(' ')).toStdString();
    runEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(browser.view()->url().toString().endsWith(QLatin1String("webgame.html")))
        << browser.view()->url().toString().toStdString();
    EXPECT_EQ(asked.first(), page);

    // Put away, the page sleeps; shown again, it runs.
    browser.setControlVisible(false);
    EXPECT_TRUE(runEventsUntil([&] { return browser.frozen(); }, 3000));
    browser.setControlVisible(true);
    EXPECT_FALSE(browser.frozen());
}

} // namespace
