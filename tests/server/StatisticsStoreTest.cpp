#include "StatisticsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Counts = std::vector<std::pair<QString, qint64>>;

Counts CountAll(const QStringList& queries, int dailyNewKeys) {
    TempFolder dir;
    StatisticsStore store;
    QString error;
    EXPECT_TRUE(store.open(StatisticsStore::FileIn(dir.path()), false, &error)) << error.toStdString();
    store.setDailyNewKeys(dailyNewKeys);
    for (const QString& query : queries) {
        EXPECT_TRUE(store.Count(query, &error)) << error.toStdString();
    }
    Counts counts = store.Counts(&error);
    std::sort(counts.begin(), counts.end());
    return counts;
}

} // namespace

TEST(StatisticsStore, OverlongQueriesShareOneKey) {
    const QString longest(StatisticsStore::kMaxKeyLength, QChar(0x724C)); // 牌: three UTF-8 bytes each
    const QString tooLong = longest + QLatin1Char('x');
    const QString tooLongWide = QString(8192, QLatin1Char('y'));
    const Counts expected = {{QLatin1String(StatisticsStore::kTooLongKey), 2}, {longest, 1}};
    EXPECT_EQ(CountAll({longest, tooLong, tooLongWide}, StatisticsStore::kDailyNewKeys), expected);
}

TEST(StatisticsStore, NewKeysBeyondTheDaysLimitShareOneKeyAndKnownOnesStillCount) {
    const Counts expected = {{QLatin1String(StatisticsStore::kOverDailyLimitKey), 2},
                             {QStringLiteral("a"), 2},
                             {QStringLiteral("b"), 1},
                             {QStringLiteral("c"), 1}};
    EXPECT_EQ(CountAll({"a", "b", "c", "d", "e", "a"}, 3), expected);
}
