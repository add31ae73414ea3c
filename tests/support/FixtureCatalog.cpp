/*
 * Builds catalogs for tests: Generated fills contents deterministically from three counts, Make
 * writes them to disk through CatalogWriter, and the two damage helpers then corrupt bytes of the
 * written file so that reads fail.
 */
#include "support/FixtureCatalog.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace FixtureCatalog {

CatalogContents Generated(int games, int categories, int tags) {
    CatalogContents c;
    for (int i = 1; i <= categories; ++i) {
        c.categories.push_back({i, QStringLiteral("分类%1").arg(i), QString()});
    }
    for (int i = 1; i <= tags; ++i) {
        c.tags.push_back({i, QStringLiteral("标签%1").arg(i), QStringLiteral("Item/tag%1.png").arg(i)});
    }
    for (int i = 1; i <= games; ++i) {
        CatalogGame g;
        g.id = i;
        g.name = QStringLiteral("游戏%1").arg(i);
        // For example, with 2 categories, game 3 gets (2 % 2) + 1 = 1; with no categories every
        // game gets "0".
        g.category = QString::number(categories > 0 ? (i - 1) % categories + 1 : 0);
        // With no tags, the tag text is empty rather than "//".
        g.tags = tags > 0 ? QStringLiteral("/%1/").arg((i - 1) % tags + 1) : QString();
        g.sizeText = QStringLiteral("%1 KB").arg(100 + i);
        g.description = QStringLiteral("第%1个游戏的简介").arg(i);
        g.introduction = QStringLiteral("介绍%1").arg(i);
        g.instructions = QStringLiteral("操作说明:鼠标点击");
        g.gameAddress = QStringLiteral("/game%1.swf").arg(i);
        g.pictureAddress = QStringLiteral("http://127.0.0.1:1/pictures/g%1.jpg").arg(i);
        c.games.push_back(g);
    }
    return c;
}

bool Make(const QString& path, const CatalogContents& contents, const QByteArray& password) {
    QString error;
    // Creates the parent directory first, so a fresh temporary path does not make the write fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool ok = CatalogWriter::write(path, password, contents, &error);
    // EXPECT rather than ASSERT, so the result can still be returned to the caller.
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

void damageMiddlePage(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    constexpr qint64 kPage = 4096;
    const qint64 pages = f.size() / kPage;
    // For example, with 20 pages, pages 5 to 14 are changed.
    for (qint64 page = pages / 4; page < pages * 3 / 4; ++page) {
        const qint64 at = page * kPage + 100;
        char byte = 0;
        f.seek(at);
        f.getChar(&byte);
        f.seek(at);
        // XOR with a nonzero value always changes the byte.
        f.putChar(char(byte ^ 0x5A));
    }
}

void damageGamesTable(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 100 bytes into the second 4096-byte page.
    const qint64 at = 4096 + 100;
    char byte = 0;
    f.seek(at);
    f.getChar(&byte);
    f.seek(at);
    f.putChar(char(byte ^ 0x5A));
}

} // namespace FixtureCatalog
