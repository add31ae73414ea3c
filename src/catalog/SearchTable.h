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

// Creates the table and fills it, inside the transaction the caller has open.
bool write(sqlite3* db, const std::vector<Row>& rows);

// Every row of the table (id, simplified name, pinyin); fails to prepare when there is no table.
inline QString selectRows() {
    return QStringLiteral("select ID, 简体名称, 拼音 from GameSearch");
}

} // namespace SearchTable
