/*
 * Writes the catalog's search data into a SQLite connection. write() builds the GameSearch table
 * of simplified names and pinyin per game. writeIndex() packs the same data, with normalized
 * names, into the four binary parts of GameSearchIndex. Both go through createAndFill, which
 * creates the table and runs one prepared insert per row, stopping at the first failure. Neither
 * begins a transaction of its own.
 */
#include "catalog/SearchTable.h"

#include <QHash>
#include <QtEndian>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <unordered_map>

namespace SearchTable {
namespace {

// Creates a table and inserts `count` rows into it in one prepared statement; `bind(insert, i)`
// binds row i. Stops at the first row that fails.
bool createAndFill(sqlite3* db, const char* createSql, const char* insertSql, std::size_t count,
                   const std::function<void(sqlite3_stmt*, std::size_t)>& bind) {
    if (sqlite3_exec(db, createSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr) != SQLITE_OK) {
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; ok && i < count; ++i) {
        bind(insert, i);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // Reset makes the statement ready for the next row. Each row rebinds every parameter.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok;
}

} // namespace

bool write(sqlite3* db, const std::vector<Row>& rows) {
    return createAndFill(
        db, "create table GameSearch (ID integer primary key, 简体名称 text, 拼音 text)",
        "insert into GameSearch values (?,?,?)", rows.size(), [&rows](sqlite3_stmt* insert, std::size_t i) {
            const Row& row = rows[i];
            const QByteArray name = row.simplifiedName.toUtf8();
            const QByteArray pinyin = row.pinyin.toUtf8();
            sqlite3_bind_int64(insert, 1, row.id);
            // SQLITE_TRANSIENT makes SQLite copy the text, because the byte arrays end with this
            // call.
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, pinyin.constData(), int(pinyin.size()), SQLITE_TRANSIENT);
        });
}

namespace {

// Writes the raw little-endian bytes of the value: a uint32 of 5 becomes 05 00 00 00.
template <typename T> void append(QByteArray& out, T value) {
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

} // namespace

QString normalized(const QString& text) {
    // NFKC folds full-width forms before lower-casing, then all white space is removed, so "Ｍario
    // Kart" becomes "mariokart".
    QString folded = text.normalized(QString::NormalizationForm_KC).toLower();
    folded.removeIf([](QChar c) { return c.isSpace(); });
    return folded;
}

bool writeIndex(sqlite3* db, std::vector<IndexGame> games, const std::vector<Row>& rows) {
    // Sorted by id so the entries come out in ID order. `games` is taken by value, so the caller's
    // order is untouched.
    std::sort(games.begin(), games.end(), [](const IndexGame& a, const IndexGame& b) { return a.id < b.id; });
    std::unordered_map<qint32, const Row*> keys;
    keys.reserve(rows.size());
    for (const Row& row : rows) {
        // For a duplicate id, emplace keeps the first row.
        keys.emplace(row.id, &row);
    }
    QByteArray entries;
    QByteArray text;
    QByteArray tokens;
    QByteArray dictionary;
    // Keys are views into the rows' pinyin, which outlive this function's loop. Token numbers are
    // given in first-seen order: pinyin "ma li ma" on an empty index gives tokens 0 1 0 and the
    // dictionary "ma li". Only spaces split, so "chang/zhang" stays one token.
    QHash<QStringView, std::uint32_t> known;
    entries.reserve(qsizetype(games.size() * 16));
    for (const IndexGame& game : games) {
        const QString name = normalized(game.name);
        const auto found = keys.find(game.id);
        const Row* row = found == keys.end() ? nullptr : found->second;
        QString simplified = row ? normalized(row->simplifiedName) : QString();
        // A simplified name equal to the name is stored with length 0.
        if (simplified == name) {
            simplified.clear();
        }
        std::uint32_t count = 0;
        if (row) {
            for (QStringView token : QStringView(row->pinyin).split(u' ', Qt::SkipEmptyParts)) {
                auto at = known.constFind(token);
                if (at == known.constEnd()) {
                    at = known.insert(token, std::uint32_t(known.size()));
                    if (!dictionary.isEmpty()) {
                        dictionary.append(' ');
                    }
                    dictionary.append(token.toUtf8());
                }
                append(tokens, *at);
                ++count;
            }
        }
        // Four 32-bit fields make 16 bytes per game, matching the reserve above.
        append(entries, std::int32_t(game.id));
        append(entries, std::uint32_t(name.size()));
        append(entries, std::uint32_t(simplified.size()));
        append(entries, count);
        // The name, then the simplified name, as UTF-16 code units. The lengths in the entries
        // count these QChars.
        for (const QString& part : {name, simplified}) {
            for (const QChar c : part) {
                append(text, c.unicode());
            }
        }
    }
    const std::pair<int, const QByteArray*> parts[] = {{kIndexEntries, &entries},
                                                       {kIndexText, &text},
                                                       {kIndexTokens, &tokens},
                                                       {kIndexDictionary, &dictionary}};
    return createAndFill(db, "create table GameSearchIndex (Part integer primary key, Data blob not null)",
                         "insert into GameSearchIndex values (?,?)", std::size(parts),
                         [&parts](sqlite3_stmt* insert, std::size_t i) {
                             const auto& [part, data] = parts[i];
                             sqlite3_bind_int(insert, 1, part);
                             // SQLITE_STATIC is enough because the four byte arrays outlive
                             // createAndFill's steps.
                             sqlite3_bind_blob64(insert, 2, data->constData(), sqlite3_uint64(data->size()),
                                                 SQLITE_STATIC);
                         });
}

} // namespace SearchTable
