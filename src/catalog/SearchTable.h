#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

struct sqlite3;

// The catalog's extra table for finding games: one row per game with its name in simplified
// characters and its pinyin. The box's own tables and queries do not know about it; a catalog
// without it still opens and is searched by name only.
//
// The pinyin holds one token per letter, digit or Chinese character of the name, separated by
// spaces; a character with several readings lists them all, separated by '/' ("chang/zhang").
// Punctuation, spaces and characters without a known reading leave no token.
namespace SearchTable {

struct Row {
    qint32 id = 0;
    QString simplifiedName;
    QString pinyin;
};

inline const QString kTable = QStringLiteral("GameSearch");

// Creates the table and fills it, inside the transaction the caller has open. Catalogs now carry
// the index below instead; the box still reads this table in catalogs made before it.
bool write(sqlite3* db, const std::vector<Row>& rows);

// Every row of the table (id, simplified name, pinyin); fails to prepare when there is no table.
inline QString selectRows() {
    return QStringLiteral("select ID, 简体名称, 拼音 from GameSearch");
}

// What the search compares of a text: NFKC (full-width letters become ASCII), lower case, no white
// space.
QString normalized(const QString& text);

// The index the box searches, written in its own shape so that loading it is a few reads: every
// game in ID order with its name and simplified name already normalized, and its pinyin tokens as
// numbers into a list of distinct tokens. Four rows of GameSearchIndex (Part, Data), each a little-endian
// array: entries (per game: ID, name length, simplified name length (0: same as the name), token
// count, as 32-bit integers), text (the names one after another, UTF-16), tokens (32-bit numbers
// into the dictionary, each game's in a run) and the dictionary (the distinct tokens, UTF-8,
// separated by spaces).
enum IndexPart : int { kIndexEntries = 1, kIndexText = 2, kIndexTokens = 3, kIndexDictionary = 4 };

struct IndexGame {
    qint32 id = 0;
    QString name;
};

// Writes GameSearchIndex for `games`, with the pinyin and simplified names of `rows` (games
// without a row are found by name only), inside the transaction the caller has open.
bool writeIndex(sqlite3* db, std::vector<IndexGame> games, const std::vector<Row>& rows);

inline QString selectIndex() {
    return QStringLiteral("select Part, Data from GameSearchIndex");
}

} // namespace SearchTable
