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
    if (!id || !state.LabelRecordset.Open(CatalogSchema::SelectTag(*id), state.CatalogConnection)) {
        return {};
    }
    QString name;
    if (!state.LabelRecordset.Eof()) {
        name = TextOrEmpty(state.LabelRecordset.Field(CatalogSchema::kListName));
    }
    state.LabelRecordset.Close();
    return name.isNull() ? QString() : QLatin1Char(' ') + name;
}

} // namespace

std::optional<GameDetails> GameDetails::Read(AppState& state, qint32 id) {
    using namespace CatalogSchema;
    RecordSet& game = state.GameRecordset;
    game.Close();
    if (!game.Open(SelectGame(id), state.CatalogConnection) || game.Eof()) {
        return std::nullopt;
    }
    GameDetails d;
    d.name = TextOrEmpty(game.Field(kGameName));

    d.category = kNoCategory;
    if (const auto category = Number(TextOrEmpty(game.Field(kGameCategory)))) {
        RecordSet& list = state.ListRecordset;
        if (list.Open(SelectCategory(Num(*category)), state.CatalogConnection) && !list.Eof()) {
            const QString name = TextOrEmpty(list.Field(kListName));
            if (!name.isEmpty()) {
                d.category = name;
            }
        }
        list.Close();
    }

    QString tags;
    QString rest = TextOrEmpty(game.Field(kGameTagsColumn));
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

    const QString size = TextOrEmpty(game.Field(kGameSizeColumn));
    d.size = size.isEmpty() ? kNoSize : size;
    const QString description = TextOrEmpty(game.Field(kGameDescriptionColumn));
    d.description = description.isEmpty() ? kNoDescription : description;
    return d;
}
