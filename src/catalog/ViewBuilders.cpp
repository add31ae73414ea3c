#include "catalog/ViewBuilders.h"

#include "app/AppState.h"
#include "catalog/CatalogSchema.h"
#include "catalog/FeaturedGames.h"
#include "catalog/GameRecord.h"
#include "catalog/GridView.h"
#include "catalog/RecordSet.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace CatalogSchema;

namespace {

const QString kCountSeparator = QStringLiteral(" > ");
const QString kGamesUnit = QStringLiteral("款");
const QString kEntriesUnit = QStringLiteral("个分类");
constexpr int kCategoriesPerPage = 10;

// The WHERE clause for a category ("3") or tag ("/7/") filter. The number is parsed and written
// back as digits, so the text that reaches SQL is always one of the two known shapes.
std::optional<QString> FilterFor(const QString& filterText) {
    static const QRegularExpression tag(QStringLiteral("^/([0-9]{1,9})/$"));
    static const QRegularExpression category(QStringLiteral("^[0-9]{1,9}$"));
    if (filterText.contains(QLatin1Char('/'))) {
        const QRegularExpressionMatch m = tag.match(filterText);
        if (m.hasMatch()) {
            return TagFilter(m.captured(1).toLongLong());
        }
        return std::nullopt;
    }
    if (category.match(filterText).hasMatch()) {
        return CategoryFilter(filterText.toLongLong());
    }
    return std::nullopt;
}

ShownEntry GameEntry(RecordSet& rows, QString* picture) {
    const GameRecord g = GameRecord::FromCurrentRow(rows);
    *picture = g.PictureAddress;
    return {ShownEntry::Kind::Game, g.ID, g.Name, g.GameAddress};
}

ShownEntry ListEntry(RecordSet& rows, ShownEntry::Kind kind, const QString& folderPicture, QString* picture) {
    *picture = rows.Field(kListPicture).toString();
    if (picture->isEmpty()) {
        *picture = folderPicture;
    }
    return {kind, qint32(rows.Field(kListId).toLongLong()), rows.Field(kListName).toString(), QString()};
}

} // namespace

QString ShownEntry::FilterText() const {
    switch (kind) {
    case Kind::Category:
        return Num(id);
    case Kind::Tag:
        return QStringLiteral("/") + Num(id) + QStringLiteral("/");
    case Kind::Game:
    case Kind::Featured:
        break;
    }
    return {};
}

ViewBuilders::ViewBuilders(AppState& state, GridView& grid)
    : state_(state), grid_(grid),
      random_([](quint32 bound) { return QRandomGenerator::global()->bounded(bound); }) {}

void ViewBuilders::SetRandomSource(RandomSource source) {
    random_ = std::move(source);
}

qint64 ViewBuilders::Count(RecordSet& rows, const QString& sql) {
    qint64 n = -1;
    if (rows.Open(sql, state_.CatalogConnection) && !rows.Eof()) {
        bool ok = false;
        n = rows.Field(0).toLongLong(&ok);
        if (!ok) {
            n = -1;
        }
    }
    if (n < 0) {
        qWarning().noquote() << "catalog query failed:" << rows.LastError();
    }
    rows.Close();
    return n;
}

ViewBuilders::Previous ViewBuilders::BeginPage() {
    // A download still running belongs to the view being replaced; its completion must not drive
    // the new view's chain.
    grid_.CancelPictureDownload();
    Previous previous{state_.TileIndex, std::move(shown_)};
    shown_.clear();
    state_.TileIndex = 0;
    state_.CatalogBusy = true;
    state_.Pictures.Clear();
    state_.Pictures.Hold = true;
    state_.Pictures.Pos = -1;
    grid_.SetGridVisible(false);
    grid_.SetLoadingValue(0);
    grid_.SetLoadingVisible(true);
    return previous;
}

void ViewBuilders::AddTile(ShownEntry entry, const QString& link, const QString& picture) {
    const qint32 id = entry.id;
    const QString name = entry.name;
    shown_.push_back(std::move(entry));
    grid_.AddGameTile(name, link, picture, id);
}

void ViewBuilders::EndPage() {
    grid_.ParkTiles(state_.TileIndex);
    state_.TileIndex -= 1;
    grid_.SetGridVisible(true);
}

void ViewBuilders::StartPictureChain() {
    PictureQueue& q = state_.Pictures;
    if (q.Pos < 0 || q.Urls.isEmpty()) {
        return;
    }
    q.Last = q.Pos;
    q.Hold = false;
    q.Pos = 0;
    grid_.StartPictureDownload(q.Urls.first(), state_.AppPath + QStringLiteral("Resources/img/"));
}

void ViewBuilders::Finish() {
    state_.CatalogBusy = false;
    grid_.SetLoadingVisible(false);
    grid_.SetGridVisible(true);
}

void ViewBuilders::ShowEmptyPage() {
    shown_.clear();
    grid_.ParkTiles(0);
    state_.TileIndex = -1;
    grid_.SetNextBatchVisible(false);
    grid_.SetPickForMeVisible(false);
    Finish();
}

void ViewBuilders::KeepPreviousPage(Previous previous) {
    // Nothing was added, so the grid still shows the previous page: put its bookkeeping back.
    state_.TileIndex = previous.tileIndex;
    shown_ = std::move(previous.shown);
    grid_.SetNextBatchVisible(false);
    Finish();
}

void ViewBuilders::ShowGames(qint32& startId, const QString& filterText) {
    if (state_.CatalogBusy) {
        return;
    }
    // startId may be NextPageStart itself, which this build advances.
    const qint64 start = startId;
    const qint64 pageSize = state_.PageSize;
    Previous previous = BeginPage();
    state_.GameFilterText = filterText;
    const bool filtered = !filterText.isEmpty();
    const qint64 endId = start + pageSize - 1;

    qint64 count = -1;
    if (!filtered) {
        state_.GameFilter = IdRangeFilter(start, endId);
        count = Count(state_.GameRecordset, CountGames());
    } else if (const std::optional<QString> filter = FilterFor(filterText)) {
        state_.GameFilter = *filter;
        count = Count(state_.GameRecordset, CountGamesWhere(*filter));
    } else {
        qWarning().noquote() << "ignoring a game list filter that is neither a category nor a tag:"
                             << filterText;
        state_.GameFilter.clear();
    }
    grid_.SetListCaption(state_.Breadcrumb + kCountSeparator + Num(std::max<qint64>(count, 0)) + kGamesUnit);
    if (count < 0) {
        ShowEmptyPage();
        return;
    }

    // Unfiltered pages are ID ranges; filtered pages are positions among the matches, in ID order,
    // and the matches of earlier pages are stepped over as the rows arrive.
    RecordSet& rows = state_.GameRecordset;
    const qint64 before = filtered ? std::max<qint64>(start - 1, 0) : 0;
    qint64 take = 0;
    if (count > before && rows.Open(SelectGamesWhere(state_.GameFilter), state_.CatalogConnection)) {
        take = filtered ? std::min(pageSize, count - before) : std::min<qint64>(pageSize, rows.RecordCount());
        rows.MoveFirst();
        for (qint64 i = 0; i < before && !rows.Eof(); ++i) {
            rows.MoveNext();
        }
    }
    if (take > 0) {
        grid_.SetLoadingMax(int(take - 1));
    }
    qint64 added = 0;
    for (; added < take && !rows.Eof(); ++added) {
        grid_.SetLoadingValue(int(added));
        QString picture;
        ShownEntry entry = GameEntry(rows, &picture);
        const QString link = entry.address;
        AddTile(std::move(entry), link, picture);
        rows.MoveNext();
    }
    if (added == 0) {
        if (start <= 1) {
            ShowEmptyPage();
        } else {
            KeepPreviousPage(std::move(previous));
        }
        return;
    }

    EndPage();
    state_.NextPageStart = qint32(start + pageSize);
    const bool more = filtered ? before + added < count : count > endId;
    grid_.SetPickForMeVisible(true);
    grid_.SetNextBatchVisible(more);
    StartPictureChain();
    Finish();
}

void ViewBuilders::ShowCategories(qint32& startId) {
    if (state_.CatalogBusy) {
        return;
    }
    const qint64 start = startId;
    const qint64 pageSize = state_.PageSize;
    Previous previous = BeginPage();
    grid_.SetLoadingMax(int(pageSize));

    const qint64 categories = Count(state_.ListRecordset, CountCategories());
    const qint64 tags = categories < 0 ? -1 : Count(state_.LabelRecordset, CountTags());
    const bool readable = categories >= 0 && tags >= 0;
    grid_.SetListCaption(state_.Breadcrumb + kCountSeparator + Num(readable ? categories + tags : 0) +
                         kEntriesUnit);
    if (!readable) {
        ShowEmptyPage();
        return;
    }

    // Every page shows up to ten categories not shown yet, then fills up with tags not shown yet,
    // so the earlier pages (all full, or there would be no later one) fix where this one begins.
    const qint64 page = start >= 1 ? (start - 1) / pageSize : 0;
    const qint64 categoriesBefore = std::min(kCategoriesPerPage * page, categories);
    const qint64 tagsBefore = std::min(pageSize * page - categoriesBefore, tags);
    const QString folderPicture = state_.AppPath + QStringLiteral("Resources/Item/folder_o.png");
    int progress = 0;

    qint64 categoriesShown = 0;
    RecordSet& list = state_.ListRecordset;
    if (categoriesBefore < categories && list.Open(SelectCategories(), state_.CatalogConnection)) {
        list.MoveFirst();
        for (qint64 i = 0; i < categoriesBefore && !list.Eof(); ++i) {
            list.MoveNext();
        }
        for (; categoriesShown < kCategoriesPerPage && !list.Eof(); ++categoriesShown) {
            grid_.SetLoadingValue(++progress);
            QString picture;
            ShownEntry entry = ListEntry(list, ShownEntry::Kind::Category, folderPicture, &picture);
            const QString link = entry.name;
            AddTile(std::move(entry), link, picture);
            list.MoveNext();
        }
    }
    list.Close();

    qint64 tagsShown = 0;
    RecordSet& labels = state_.LabelRecordset;
    const qint64 free = pageSize - state_.TileIndex;
    if (free > 0 && tagsBefore < tags &&
        labels.Open(SelectTagRange(tagsBefore + 1, tagsBefore + free), state_.CatalogConnection)) {
        for (labels.MoveFirst(); !labels.Eof() && tagsShown < free; labels.MoveNext(), ++tagsShown) {
            grid_.SetLoadingValue(++progress);
            QString picture;
            ShownEntry entry = ListEntry(labels, ShownEntry::Kind::Tag, folderPicture, &picture);
            const QString link = entry.name;
            AddTile(std::move(entry), link, picture);
        }
    }
    labels.Close();

    if (categoriesShown + tagsShown == 0) {
        if (page == 0) {
            ShowEmptyPage();
        } else {
            KeepPreviousPage(std::move(previous));
        }
        return;
    }

    EndPage();
    state_.NextPageStart = qint32(start + pageSize);
    const bool more = categoriesBefore + categoriesShown < categories || tagsBefore + tagsShown < tags;
    grid_.SetPickForMeVisible(false);
    grid_.SetNextBatchVisible(more);
    StartPictureChain();
    Finish();
}

void ViewBuilders::ShowRandomGames() {
    if (state_.CatalogBusy) {
        return;
    }
    const int pageSize = state_.PageSize;
    BeginPage();
    grid_.SetLoadingMax(pageSize);
    const qint64 count = Count(state_.GameRecordset, CountGames());
    if (count < 1) {
        grid_.SetListCaption(state_.Breadcrumb + kCountSeparator + Num(0) + kGamesUnit);
        ShowEmptyPage();
        return;
    }

    // IDs run from 1 to the number of games without gaps, so every game can be picked.
    const quint32 bound = quint32(std::min<qint64>(count, 0x7fffffff));
    RecordSet& rows = state_.GameRecordset;
    for (int i = 0; i < pageSize; ++i) {
        const qint64 id = qint64(random_(bound) % bound) + 1;
        grid_.SetLoadingValue(i);
        if (!rows.Open(SelectRandomGame(id), state_.CatalogConnection) || rows.Eof()) {
            continue;
        }
        QString picture;
        ShownEntry entry = GameEntry(rows, &picture);
        const QString link = entry.address;
        AddTile(std::move(entry), link, picture);
    }
    if (state_.TileIndex == 0) {
        ShowEmptyPage();
        return;
    }

    EndPage();
    grid_.SetPickForMeVisible(true);
    grid_.SetNextBatchVisible(state_.TileIndex >= pageSize - 1);
    StartPictureChain();
    Finish();
}

void ViewBuilders::ShowFeaturedGames(qint32& startId) {
    if (state_.CatalogBusy) {
        return;
    }
    const qint32 start = startId;
    grid_.CancelPictureDownload();
    state_.Pictures.Clear();
    state_.Pictures.Hold = true;
    state_.Pictures.Pos = -1;
    state_.CatalogBusy = true;
    state_.TileIndex = 0;
    shown_.clear();
    // Hidden while the tiles move, so the grid is drawn once with all of them.
    grid_.SetGridVisible(false);
    grid_.SetLoadingValue(0);
    grid_.SetLoadingVisible(true);

    if (start < 10) {
        for (const FeaturedGames::Entry& e : FeaturedGames::Entries()) {
            const QString address = FeaturedGames::Address(e, state_.Settings.CardSiteUrl);
            AddTile({ShownEntry::Kind::Featured, FeaturedGames::kId, e.name, address}, address,
                    FeaturedGames::Picture(e, state_.AppPath));
        }
    }
    grid_.SetNextBatchVisible(false);
    grid_.SetPickForMeVisible(false);
    // The featured pictures are local files: nothing is queued and no chain starts, and TileIndex
    // stays at the next free slot.
    grid_.ParkTiles(state_.TileIndex);
    Finish();
}
