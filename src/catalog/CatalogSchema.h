#pragma once

#include <QString>

// Column positions and names of the catalog tables, and every SQL text the program sends. The texts
// are kept byte for byte as the program has always sent them (the number in double quotes in the
// category filter, the two spaces after "where" in the tag range), because catalogs are made for them.
namespace CatalogSchema {

// GameTable positions read by position.
inline constexpr int kGameId = 0;
inline constexpr int kGameName = 1;
inline constexpr int kGameCategory = 3;
inline constexpr int kGameIntroduction = 5;
inline constexpr int kGameInstructions = 6;
inline constexpr int kGameAddress = 9;
inline constexpr int kGamePicture = 10;
// GameTable columns read by name.
inline const QString kGameCategoryColumn = QStringLiteral("分类");
inline const QString kGameTagsColumn = QStringLiteral("游戏标签");
inline const QString kGameSizeColumn = QStringLiteral("软件大小");
inline const QString kGameDescriptionColumn = QStringLiteral("软件简介");
// GameList and GameLabel: id, name, picture path.
inline constexpr int kListId = 0;
inline constexpr int kListName = 1;
inline constexpr int kListPicture = 2;

// Tables the box's own SQL never names: a game file's size and SHA-256, and a game's player
// settings (GamePlayerOptions as JSON text). Either may be absent from a catalog.
inline constexpr const char* kCreateGameFile =
    "create table GameFile (ID integer primary key, Size integer not null, Sha256 text not null) without rowid;";
inline constexpr const char* kCreateGamePlayer =
    "create table GamePlayer (ID integer primary key, Options text not null) without rowid;";
// A game's extra files (paths relative to the folder of its SWF file), each with its size and SHA-256.
inline constexpr const char* kCreateGameExtraFile =
    "create table GameExtraFile (ID integer not null, Path text not null, Size integer not null,"
    " Sha256 text not null, primary key (ID, Path)) without rowid;";
inline constexpr const char* kSelectGameExtraFiles =
    "select Path, Size, Sha256 from GameExtraFile where ID = ? order by Path";
inline constexpr const char* kSelectGameFile = "select Size, Sha256 from GameFile where ID = ?";
inline constexpr const char* kSelectGamePlayer = "select Options from GamePlayer where ID = ?";

inline const QString kNotAvailable = QStringLiteral("暂无");

inline QString num(qint64 n) {
    return QString::number(n);
}

inline QString selectAllGames() { return QStringLiteral("select * from GameTable"); }
inline QString countGames() { return QStringLiteral("select count(*) from GameTable "); }
inline QString countGamesWhere(const QString& filter) { return QStringLiteral("select count(*) from GameTable where ") + filter; }
inline QString selectGamesWhere(const QString& filter) { return QStringLiteral("select * from GameTable where ") + filter; }
inline QString selectRandomGame(qint64 id) { return QStringLiteral("select * from GameTable where ID = ") + num(id); }
inline QString selectGame(qint64 id) { return QStringLiteral("select * from GameTable where ID=") + num(id); }
inline QString countCategories() { return QStringLiteral("select count(*) from GameList "); }
inline QString selectCategories() { return QStringLiteral("select * from GameList where 1=1"); }
inline QString selectCategory(const QString& position3Value) { return QStringLiteral("select * from GameList where ID=") + position3Value; }
inline QString countTags() { return QStringLiteral("select count(*) from GameLabel "); }
inline QString selectTagRange(qint64 first, qint64 last) {
    return QStringLiteral("select * from GameLabel where  ID >=") + num(first) + QStringLiteral(" and ID <=") + num(last);
}
inline QString selectTag(qint64 id) { return QStringLiteral("select * from GameLabel where id=") + num(id); }

// Tables the build writes beside the box's so that a page never counts or steps over a list's
// games: every list's number of games (Kind 0 all games with ID 0, 1 a category, 2 a tag; a list
// without a row has none), and each tag's games. Catalogs without them are read with the counts
// and filters below.
inline constexpr const char* kCreateGameCount =
    "create table GameCount (Kind integer not null, ID integer not null, Games integer not null,"
    " primary key (Kind, ID)) without rowid;";
inline constexpr const char* kCreateGameTag =
    "create table GameTag (Tag integer not null, ID integer not null, primary key (Tag, ID)) without rowid;";
inline constexpr qint64 kCountAll = 0;
inline constexpr qint64 kCountCategory = 1;
inline constexpr qint64 kCountTag = 2;

inline QString selectListCount(qint64 kind, qint64 id) {
    return QStringLiteral("select Games from GameCount where Kind=") + num(kind) + QStringLiteral(" and ID=") + num(id);
}
// Games `skip`+1.. of a category in ID order: the narrow index finds where they start without
// reading the rows before them, and then the rows.
inline QString selectCategoryPage(qint64 category, qint64 skip, qint64 take) {
    return QStringLiteral("select * from GameTable indexed by GameTable_narrow where 分类='") + num(category) +
           QStringLiteral("' and ID >= (select ID from GameTable indexed by GameTable_narrow where 分类='") +
           num(category) + QStringLiteral("' order by ID limit 1 offset ") + num(skip) +
           QStringLiteral(") order by ID limit ") + num(take);
}
// Games `skip`+1.. of a tag in ID order.
inline QString selectTagPage(qint64 tag, qint64 skip, qint64 take) {
    return QStringLiteral("select * from GameTable where ID in (select ID from GameTag where Tag=") + num(tag) +
           QStringLiteral(" order by ID limit ") + num(take) + QStringLiteral(" offset ") + num(skip) +
           QStringLiteral(") order by ID");
}

// Filters for the WHERE clause of the game lists.
inline QString idRangeFilter(qint64 first, qint64 last) {
    return QStringLiteral("ID >=") + num(first) + QStringLiteral(" and ID <=") + num(last);
}
inline QString categoryFilter(qint64 category) {
    return QStringLiteral("分类=\"") + num(category) + QStringLiteral("\"");
}
inline QString tagFilter(qint64 tag) {
    return QStringLiteral("游戏标签 LIKE '%/") + num(tag) + QStringLiteral("/%'");
}

} // namespace CatalogSchema
