#pragma once

#include "catalog/GameFileCheck.h"
#include "catalog/SearchTable.h"

#include <QJsonObject>

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// What a catalog holds, in the shape the tables store it. Optional texts are stored as NULL when
// absent; the program shows placeholders for them.
struct CatalogGame {
    qint32 id = 0;
    QString name;
    QString category;            // category number as text
    std::optional<QString> tags; // "/3/17/"
    std::optional<QString> sizeText;
    std::optional<QString> description;
    std::optional<QString> introduction;
    std::optional<QString> instructions;
    std::optional<QString> gameAddress;
    QString pictureAddress;
    // Kept in tables of their own (GameFile, GamePlayer), which the box's queries never read.
    std::optional<GameFileCheck::Expected> file = std::nullopt; // the SWF file the address names
    QJsonObject player = {}; // GamePlayerOptions; empty: the player's defaults
    // The files the game reads beside its SWF file (GameExtraFile table); only recorded ones are written.
    std::vector<GameExtraFile> extraFiles = {};
};

struct CatalogEntry { // a category (GameList) or a tag (GameLabel)
    qint32 id = 0;
    QString name;
    QString picture;
};

struct CatalogContents {
    std::vector<CatalogGame> games;
    std::vector<CatalogEntry> categories;
    std::vector<CatalogEntry> tags;
    // Rows of the extra search table; none: the catalog is written without it.
    std::vector<SearchTable::Row> search;
    // The catalog's revision (CatalogRevision); 0: the catalog is written without one.
    qint64 revision = 0;
};

// Writes a new catalog file keyed with `password`, replacing `path` only once it is complete.
// Columns: GameTable 0 id, 1 name, 2 游戏标签, 3 分类, 4 软件大小, 5 introduction, 6 instructions,
// 7 软件简介, 8 (unused), 9 game address, 10 picture; GameList and GameLabel: id, name, picture;
// GameFile: id, size, sha256 and GamePlayer: id, options, each only when a game has one;
// GameExtraFile: id, path, size, sha256 for every recorded extra file of a game.
namespace CatalogWriter {

bool write(const QString& path, const QByteArray& password, const CatalogContents& contents, QString* error);

} // namespace CatalogWriter
