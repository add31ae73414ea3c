/*
 * Builds each page of the main grid from catalog queries. The catalog builders open with
 * beginPage(), which saves the current tiles and resets the picture queue, and add tiles through
 * addTile() so that shown_ and the grid stay in step. They close with endPage(),
 * startPictureChain() and finish(). A list page that yields no rows falls back to showEmptyPage(),
 * or on a later page to keepPreviousPage() with what beginPage() saved. Counts come from
 * countRows(), which turns any failed or non-numeric answer into -1, so a builder can show an
 * empty view with 0 in the caption.
 */
#include "catalog/ViewBuilders.h"

#include "app/AppState.h"
#include "catalog/CatalogSchema.h"
#include "catalog/FeaturedGames.h"
#include "catalog/GameRecord.h"
#include "catalog/GridView.h"
#include "catalog/RecordSet.h"

#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

using namespace CatalogSchema;

namespace {

// Joins the breadcrumb and the count in every caption: breadcrumb, then " > ", then the number,
// then a unit text.
const QString kCountSeparator = QStringLiteral(" > ");
const QString kGamesUnit = QStringLiteral("款");
const QString kEntriesUnit = QStringLiteral("个分类");
// Each categories page takes at most this many categories before tags fill it, so the page index
// times ten gives the categories already shown.
constexpr int kCategoriesPerPage = 10;
const QString kRecentName = QStringLiteral("最近玩过");
const QString kFavouritesName = QStringLiteral("我的收藏");

// One to nine ASCII digits and nothing else.
bool isShortNumber(QStringView text) {
    // Nine digits at most means the value never exceeds 999999999, which toLongLong reads without
    // overflow and which also fits in qint32. Empty text is refused.
    return !text.isEmpty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The WHERE clause for a category ("3") or tag ("/7/") filter. The number is parsed and written
// back as digits, so the text that reaches SQL is always one of the two known shapes.
std::optional<QString> filterFor(const QString& filterText) {
    // Any slash sends the text to the tag branch, so "3/" is refused rather than read as category
    // 3.
    if (filterText.contains(QLatin1Char('/'))) {
        // Strips the first and last character: "/7/" gives "7". The size check below rejects "/"
        // and "//", whatever mid() returns for them.
        const QStringView number = QStringView(filterText).mid(1, filterText.size() - 2);
        if (filterText.size() >= 3 && filterText.startsWith(QLatin1Char('/')) &&
            filterText.endsWith(QLatin1Char('/')) && isShortNumber(number)) {
            return tagFilter(number.toLongLong());
        }
        // A malformed tag gives no filter; showGames() logs it, clears gameFilter and shows an
        // empty view.
        return std::nullopt;
    }
    if (isShortNumber(filterText)) {
        return categoryFilter(filterText.toLongLong());
    }
    return std::nullopt;
}

// Reads the row the recordset stands on, so the caller advances only after this call. The picture
// address comes back through the out pointer because ShownEntry has no field for it.
ShownEntry gameEntry(RecordSet& rows, QString* picture) {
    const GameRecord g = GameRecord::fromCurrentRow(rows);
    *picture = g.pictureAddress;
    return {ShownEntry::Kind::Game, g.id, g.name, g.gameAddress};
}

// Categories and tags share the id, name and picture columns. A row without a picture gets the
// folder image, and the address stays empty because these entries open through filterText(), not
// an address.
ShownEntry listEntry(RecordSet& rows, ShownEntry::Kind kind, const QString& folderPicture, QString* picture) {
    *picture = rows.field(kListPicture).toString();
    if (picture->isEmpty()) {
        *picture = folderPicture;
    }
    return {kind, qint32(rows.field(kListId).toLongLong()), rows.field(kListName).toString(), QString()};
}

} // namespace

// The inverse of filterFor(): category 3 gives "3", tag 7 gives "/7/", and every other kind gives
// empty text.
QString ShownEntry::filterText() const {
    switch (kind) {
    case Kind::Category:
        return num(id);
    case Kind::Tag:
        return QStringLiteral("/") + num(id) + QStringLiteral("/");
    case Kind::Game:
    case Kind::Featured:
    case Kind::Recent:
    case Kind::Favourites:
        break;
    }
    return {};
}

// The default source draws from Qt's global generator in [0, bound).
ViewBuilders::ViewBuilders(AppState& state, GridView& grid)
    : state_(state), grid_(grid),
      random_([](quint32 bound) { return QRandomGenerator::global()->bounded(bound); }) {}

void ViewBuilders::setRandomSource(RandomSource source) {
    random_ = std::move(source);
}

// Answers -1 when the query cannot open, returns no row, or gives a first field that is not a
// number. The recordset is always closed afterwards, so the page query that follows can reuse it.
qint64 ViewBuilders::countRows(RecordSet& rows, const QString& sql) {
    qint64 n = -1;
    if (rows.open(sql, state_.catalogConnection) && !rows.eof()) {
        bool ok = false;
        n = rows.field(0).toLongLong(&ok);
        if (!ok) {
            n = -1;
        }
    }
    if (n < 0) {
        qWarning().noquote() << "catalog query failed:" << rows.lastError();
    }
    rows.close();
    return n;
}

// The returned Previous lets a page beyond the end put the old tiles back. With position at -1,
// startPictureChain() returns without starting until position is set again.
ViewBuilders::Previous ViewBuilders::beginPage() {
    // A download still running belongs to the view being replaced; its completion must not drive
    // the new view's chain.
    grid_.cancelPictureDownload();
    // shown_ is cleared after the move so that it is in a known empty state, not just a moved-from
    // one.
    Previous previous{state_.tileIndex, std::move(shown_)};
    shown_.clear();
    state_.tileIndex = 0;
    state_.pictures.clear();
    state_.pictures.held = true;
    state_.pictures.position = -1;
    grid_.setGridVisible(false);
    grid_.setLoadingValue(0);
    grid_.setLoadingVisible(true);
    return previous;
}

// The id and name are copied before the entry is moved into shown_, so the grid still gets them.
// shown_ grows by one per tile, keeping its index equal to the slot.
void ViewBuilders::addTile(ShownEntry entry, const QString& link, const QString& picture) {
    const qint32 id = entry.id;
    const QString name = entry.name;
    shown_.push_back(std::move(entry));
    grid_.addGameTile(name, link, picture, id);
}

// Before this call tileIndex counts the tiles added; afterwards it names the last slot. With 32
// tiles, parkTiles(32) runs and tileIndex becomes 31.
bool ViewBuilders::endPage() {
    if (state_.catalogConnection.isDamaged()) {
        // The rows stopped with a read error: what arrived is only part of the list, so the view
        // shows what a closed catalog shows instead of a shortened list that looks complete.
        grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(0) + kGamesUnit);
        showEmptyPage();
        return false;
    }
    grid_.parkTiles(state_.tileIndex);
    state_.tileIndex -= 1;
    grid_.setGridVisible(true);
    return true;
}

// Does nothing when no URL was queued or position is still -1. Otherwise last keeps the position
// reached while the tiles were queued, and the chain restarts from the first URL into the cache's
// Resources/img folder.
void ViewBuilders::startPictureChain() {
    PictureQueue& q = state_.pictures;
    if (q.position < 0 || q.urls.isEmpty()) {
        return;
    }
    q.last = q.position;
    q.held = false;
    q.position = 0;
    grid_.startPictureDownload(q.urls.first(), state_.cachePath() + QStringLiteral("Resources/img/"));
}

void ViewBuilders::finish() {
    grid_.setLoadingVisible(false);
    grid_.setGridVisible(true);
}

// tileIndex -1 marks a view without any slot, and both paging buttons are hidden because there is
// nothing to page or pick from.
void ViewBuilders::showEmptyPage() {
    shown_.clear();
    grid_.parkTiles(0);
    state_.tileIndex = -1;
    grid_.setNextBatchVisible(false);
    grid_.setPickForMeVisible(false);
    finish();
}

// nextPageStart is left unchanged, and Next is hidden because the page that was asked for is
// already past the end.
void ViewBuilders::keepPreviousPage(Previous previous) {
    // Nothing was added, so the grid still shows the previous page: put its bookkeeping back.
    state_.tileIndex = previous.tileIndex;
    shown_ = std::move(previous.shown);
    grid_.setNextBatchVisible(false);
    finish();
}

void ViewBuilders::showGames(qint32& startId, const QString& filterText) {
    // startId may be NextPageStart itself, which this build advances.
    const qint64 start = startId;
    const qint64 pageSize = state_.pageSize;
    Previous previous = beginPage();
    state_.gameFilterText = filterText;
    const bool filtered = !filterText.isEmpty();
    // For start 33 and a page size of 32, the range is 33..64.
    const qint64 endId = start + pageSize - 1;

    qint64 count = -1;
    if (!filtered) {
        // Unfiltered pages select an id range, but the count is of every game, so the caption
        // shows the catalog total and more is judged against endId.
        state_.gameFilter = idRangeFilter(start, endId);
        count = countRows(state_.gameRecordset, countGames());
    } else if (const std::optional<QString> filter = filterFor(filterText)) {
        state_.gameFilter = *filter;
        count = countRows(state_.gameRecordset, countGamesWhere(*filter));
    } else {
        qWarning().noquote() << "ignoring a game list filter that is neither a category nor a tag:"
                             << filterText;
        state_.gameFilter.clear();
    }
    // A failed count shows 0, not -1.
    grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(std::max<qint64>(count, 0)) + kGamesUnit);
    if (count < 0) {
        showEmptyPage();
        return;
    }

    // Unfiltered pages are id ranges; filtered pages are positions among the matches, in id order,
    // and the matches of earlier pages are stepped over as the rows arrive.
    RecordSet& rows = state_.gameRecordset;
    // For filtered start 33, the first 32 matches are stepped over.
    const qint64 before = filtered ? std::max<qint64>(start - 1, 0) : 0;
    qint64 take = 0;
    if (count > before && rows.open(selectGamesWhere(state_.gameFilter), state_.catalogConnection)) {
        // Filtered: with 40 matches and before 32, take is min(32, 8) = 8. Unfiltered: take is the
        // number of rows in the id range, capped at the page size.
        take = filtered ? std::min(pageSize, count - before) : std::min<qint64>(pageSize, rows.recordCount());
        rows.moveFirst();
        for (qint64 i = 0; i < before && !rows.eof(); ++i) {
            rows.moveNext();
        }
    }
    if (take > 0) {
        // Progress values run from 0 to take-1.
        grid_.setLoadingMax(int(take - 1));
    }
    qint64 added = 0;
    // The loop also stops at the end of the rows, so fewer rows than expected give added < take.
    for (; added < take && !rows.eof(); ++added) {
        grid_.setLoadingValue(int(added));
        QString picture;
        ShownEntry entry = gameEntry(rows, &picture);
        const QString link = entry.address;
        addTile(std::move(entry), link, picture);
        rows.moveNext();
    }
    if (added == 0) {
        if (state_.catalogConnection.isDamaged()) {
            // The rows broke off before this page's first game (the count may still have read): the
            // view says what endPage() says of a list cut short.
            grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(0) + kGamesUnit);
            showEmptyPage();
        } else if (start <= 1) {
            showEmptyPage();
        } else {
            keepPreviousPage(std::move(previous));
        }
        return;
    }

    if (!endPage()) {
        return;
    }
    // Advances by a whole page even when fewer tiles arrived.
    state_.nextPageStart = qint32(start + pageSize);
    // Filtered: 32 skipped plus 8 added against 40 matches gives no further page. Unfiltered: 100
    // games against endId 64 gives one.
    const bool more = filtered ? before + added < count : count > endId;
    grid_.setPickForMeVisible(true);
    grid_.setNextBatchVisible(more);
    startPictureChain();
    finish();
}

void ViewBuilders::showCategories(qint32& startId) {
    const qint64 start = startId;
    const qint64 pageSize = state_.pageSize;
    Previous previous = beginPage();
    // The loading maximum is the page size, even when fewer entries follow.
    grid_.setLoadingMax(int(pageSize));

    const qint64 categories = countRows(state_.listRecordset, countCategories());
    // Tags are counted only if the category count succeeded; otherwise the view is unreadable.
    const qint64 tags = categories < 0 ? -1 : countRows(state_.labelRecordset, countTags());
    const bool readable = categories >= 0 && tags >= 0;
    grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(readable ? categories + tags : 0) +
                         kEntriesUnit);
    if (!readable) {
        showEmptyPage();
        return;
    }

    // Every page shows up to ten categories not shown yet, then fills up with tags not shown yet,
    // so the earlier pages (all full, or there would be no later one) fix where this one begins.
    // The player's lists take two slots of the first page.
    const qint64 page = start >= 1 ? (start - 1) / pageSize : 0;
    const qint64 listTiles = playerLists_ ? 2 : 0;
    // On page 1 with 25 categories: min(10, 25) = 10 categories already shown.
    const qint64 categoriesBefore = std::min(kCategoriesPerPage * page, categories);
    // Page 0 held 2 list tiles, 10 categories and 20 tags, so 32 - 2 - 10 = 20 tags come before
    // page 1. The result is clamped to the range 0..tags.
    const qint64 tagsBefore = std::min(std::max<qint64>(pageSize * page - listTiles - categoriesBefore, 0), tags);
    const QString folderPicture = state_.appPath + QStringLiteral("Resources/Item/folder_o.png");
    int progress = 0;

    // The player's list tiles appear on page 0 only, as the first two slots.
    if (page == 0 && playerLists_) {
        addTile({ShownEntry::Kind::Recent, 0, kRecentName, QString()}, kRecentName,
                QStringLiteral("category/recent.png"));
        addTile({ShownEntry::Kind::Favourites, 0, kFavouritesName, QString()}, kFavouritesName,
                QStringLiteral("category/favourites.png"));
        progress = 2;
    }

    qint64 categoriesShown = 0;
    RecordSet& list = state_.listRecordset;
    // Skips the categories of earlier pages by stepping through the rows, then takes up to ten.
    if (categoriesBefore < categories && list.open(selectCategories(), state_.catalogConnection)) {
        list.moveFirst();
        for (qint64 i = 0; i < categoriesBefore && !list.eof(); ++i) {
            list.moveNext();
        }
        for (; categoriesShown < kCategoriesPerPage && !list.eof(); ++categoriesShown) {
            grid_.setLoadingValue(++progress);
            QString picture;
            ShownEntry entry = listEntry(list, ShownEntry::Kind::Category, folderPicture, &picture);
            const QString link = entry.name;
            addTile(std::move(entry), link, picture);
            list.moveNext();
        }
    }
    // Closed even when it was never opened, so the recordset is free for the next view.
    list.close();

    qint64 tagsShown = 0;
    RecordSet& labels = state_.labelRecordset;
    // tileIndex still counts the tiles added. On page 0 with lists, 2 + 10 = 12 leaves 20 free
    // slots.
    const qint64 free = pageSize - state_.tileIndex;
    if (free > 0 && tagsBefore < tags &&
        labels.open(selectTagRange(tagsBefore + 1, tagsBefore + free), state_.catalogConnection)) {
        for (labels.moveFirst(); !labels.eof() && tagsShown < free; labels.moveNext(), ++tagsShown) {
            grid_.setLoadingValue(++progress);
            QString picture;
            ShownEntry entry = listEntry(labels, ShownEntry::Kind::Tag, folderPicture, &picture);
            const QString link = entry.name;
            addTile(std::move(entry), link, picture);
        }
    }
    labels.close();

    // On page 0 with the player's lists, the two list tiles alone still make a page.
    if (categoriesShown + tagsShown == 0 && (page > 0 || !playerLists_)) {
        if (page == 0) {
            showEmptyPage();
        } else {
            keepPreviousPage(std::move(previous));
        }
        return;
    }

    if (!endPage()) {
        return;
    }
    state_.nextPageStart = qint32(start + pageSize);
    const bool more = categoriesBefore + categoriesShown < categories || tagsBefore + tagsShown < tags;
    // Pick-for-me stays hidden on categories.
    grid_.setPickForMeVisible(false);
    grid_.setNextBatchVisible(more);
    startPictureChain();
    finish();
}

void ViewBuilders::showListedGames(qint32& startId) {
    // A start below 1 is read as the first position.
    const qint64 start = std::max<qint64>(startId, 1);
    const qint64 pageSize = state_.pageSize;
    Previous previous = beginPage();
    // A copy, so the ids stay fixed while the page is built.
    const std::vector<qint32> ids = state_.listedGames;
    const qint64 count = qint64(ids.size());
    // This caption is replaced below when the catalog is closed.
    grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(count) + kGamesUnit);
    if (!state_.catalogConnection.isOpen()) {
        grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(0) + kGamesUnit);
        showEmptyPage();
        return;
    }

    // first is 0-based: start 33 gives index 32.
    const qint64 first = start - 1;
    // With 40 ids, start 33 takes 8 and start 65 gives -24, clamped to 0.
    const qint64 take = std::clamp<qint64>(count - first, 0, pageSize);
    if (take > 0) {
        grid_.setLoadingMax(int(take - 1));
    }
    RecordSet& rows = state_.gameRecordset;
    for (qint64 i = 0; i < take; ++i) {
        grid_.setLoadingValue(int(i));
        // One query per id. An id the catalog no longer has is skipped, so a page can hold fewer
        // tiles than take while the progress bar still counts it.
        if (!rows.open(selectGame(ids[size_t(first + i)]), state_.catalogConnection) || rows.eof()) {
            continue;
        }
        QString picture;
        ShownEntry entry = gameEntry(rows, &picture);
        const QString link = entry.address;
        addTile(std::move(entry), link, picture);
    }
    rows.close();
    // tileIndex stays 0 when every id on the page was missing.
    if (state_.tileIndex == 0) {
        if (start <= 1) {
            showEmptyPage();
        } else {
            keepPreviousPage(std::move(previous));
        }
        return;
    }

    if (!endPage()) {
        return;
    }
    state_.nextPageStart = qint32(start + pageSize);
    grid_.setPickForMeVisible(true);
    // Judged by list positions, not by the tiles that were actually shown.
    grid_.setNextBatchVisible(first + take < count);
    startPictureChain();
    finish();
}

void ViewBuilders::showRandomGames() {
    const int pageSize = state_.pageSize;
    // The saved page is not needed, since a random page never falls back to the previous one.
    beginPage();
    grid_.setLoadingMax(pageSize);
    const qint64 count = countRows(state_.gameRecordset, countGames());
    if (count < 1) {
        grid_.setListCaption(state_.breadcrumb + kCountSeparator + num(0) + kGamesUnit);
        showEmptyPage();
        return;
    }

    // IDs run from 1 to the number of games without gaps, so every game can be picked.
    const quint32 bound = quint32(std::min<qint64>(count, 0x7fffffff));
    RecordSet& rows = state_.gameRecordset;
    for (int i = 0; i < pageSize; ++i) {
        // The modulo keeps a replacement source's answer below the bound, and adding 1 maps it to
        // 1..count. With 500 games, a draw of 499 gives id 500.
        const qint64 id = qint64(random_(bound) % bound) + 1;
        grid_.setLoadingValue(i);
        // A picked id without a row is skipped, so repeats and gaps make the page shorter.
        if (!rows.open(selectRandomGame(id), state_.catalogConnection) || rows.eof()) {
            continue;
        }
        QString picture;
        ShownEntry entry = gameEntry(rows, &picture);
        const QString link = entry.address;
        addTile(std::move(entry), link, picture);
    }
    if (state_.tileIndex == 0) {
        showEmptyPage();
        return;
    }

    if (!endPage()) {
        return;
    }
    grid_.setPickForMeVisible(true);
    // Next shows only after a full page: with a page size of 32, the last slot must be 31.
    // nextPageStart is not advanced.
    grid_.setNextBatchVisible(state_.tileIndex >= pageSize - 1);
    startPictureChain();
    finish();
}

// Does beginPage()'s reset by hand, without keeping the previous page.
void ViewBuilders::showFeaturedGames(qint32& startId) {
    const qint32 start = startId;
    grid_.cancelPictureDownload();
    state_.pictures.clear();
    state_.pictures.held = true;
    state_.pictures.position = -1;
    state_.tileIndex = 0;
    shown_.clear();
    // Hidden while the tiles move, so the grid is drawn once with all of them.
    grid_.setGridVisible(false);
    grid_.setLoadingValue(0);
    grid_.setLoadingVisible(true);

    // Only the first page holds featured games; for a later start, the grid is left empty.
    if (start < 10) {
        for (const FeaturedGames::Entry& e : FeaturedGames::entries()) {
            const QString address = FeaturedGames::address(e, state_.settings.cardSiteUrl);
            addTile({ShownEntry::Kind::Featured, FeaturedGames::kId, e.name, address}, address,
                    FeaturedGames::picture(e, state_.appPath));
        }
    }
    grid_.setNextBatchVisible(false);
    grid_.setPickForMeVisible(false);
    // The featured pictures are local files: nothing is queued and no chain starts, and tileIndex
    // stays at the next free slot.
    grid_.parkTiles(state_.tileIndex);
    finish();
}
