#include "main_window/GameDetails.h"

#include "app/AppState.h"
#include "catalog/CatalogSchema.h"

namespace {

QString TextOrEmpty(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A number read from catalog text goes into SQL only as digits.
std::optional<qint64> Number(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString TagName(AppState& state, const QString& idText) {
    const auto id = Number(idText);
    if (!id || !state.labelRecordset.open(CatalogSchema::selectTag(*id), state.catalogConnection)) {
        return {};
    }
    QString name;
    if (!state.labelRecordset.eof()) {
        name = TextOrEmpty(state.labelRecordset.field(CatalogSchema::kListName));
    }
    state.labelRecordset.Close();
    return name.isNull() ? QString() : QLatin1Char(' ') + name;
}

} // namespace

std::optional<GameDetails> GameDetails::read(AppState& state, qint32 id) {
    using namespace CatalogSchema;
    RecordSet& game = state.gameRecordset;
    game.Close();
    if (!game.open(selectGame(id), state.catalogConnection) || game.eof()) {
        return std::nullopt;
    }
    GameDetails d;
    d.name = TextOrEmpty(game.field(kGameName));

    d.category = kNoCategory;
    if (const auto category = Number(TextOrEmpty(game.field(kGameCategory)))) {
        RecordSet& list = state.listRecordset;
        if (list.open(selectCategory(num(*category)), state.catalogConnection) && !list.eof()) {
            const QString name = TextOrEmpty(list.field(kListName));
            if (!name.isEmpty()) {
                d.category = name;
            }
        }
        list.Close();
    }

    QString tags;
    QString rest = TextOrEmpty(game.field(kGameTagsColumn));
    const bool noTagList = rest.isEmpty();
    for (qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0;
         slash = rest.indexOf(QLatin1Char('/'))) {
        const QString part = rest.left(slash);
        if (!part.isEmpty()) {
            tags += TagName(state, part);
        }
        rest = rest.mid(slash + 1);
    }
    if (!rest.isEmpty()) {
        tags += TagName(state, rest);
    }
    tags.remove(kCollectionSuffix);
    d.tags = noTagList || tags.isEmpty() ? kNoTags : tags;

    const QString size = TextOrEmpty(game.field(kGameSizeColumn));
    d.size = size.isEmpty() ? kNoSize : size;
    const QString description = TextOrEmpty(game.field(kGameDescriptionColumn));
    d.description = description.isEmpty() ? kNoDescription : description;
    return d;
}
