// A catalog whose file is damaged part-way through must read as unreadable, never as a shorter list
// that looks complete.
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/PageBuilder.h"
#include "catalog/RecordSet.h"
#include "support/FixtureCatalog.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// 400 games fill many pages; one flipped byte in the middle of the file breaks one of GameTable's
// pages while the schema on the first page still opens.
QString MakeDamagedCatalog(const TempFolder& dir) {
    const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
    FixtureCatalog::Make(file, FixtureCatalog::Generated(400, 5, 10));
    FixtureCatalog::damageMiddlePage(file);
    return file;
}

TEST(DamagedCatalog, ReadingStopsWithAnErrorAndTheConnectionCountsAsClosed) {
    TempFolder dir;
    CatalogDatabase db;
    ASSERT_TRUE(db.open(MakeDamagedCatalog(dir), FixtureCatalog::kPassword)) << "the schema page is intact";

    RecordSet rows;
    int read = 0;
    if (rows.open(CatalogSchema::selectAllGames(), db)) {
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            ++read;
        }
    }
    EXPECT_LT(read, 400);
    EXPECT_FALSE(rows.lastError().isEmpty());
    EXPECT_TRUE(db.isDamaged());
    EXPECT_FALSE(db.isOpen()) << "later reads must see a closed catalog";
    RecordSet again;
    EXPECT_FALSE(again.open(CatalogSchema::countGames(), db));
}

TEST(DamagedCatalog, ViewsShowNothingRatherThanAShortenedList) {
    TempFolder dir;
    CatalogDatabase catalog;
    ASSERT_TRUE(catalog.open(MakeDamagedCatalog(dir), FixtureCatalog::kPassword));
    const PageBuilder pages(catalog, dir.path() + QLatin1Char('/'), QString());

    // A category reads every row of the table.
    const Page page = pages.build(BrowseView::filtered(QStringLiteral("3"), QStringLiteral("类别")));

    EXPECT_EQ(page.outcome, Page::Outcome::Empty);
    EXPECT_TRUE(page.entries.empty());
    EXPECT_EQ(page.caption, QStringLiteral(">> 类别 > 0款"));
    EXPECT_FALSE(catalog.isOpen());

    EXPECT_TRUE(pages.build(BrowseView::allGames(false)).entries.empty()) << "every later view sees a closed catalog";
}

} // namespace
