// A catalog whose file is damaged part-way through must read as unreadable, never as a shorter list
// that looks complete.
#include "app/AppState.h"
#include "catalog/RecordSet.h"
#include "catalog/CatalogSchema.h"
#include "catalog/ViewBuilders.h"
#include "support/FixtureCatalog.h"
#include "support/TempFolder.h"
#include "views/RecordingGrid.h"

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
    AppState state;
    RecordingGrid grid{state};
    ViewBuilders views{state, grid};
    state.appPath = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(state.catalogConnection.open(MakeDamagedCatalog(dir), FixtureCatalog::kPassword));
    state.breadcrumb = QStringLiteral(">> 类别");

    qint32 start = 1;
    views.showGames(start, QStringLiteral("3")); // a category reads every row of the table

    EXPECT_TRUE(grid.visibleIds().empty());
    EXPECT_EQ(grid.caption, QStringLiteral(">> 类别 > 0款"));
    EXPECT_FALSE(state.catalogConnection.isOpen());

    qint32 first = 1;
    views.showGames(first, QString());
    EXPECT_TRUE(grid.visibleIds().empty()) << "every later view sees a closed catalog";
}

} // namespace
