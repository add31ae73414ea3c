/*
 * Checks a catalog file before the box uses it. verify maps or reads the whole file and checks its
 * detached signature with UpdateSignature. It then opens the file through CatalogDatabase with the
 * password and, at Depth::EveryRow, runs answersTheBox on the open handle before reading the
 * revision. answersTheBox passes each page query to run, which steps through every row and touches
 * every column, so an unreadable page shows up as a step error. Each step stops at the first
 * failure and leaves a single line in the error text.
 */
#include "update/CatalogVerifier.h"

#include "update/UpdateSignature.h"
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogRevision.h"
#include "catalog/CatalogSchema.h"

#include <QFile>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

#include <limits>

namespace CatalogVerifier {
namespace {

// Filled by run for one statement. columns and names come from the prepared statement even when no
// row comes back, and count is the number of SQLITE_ROW steps.
struct Rows {
    int columns = 0;
    qint64 count = 0;
    QStringList names;
    QString first; // the first row's value at `keep`
};

// Steps through every row of `sql`, touching each value so that a page that cannot be decrypted
// shows here and not later in a view.
bool run(sqlite3* db, const QString& sql, Rows* rows, QString* error, int keep = -1) {
    // Stays null when prepare fails; sqlite3_finalize accepts a null statement, so the single
    // finalize below covers both paths.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // A length of -1 makes SQLite read up to the terminating NUL, which the QByteArray's constData
    // provides.
    int rc = sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rows->columns = sqlite3_column_count(stmt);
        for (int i = 0; i < rows->columns; ++i) {
            rows->names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < rows->columns; ++i) {
                // The returned size is discarded; only the request for each value matters here.
                sqlite3_column_bytes(stmt, i);
            }
            // Only the first row is sampled, and only when keep names an existing column; with the
            // default keep of -1, first stays empty.
            if (rows->count == 0 && keep >= 0 && keep < rows->columns) {
                rows->first =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, keep)));
            }
            ++rows->count;
        }
    }
    // rc is SQLITE_DONE only after a successful prepare and a step loop that reached the end; a
    // failed prepare or any other step result lands here with SQLite's message.
    if (rc != SQLITE_DONE) {
        *error = QStringLiteral("\"%1\" fails: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Sets error and returns false, so each check can end in one return statement.
bool fail(QString* error, const QString& text) {
    *error = text;
    return false;
}

} // namespace

// Queries run in a fixed order and the first failure ends the check, so error names only that
// query.
bool answersTheBox(sqlite3* db, QString* error) {
    namespace S = CatalogSchema;
    Rows games;
    // The category column of the first game is kept so that a real category value can drive the
    // category query below.
    if (!run(db, S::selectAllGames(), &games, error, S::kGameCategory)) {
        return false;
    }
    // Positions up to kGamePicture are read by index, so the result must reach that far; the named
    // columns are checked separately below.
    if (games.columns <= S::kGamePicture) {
        return fail(error,
                    QStringLiteral("GameTable has %1 columns, fewer than the box reads").arg(games.columns));
    }
    for (const QString& named :
         {S::kGameCategoryColumn, S::kGameTagsColumn, S::kGameSizeColumn, S::kGameDescriptionColumn}) {
        if (!games.names.contains(named)) {
            return fail(error, QStringLiteral("GameTable has no column %1").arg(named));
        }
    }
    // A catalog without games would take every game from the box that installs it.
    if (games.count == 0) {
        return fail(error, QStringLiteral("the catalog has no games"));
    }
    Rows categories;
    Rows tags;
    if (!run(db, S::selectCategories(), &categories, error) ||
        !run(db, S::selectTagRange(1, std::numeric_limits<qint32>::max()), &tags, error)) {
        return false;
    }
    if (categories.columns <= S::kListPicture || tags.columns <= S::kListPicture) {
        return fail(error, QStringLiteral("GameList or GameLabel has fewer columns than the box reads"));
    }
    // The shapes of the pages' queries, each once: counts, ranges, a category's and a tag's games,
    // one game and its category.
    const QString category = games.first.isEmpty() ? QStringLiteral("1") : games.first;
    // These queries only need to execute, because their row counts are not checked; an absent id 1
    // returns no rows and still passes.
    for (const QString& sql :
         {S::countGames(), S::countCategories(), S::countTags(), S::selectGamesWhere(S::idRangeFilter(1, 32)),
          S::countGamesWhere(S::categoryFilter(category.toLongLong())), S::countGamesWhere(S::tagFilter(1)),
          S::selectGame(1), S::selectRandomGame(1), S::selectTag(1)}) {
        Rows rows;
        if (!run(db, sql, &rows, error)) {
            return false;
        }
    }
    bool number = false;
    category.toLongLong(&number);
    Rows one;
    // selectCategory takes the text as it is, so it runs only when the value parses as a number;
    // otherwise the check passes without it.
    return !number || run(db, S::selectCategory(category), &one, error);
}

// The steps run in order: size, signature, open, rows, revision. Each failure returns ok false
// with error set, and revision stays 0 until it is read.
Result verify(const QString& file, const QByteArray& signatureFile, const QByteArray& publicKeyBase64,
              const QByteArray& password, Depth depth) {
    Result result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read %1: %2").arg(file, in.errorString());
        return result;
    }
    // Refused before mapping, so memory use and hashing time stay bounded.
    if (in.size() > kMaxCatalogBytes) {
        result.error = QStringLiteral("%1 has %2 bytes, more than a catalog may").arg(file).arg(in.size());
        return result;
    }
    // Mapped, not copied: the signature covers the whole file, and a catalog can be large.
    uchar* mapped = in.size() > 0 ? in.map(0, in.size()) : nullptr;
    // fromRawData does not copy, so bytes points into the mapping and must not be used after the
    // unmap below.
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), in.size()) : in.readAll();
    QString error;
    const bool signedByUs = UpdateSignature::verify(bytes, signatureFile, publicKeyBase64, &error);
    // Unmapped and closed whether or not the signature holds, before CatalogDatabase opens the
    // file by its path.
    if (mapped) {
        in.unmap(mapped);
    }
    in.close();
    if (!signedByUs) {
        result.error = QStringLiteral("the signature of %1 is refused: %2").arg(file, error);
        return result;
    }
    CatalogDatabase catalog;
    if (!catalog.open(file, password)) {
        result.error = QStringLiteral("%1 does not open: %2").arg(file, catalog.lastError());
        return result;
    }
    // At Depth::Tables the row walk is skipped, and only the open above and the revision read
    // below take place.
    if (depth == Depth::EveryRow && !answersTheBox(catalog.handle(), &error)) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(file, error);
        return result;
    }
    result.revision = CatalogRevision::read(catalog.handle());
    // Revisions start at 1; a value of 0 or below from CatalogRevision::read counts as no
    // revision.
    if (result.revision < 1) {
        result.error = QStringLiteral("%1 carries no revision").arg(file);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace CatalogVerifier
