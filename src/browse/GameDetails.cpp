/*
 * Builds the texts of a game's detail panel from its catalog row and the category and tag rows
 * that row points to. read opens the game row, looks up the category name by number and each tag
 * name by number with one query per tag, and falls back to a translated placeholder for each
 * missing part. Numbers from the game row are parsed before any query is built, so a field that is
 * not a number is skipped or gives the placeholder instead of reaching SQL.
 */
#include "browse/GameDetails.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"
#include <QCoreApplication>

namespace {

QString textOrEmpty(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A number read from catalog text goes into SQL only as digits.
std::optional<qint64> numberOf(const QString& text) {
    bool ok = false;
    // Surrounding spaces are allowed; empty text, letters or an overflowing value give nullopt.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString tagName(const CatalogDatabase& catalog, const QString& idText) {
    const auto id = numberOf(idText);
    RecordSet label;
    if (!id || !label.open(CatalogSchema::selectTag(*id), catalog)) {
        return {};
    }
    QString name;
    if (!label.eof()) {
        name = textOrEmpty(label.field(CatalogSchema::kListName));
    }
    // A tag with no row or a null name adds nothing; a found name comes back as a space plus the
    // name, so the caller can simply append it.
    return name.isNull() ? QString() : QLatin1Char(' ') + name;
}

} // namespace

std::optional<GameDetails> GameDetails::read(const CatalogDatabase& catalog, qint32 id) {
    using namespace CatalogSchema;
    RecordSet game;
    if (!game.open(selectGame(id), catalog) || game.eof()) {
        return std::nullopt;
    }
    GameDetails d;
    d.name = textOrEmpty(game.field(kGameName));

    d.category = QCoreApplication::translate("GameDetails", qUtf8Printable(kNoCategory));
    if (const auto category = numberOf(textOrEmpty(game.field(kGameCategory)))) {
        RecordSet list;
        if (list.open(selectCategory(num(*category)), catalog) && !list.eof()) {
            const QString name = textOrEmpty(list.field(kListName));
            if (!name.isEmpty()) {
                d.category = name;
            }
        }
    }

    QString tags;
    QString rest = textOrEmpty(game.field(kGameTagsColumn));
    // Taken before the loop, because the loop consumes rest.
    const bool noTagList = rest.isEmpty();
    // Splits on '/': for "/7/12" the empty part before the first slash is skipped, "7" is looked
    // up inside the loop and "12" after it, giving " name7 name12".
    for (qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0;
         slash = rest.indexOf(QLatin1Char('/'))) {
        const QString part = rest.left(slash);
        if (!part.isEmpty()) {
            tags += tagName(catalog, part);
        }
        rest = rest.mid(slash + 1);
    }
    if (!rest.isEmpty()) {
        tags += tagName(catalog, rest);
    }
    // Removes every occurrence from the joined names, not only a trailing one.
    tags.remove(kCollectionSuffix);
    d.tags = noTagList || tags.isEmpty() ? QCoreApplication::translate("GameDetails", qUtf8Printable(kNoTags))
                                         : tags;

    const QString size = textOrEmpty(game.field(kGameSizeColumn));
    d.size = size.isEmpty() ? QCoreApplication::translate("GameDetails", qUtf8Printable(kNoSize)) : size;
    const QString description = textOrEmpty(game.field(kGameDescriptionColumn));
    d.description = description.isEmpty()
                        ? QCoreApplication::translate("GameDetails", qUtf8Printable(kNoDescription))
                        : description;
    return d;
}
