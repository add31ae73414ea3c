/*
 * Builds search-table rows for catalog games: rowsFor converts each name to simplified characters
 * and passes both forms to pinyinOf. pinyinOf emits one space-separated token for each letter,
 * digit or dictionary-known character.
 */
#include "search/keys/SearchKeys.h"

#include "catalog/CatalogWriter.h"
#include "search/keys/PinyinDictionary.h"
#include "search/keys/SimplifiedChinese.h"

#include <QList>

namespace SearchKeys {

QString pinyinOf(const QString& name, const QString& simplified, const PinyinDictionary& dictionary) {
    // Full-width letters and digits count as the ASCII ones a player types.
    const QList<uint> characters = name.normalized(QString::NormalizationForm_KC).toUcs4();
    QList<uint> fallback = simplified.normalized(QString::NormalizationForm_KC).toUcs4();
    // Index i must name the same character in both lists, so a simplified form of a different
    // length is dropped.
    if (fallback.size() != characters.size()) {
        fallback.clear();
    }
    QStringList tokens;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = char32_t(characters[i]);
        if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
            tokens.append(QString(QChar(char16_t(c))).toLower());
            continue;
        }
        QStringList readings = dictionary.readings(c);
        if (readings.isEmpty() && !fallback.isEmpty()) {
            readings = dictionary.readings(char32_t(fallback[i]));
        }
        // Characters with no reading anywhere, such as spaces or punctuation, add no token;
        // several readings of one character are joined with slashes.
        if (!readings.isEmpty()) {
            tokens.append(readings.join(QLatin1Char('/')));
        }
    }
    return tokens.join(QLatin1Char(' '));
}

std::vector<SearchTable::Row> rowsFor(const std::vector<CatalogGame>& games, const PinyinDictionary& dictionary,
                                      const SimplifiedChinese& converter) {
    std::vector<SearchTable::Row> rows;
    // One row per game, in the games' order.
    rows.reserve(games.size());
    for (const CatalogGame& g : games) {
        const QString simplified = converter.convert(g.name);
        rows.push_back({g.id, simplified, pinyinOf(g.name, simplified, dictionary)});
    }
    return rows;
}

} // namespace SearchKeys
