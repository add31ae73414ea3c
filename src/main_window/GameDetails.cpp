/*
 * Reads one game's catalog row into a GameDetails value for display, with further queries on the
 * shared catalog connection to look up its category name and each tag name. It borrows the
 * gameRecordset, listRecordset and labelRecordset held in AppState, closing each after use, so a
 * caller must not rely on their contents across a call. Every empty or missing field falls back to
 * one of the kNo* texts.
 */
#include "main_window/GameDetails.h"

#include "app/AppState.h"
#include "catalog/CatalogSchema.h"

namespace {

// A null variant gives a null QString, so callers can tell "no value" from an empty text.
QString textOrEmpty(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A number read from catalog text goes into SQL only as digits.
std::optional<qint64> numberOf(const QString& text) {
    // Surrounding spaces are tolerated, but any other non-digit text yields nullopt, e.g. " 42 "
    // gives 42 and "4a" gives nothing.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Returns the tag's name with a leading space so that names join into one space-separated string;
// an unparsable id, a failed query or a missing row gives an empty string and adds nothing.
QString tagName(AppState& state, const QString& idText) {
    const auto id = numberOf(idText);
    if (!id || !state.labelRecordset.open(CatalogSchema::selectTag(*id), state.catalogConnection)) {
        return {};
    }
    QString name;
    if (!state.labelRecordset.eof()) {
        name = textOrEmpty(state.labelRecordset.field(CatalogSchema::kListName));
    }
    state.labelRecordset.close();
    return name.isNull() ? QString() : QLatin1Char(' ') + name;
}

} // namespace

// Returns nullopt when the game query fails or finds no row; the game record set is closed first
// so an earlier query left open cannot be read by mistake.
std::optional<GameDetails> GameDetails::read(AppState& state, qint32 id) {
    using namespace CatalogSchema;
    RecordSet& game = state.gameRecordset;
    game.close();
    if (!game.open(selectGame(id), state.catalogConnection) || game.eof()) {
        return std::nullopt;
    }
    GameDetails d;
    d.name = textOrEmpty(game.field(kGameName));

    // Stays kNoCategory when the column is not a number, the lookup fails or finds no row, or the
    // name is empty.
    d.category = kNoCategory;
    if (const auto category = numberOf(textOrEmpty(game.field(kGameCategory)))) {
        RecordSet& list = state.listRecordset;
        if (list.open(selectCategory(num(*category)), state.catalogConnection) && !list.eof()) {
            const QString name = textOrEmpty(list.field(kListName));
            if (!name.isEmpty()) {
                d.category = name;
            }
        }
        list.close();
    }

    // The tag column is a slash-separated list of ids; e.g. "3//7/" is split into "3" and "7",
    // empty pieces are skipped, and the text after the last slash is looked up as well.
    QString tags;
    QString rest = textOrEmpty(game.field(kGameTagsColumn));
    const bool noTagList = rest.isEmpty();
    for (qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0;
         slash = rest.indexOf(QLatin1Char('/'))) {
        const QString part = rest.left(slash);
        if (!part.isEmpty()) {
            tags += tagName(state, part);
        }
        rest = rest.mid(slash + 1);
    }
    if (!rest.isEmpty()) {
        tags += tagName(state, rest);
    }
    tags.remove(kCollectionSuffix);
    // kNoTags is shown both when the column is empty and when no id produced a name.
    d.tags = noTagList || tags.isEmpty() ? kNoTags : tags;

    const QString size = textOrEmpty(game.field(kGameSizeColumn));
    d.size = size.isEmpty() ? kNoSize : size;
    const QString description = textOrEmpty(game.field(kGameDescriptionColumn));
    d.description = description.isEmpty() ? kNoDescription : description;
    return d;
}
