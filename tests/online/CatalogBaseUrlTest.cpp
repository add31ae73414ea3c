#include "catalog/CatalogBaseUrl.h"
#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(CatalogBaseUrlTest, AcceptsOnlyPlainWebBases) {
    EXPECT_EQ(CatalogBaseUrl::normalized(QStringLiteral("http://games.example.test:8080/box")),
              QStringLiteral("http://games.example.test:8080/box/"));
    EXPECT_EQ(CatalogBaseUrl::normalized(QStringLiteral("https://example.test/")), QStringLiteral("https://example.test/"));
    for (const char* bad : {"", "example.test/", "file:///srv/", "ftp://example.test/", "http://u:p@example.test/",
                            "http://example.test/?a=1", "http://example.test/#x", "http:///nohost"}) {
        EXPECT_FALSE(CatalogBaseUrl::normalized(QString::fromUtf8(bad)).has_value()) << bad;
    }
}

TEST(CatalogBaseUrlTest, RebasesOnlyAddressesOnTheDemoServer) {
    CatalogContents contents;
    CatalogGame a;
    a.pictureAddress = QStringLiteral("http://127.0.0.1:18090/pictures/1.jpg");
    a.gameAddress = QStringLiteral("http://127.0.0.1:18090/swf/1.swf");
    CatalogGame b;
    b.pictureAddress = QStringLiteral("Item/item.png");
    b.gameAddress = QStringLiteral("http://elsewhere.test/18090/x.swf");
    contents.games = {a, b};
    EXPECT_EQ(CatalogBaseUrl::rebase(contents, CatalogBaseUrl::kDemoBase, QStringLiteral("https://h.test/g/")), 2);
    EXPECT_EQ(contents.games[0].pictureAddress, QStringLiteral("https://h.test/g/pictures/1.jpg"));
    EXPECT_EQ(*contents.games[0].gameAddress, QStringLiteral("https://h.test/g/swf/1.swf"));
    EXPECT_EQ(contents.games[1].pictureAddress, QStringLiteral("Item/item.png"));
    EXPECT_EQ(*contents.games[1].gameAddress, QStringLiteral("http://elsewhere.test/18090/x.swf"));
}

TEST(CatalogBaseUrlTest, TheToolBuildsTheDemoCatalogForAnotherServer) {
    TempFolder dir;
    const QString tool = QStringLiteral(TEMBRISK_BIN_DIR "/tembrisk-catalog");
    const QString out = dir.File(QStringLiteral("Vellorin.ocx"));
    QProcess build;
    build.start(tool, {QStringLiteral("build"), QStringLiteral(TEMBRISK_SOURCE_DIR "/content/catalog/catalog.json"), out,
                       QStringLiteral("--base-url"), QStringLiteral("http://games.example.test:8080/box")});
    ASSERT_TRUE(build.waitForFinished(30000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    QProcess dump;
    dump.start(tool, {QStringLiteral("dump"), out});
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QByteArray json = dump.readAllStandardOutput();
    EXPECT_FALSE(json.contains("127.0.0.1:18090"));
    EXPECT_TRUE(json.contains("\"http://games.example.test:8080/box/pictures/1.jpg\""));

    QProcess refused;
    refused.start(tool, {QStringLiteral("build"), QStringLiteral(TEMBRISK_SOURCE_DIR "/content/catalog/catalog.json"),
                         out, QStringLiteral("--base-url"), QStringLiteral("file:///etc/")});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_NE(refused.exitCode(), 0);
}

} // namespace
