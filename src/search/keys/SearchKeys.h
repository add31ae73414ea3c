#pragma once

#include "catalog/SearchTable.h"

#include <QString>

#include <vector>

class PinyinDictionary;
class SimplifiedChinese;
struct CatalogGame;

// What `tembrisk-catalog build` puts in the search table for each game.
namespace SearchKeys {

// The pinyin tokens of a name in the search table's form: "二十一点" → "er shi yi dian",
// "长城3D" → "chang/zhang cheng 3 d". A character the dictionary lacks takes the readings of its
// simplified form (`simplified`, when it has the same number of characters as `name`).
QString pinyinOf(const QString& name, const QString& simplified, const PinyinDictionary& dictionary);

std::vector<SearchTable::Row> rowsFor(const std::vector<CatalogGame>& games, const PinyinDictionary& dictionary,
                                      const SimplifiedChinese& converter);

} // namespace SearchKeys
