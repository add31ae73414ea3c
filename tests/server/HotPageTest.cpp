#include "CompanionServer.h"
#include "catalog/CatalogSource.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <thread>

namespace {

QByteArray ReadSource(const char* relative) {
    QFile f(QStringLiteral(TEMBRISK_SOURCE_DIR "/") + QString::fromLatin1(relative));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
    return f.readAll();
}

void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

} // namespace

// Each game on the hot page opens the page its catalog entry names and shows that entry's picture,
// so the page never offers a game the box lists differently or not at all.
TEST(HotPage, EveryGameLinksToItsCatalogAddressAndPicture) {
    const QString page = QString::fromUtf8(ReadSource("content/site/web/webgame.html"));
    const auto parsed = CatalogSource::parse(ReadSource("content/catalog/catalog.json"));
    ASSERT_TRUE(parsed.Ok());
    const QRegularExpression card(
        QStringLiteral("<a class=\"(?:feature|tile)\" href=\"\\.\\./([^\"]+)\"[^>]*>\\s*"
                       "(?:<span class=\"rank\">\\d+</span>\\s*)?"
                       "<span class=\"pic\"><img src=\"\\.\\./pictures/(\\d+)\\.jpg\""));
    int cards = 0;
    QSet<QString> targets;
    for (auto it = card.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        const int id = m.captured(2).toInt();
        ASSERT_GE(id, 1);
        ASSERT_LE(id, int(parsed.contents.games.size()));
        EXPECT_EQ(parsed.contents.games[size_t(id - 1)].gameAddress,
                  QStringLiteral("http://127.0.0.1:18090/") + m.captured(1))
            << "game " << id;
        targets << m.captured(1);
        ++cards;
    }
    EXPECT_GE(cards, 12);
    EXPECT_EQ(
        targets,
        (QSet<QString>{QStringLiteral("cards/klondike/game.html"), QStringLiteral("cards/freecell/game.html"),
                       QStringLiteral("cards/spider/game.html"), QStringLiteral("cards/hearts/game.html")}));
}

// Renders the hot page as the box shows it, served by the real server, for a person to look at.
// Pictures and games appear when the build has laid them out in the site folder.
TEST(HotPage, RendersThroughTheServer) {
    TempFolder dir;
    CopyTree(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/site/web"), dir.File(QStringLiteral("site/web")));
    CopyTree(QStringLiteral(TEMBRISK_SITE_DIR "/pictures"), dir.File(QStringLiteral("site/pictures")));
    ServerOptions options;
    options.port = 0;
    options.contentDir = dir.File(QStringLiteral("site"));
    options.dataDir = dir.File(QStringLiteral("data"));
    CompanionServer server(options, nullptr);
    QString error;
    ASSERT_TRUE(server.Bind(&error)) << error.toStdString();
    std::thread thread([&] { server.Run(); });

    QWebEngineView view;
    view.resize(750, 470);
    view.show();
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        // Give pictures and layout a moment after the document itself.
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    view.load(QUrl(server.WebBase() + QStringLiteral("webgame.html")));
    loop.exec();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(view.title(), QStringLiteral("最新免费网页游戏推荐"));
    EXPECT_TRUE(view.grab().save(ArtifactPath(QStringLiteral("hot-page.png"))));

    server.Stop();
    thread.join();
}
