/*
 * Checks StatisticsStore's limits and its file-version check. Keys over the length limit, and new
 * keys beyond the daily limit, are folded into shared keys. A file with a newer layout version is
 * refused, while an unversioned or version-1 file opens.
 */
#include "StatisticsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace {

using Counts = std::vector<std::pair<QString, qint64>>;

// Counts each query into a fresh store in a temporary folder with the given daily limit of new
// keys. It returns the totals sorted by key, so results compare against an ordered list.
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
    // A key of exactly kMaxKeyLength characters keeps its own count, even though its UTF-8 form is
    // three times as long. One character more, or 8192 of them, both go to kTooLongKey, giving it
    // 2.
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
    // With a limit of 3, a, b and c are new keys that fit, and d and e are counted under
    // kOverDailyLimitKey. The second a still counts under its own key.
    EXPECT_EQ(CountAll({"a", "b", "c", "d", "e", "a"}, 3), expected);
}

TEST(StatisticsStore, FilesWithoutALayoutVersionOpenAndThoseOfANewerServerAreRefused) {
    struct Case {
        const char* setup; // SQL run on the file before it is opened again
        bool opens;
    };
    // Dropping schema_version leaves a file without a layout version, which opens, and version 1
    // also opens. Version 2 is refused, read-only or not, with an error naming a newer
    // tembrisk-server.
    for (const Case& c :
         {Case{"drop table schema_version", true}, Case{"update schema_version set version = 1", true},
          Case{"update schema_version set version = 2", false}}) {
        TempFolder dir;
        const QString file = StatisticsStore::FileIn(dir.path());
        QString error;
        {
            StatisticsStore store;
            ASSERT_TRUE(store.open(file, false, &error)) << error.toStdString();
            ASSERT_TRUE(store.Count(QStringLiteral("qd"), &error));
        }
        // The store is closed by now; the file is altered through SQLite directly.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.setup, nullptr, nullptr, nullptr), SQLITE_OK) << c.setup;
        sqlite3_close(db);
        for (const bool readOnly : {true, false}) {
            StatisticsStore store;
            // Cleared so that a successful open is checked to leave no version complaint behind
            // from the previous attempt.
            error.clear();
            EXPECT_EQ(store.open(file, readOnly, &error), c.opens) << c.setup;
            EXPECT_EQ(error.contains(QLatin1String("newer tembrisk-server")), !c.opens)
                << error.toStdString();
        }
    }
}
