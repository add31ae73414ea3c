/*
 * Turns a browse view into a Page of tiles by running catalog queries through RecordSet and
 * turning each row into a PageEntry. build() picks games(), categories(), listedGames() or
 * featuredGames() from the view's kind. Each query-backed page reads a count for its caption, then
 * reads at most kPageSize rows, then asks the catalog whether any read failed before it settles
 * the outcome. Filter texts are parsed into a GameList first, so only re-written digits reach the
 * SQL builders. Paging runs on firstId, a 1-based position, and nextFirstId is firstId plus
 * kPageSize.
 */
#include "catalog/PageBuilder.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/DownloadedGames.h"
#include "catalog/FeaturedGames.h"
#include "catalog/GameRecord.h"
#include "catalog/RecordSet.h"

#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>
#include <QCoreApplication>

using namespace CatalogSchema;

namespace {

// Goes between the breadcrumb and the count in every caption: the crumb, this separator, the
// count's digits, then the unit.
const QString kCountSeparator = QStringLiteral(" > ");
// Shown texts are translated when a page is built: the translator comes after static initialisation.
QString gamesUnit() {
    return QCoreApplication::translate("PageBuilder", "款");
}
QString entriesUnit() {
    return QCoreApplication::translate("PageBuilder", "个分类");
}
constexpr qint64 kCategoriesPerPage = 10;
QString recentName() {
    return QCoreApplication::translate("PageBuilder", "最近玩过");
}
QString favouritesName() {
    return QCoreApplication::translate("PageBuilder", "我的收藏");
}
QString downloadedName() {
    return QCoreApplication::translate("PageBuilder", "已下载");
}

// Negative counts, which the count readers return on failure, show as 0, so a failed read still
// gets a caption counting 0.
QString countCaption(const QString& crumb, qint64 count, const QString& unit) {
    return crumb + kCountSeparator + num(std::max<qint64>(count, 0)) + unit;
}

// One to nine ASCII digits and nothing else.
bool isShortNumber(QStringView text) {
    // At most nine digits keeps every accepted value below 2^31, so toLongLong cannot overflow and
    // the number fits a qint32 id as well.
    return !text.isEmpty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A category ("3") or a tag ("/7/") list, by its number. The number is parsed and written back as
// digits, so the text that reaches SQL is always one of the known shapes.
struct GameList {
    qint64 kind = kCountAll;
    qint64 id = 0;
    // Any kind other than kCountTag, including the default kCountAll, yields a category filter.
    QString filter() const { return kind == kCountTag ? tagFilter(id) : categoryFilter(id); }
};

// Returns nullopt for anything outside the two shapes, such as "12a", "/7", "//" or
// "/1234567890/". games() then logs the text and shows an empty page.
std::optional<GameList> listFor(const QString& filterText) {
    if (filterText.contains(QLatin1Char('/'))) {
        // The digits between the slashes: for "/7/" this is "7". Texts under three characters are
        // rejected below, whatever this yields for them.
        const QStringView number = QStringView(filterText).mid(1, filterText.size() - 2);
        if (filterText.size() >= 3 && filterText.startsWith(QLatin1Char('/')) &&
            filterText.endsWith(QLatin1Char('/')) && isShortNumber(number)) {
            return GameList{kCountTag, number.toLongLong()};
        }
        return std::nullopt;
    }
    if (isShortNumber(filterText)) {
        return GameList{kCountCategory, filterText.toLongLong()};
    }
    return std::nullopt;
}

// Reads the current row without moving; the caller advances the cursor.
PageEntry gameEntry(RecordSet& rows) {
    const GameRecord g = GameRecord::fromCurrentRow(rows);
    return {PageEntry::Kind::Game, g.id, g.name, g.gameAddress, g.pictureAddress};
}

// Category and tag rows share the list columns. An empty picture column falls back to the folder
// icon, and the id is narrowed to qint32 for the entry.
PageEntry listEntry(RecordSet& rows, PageEntry::Kind kind, const QString& folderPicture) {
    QString picture = rows.field(kListPicture).toString();
    if (picture.isEmpty()) {
        picture = folderPicture;
    }
    return {kind, qint32(rows.field(kListId).toLongLong()), rows.field(kListName).toString(), QString(), picture};
}

// The rows of a page stopped with a read error: what arrived is only part of the list, so the view
// shows what a closed catalog shows instead of a shortened list that looks complete.
bool cutShort(const CatalogDatabase& catalog, Page& page, const QString& crumb) {
    // Checked after the rows are read, so a failure in any record set of this page counts, because
    // the failing set marks the catalog. The partial page is then replaced by a default Page whose
    // caption counts 0.
    if (!catalog.isDamaged()) {
        return false;
    }
    page = Page{};
    page.caption = countCaption(crumb, 0, gamesUnit());
    return true;
}

// What a page that found nothing to show is: an empty list on its first page, past the end on a
// later one.
Page nothingShown(qint32 firstId, const QString& caption) {
    Page page;
    // A firstId of 1 or below means the list itself is empty. For example, firstId 33 on a 20-game
    // list gives BeyondEnd, and the grid keeps its previous page.
    page.outcome = firstId <= 1 ? Page::Outcome::Empty : Page::Outcome::BeyondEnd;
    page.caption = caption;
    return page;
}

} // namespace

QString PageEntry::link() const {
    // Game and featured tiles link to their address, and every list tile links by its name.
    switch (kind) {
    case Kind::Game:
    case Kind::Featured:
        return address;
    case Kind::Category:
    case Kind::Tag:
    case Kind::Recent:
    case Kind::Favourites:
    case Kind::Downloaded:
        break;
    }
    return name;
}

QString PageEntry::filterText() const {
    // The inverse of listFor: category 3 gives "3" and tag 7 gives "/7/". Other kinds give an
    // empty text, which games() reads as all games.
    switch (kind) {
    case Kind::Category:
        return num(id);
    case Kind::Tag:
        return QStringLiteral("/") + num(id) + QStringLiteral("/");
    case Kind::Game:
    case Kind::Featured:
    case Kind::Recent:
    case Kind::Favourites:
    case Kind::Downloaded:
        break;
    }
    return {};
}

PageBuilder::PageBuilder(const CatalogDatabase& catalog, QString appPath, QString cardSiteUrl)
    : catalog_(catalog), appPath_(std::move(appPath)), cardSiteUrl_(std::move(cardSiteUrl)),
      random_([](quint32 bound) { return QRandomGenerator::global()->bounded(bound); }) {}

void PageBuilder::setRandomSource(RandomSource source) {
    random_ = std::move(source);
}

Page PageBuilder::build(const BrowseView& view) const {
    using Kind = BrowseView::Kind;
    switch (view.kind) {
    case Kind::Home:
        return featuredGames();
    case Kind::Hot:
        // Hot gives a default Page with no tiles.
        return {};
    case Kind::AllGames:
        return games(view.firstId, QString(), view.breadcrumb());
    case Kind::Filtered:
        return games(view.firstId, view.filter, view.breadcrumb());
    case Kind::Categories:
        return categories(view.firstId, view.breadcrumb());
    case Kind::List:
        return listedGames(view.firstId, view.ids, view.breadcrumb());
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

// Reads the first column of the first row as the count. It returns -1 when the query cannot open,
// returns no row, or holds a non-integer, and it logs each of those cases.
qint64 PageBuilder::countRows(const QString& sql) const {
    RecordSet rows;
    qint64 n = -1;
    if (rows.open(sql, catalog_) && !rows.eof()) {
        bool ok = false;
        n = rows.field(0).toLongLong(&ok);
        if (!ok) {
            n = -1;
        }
    }
    if (n < 0) {
        qWarning().noquote() << "catalog query failed:" << rows.lastError();
    }
    return n;
}

Page PageBuilder::emptyPage(const QString& caption) {
    Page page;
    page.caption = caption;
    return page;
}

// Unlike countRows, a query that opens but returns no row counts 0 rather than -1.
qint64 PageBuilder::listCount(qint64 kind, qint64 id) const {
    RecordSet rows;
    if (!rows.open(selectListCount(kind, id), catalog_)) {
        qWarning().noquote() << "catalog query failed:" << rows.lastError();
        return -1;
    }
    return rows.eof() ? 0 : rows.field(0).toLongLong();
}

qint64 PageBuilder::allGamesCount() const {
    // With the list tables, the total comes from the stored count for kCountAll; without them,
    // from counting the games.
    return catalog_.hasListTables() ? listCount(kCountAll, 0) : countRows(countGames());
}

Page PageBuilder::games(qint32 firstId, const QString& filterText, const QString& crumb) const {
    // Widened to qint64, so start + kPageSize cannot overflow for a firstId near the qint32
    // maximum.
    const qint64 start = firstId;
    const qint64 endId = start + kPageSize - 1;
    const bool filtered = !filterText.isEmpty();
    // With the lists' tables a filtered page asks for its own games only; without them it steps
    // over the matches of earlier pages as the rows arrive.
    const bool lists = catalog_.hasListTables();
    // Matches shown on earlier pages: firstId 33 gives 32. Unfiltered pages skip nothing, because
    // the id range already picks the page.
    const qint64 before = filtered ? std::max<qint64>(start - 1, 0) : 0;

    QString select;
    qint64 count = -1;
    if (!filtered) {
        // For firstId 33 the range is ids 33..64, and missing ids simply leave fewer rows.
        select = selectGamesWhere(idRangeFilter(start, endId));
        count = allGamesCount();
    } else if (const std::optional<GameList> list = listFor(filterText)) {
        if (!lists) {
            // This select returns every match, and the skip loop below steps over the first
            // `before` of them.
            select = selectGamesWhere(list->filter());
            count = countRows(countGamesWhere(list->filter()));
        } else if (list->kind == kCountTag) {
            // The page selects take the offset and page size themselves, so nothing is skipped on
            // the client side.
            select = selectTagPage(list->id, before, kPageSize);
            count = listCount(list->kind, list->id);
        } else {
            select = selectCategoryPage(list->id, before, kPageSize);
            count = listCount(list->kind, list->id);
        }
    } else {
        // count stays -1, so the page is empty and its caption counts 0.
        qWarning().noquote() << "ignoring a game list filter that is neither a category nor a tag:" << filterText;
    }
    const QString caption = countCaption(crumb, count, gamesUnit());
    if (count < 0) {
        return emptyPage(caption);
    }

    // Unfiltered pages are ID ranges; filtered pages are positions among the matches, in ID order.
    RecordSet rows;
    qint64 take = 0;
    // count > before avoids running the select for a page that starts past the last match. A
    // filtered page takes what remains: 40 matches at firstId 33 gives min(32, 8) = 8. An
    // unfiltered page takes the rows its id range returned, which recordCount reads in full.
    if (count > before && rows.open(select, catalog_)) {
        take = filtered ? std::min<qint64>(kPageSize, count - before)
                        : std::min<qint64>(kPageSize, rows.recordCount());
        rows.moveFirst();
        // Only the full-match select needs stepping; the list-table page selects already start at
        // the page.
        for (qint64 i = 0; filtered && !lists && i < before && !rows.eof(); ++i) {
            rows.moveNext();
        }
    }
    Page page;
    for (qint64 added = 0; added < take && !rows.eof(); ++added) {
        page.entries.push_back(gameEntry(rows));
        rows.moveNext();
    }
    // Checked before the emptiness test, so a read error shows the closed-catalog page rather than
    // BeyondEnd.
    if (cutShort(catalog_, page, crumb)) {
        return page;
    }
    if (page.entries.empty()) {
        return nothingShown(firstId, caption);
    }
    const qint64 added = qint64(page.entries.size());
    page.outcome = Page::Outcome::Shown;
    page.caption = caption;
    page.total = count;
    page.nextFirstId = qint32(start + kPageSize);
    // A filtered page has a next page when matches remain after it. An unfiltered one has a next
    // page when the total exceeds this range's last id: 70 games at firstId 33 gives endId 64 <
    // 70.
    page.hasNext = filtered ? before + added < count : count > endId;
    page.pickForMe = true;
    return page;
}

Page PageBuilder::categories(qint32 firstId, const QString& crumb) const {
    const qint64 start = firstId;
    const qint64 categories = countRows(countCategories());
    // Tags are counted only when categories could be read. If either count fails, the page is
    // empty and counts 0.
    const qint64 tags = categories < 0 ? -1 : countRows(countTags());
    const bool readable = categories >= 0 && tags >= 0;
    const QString caption = countCaption(crumb, readable ? categories + tags : 0, entriesUnit());
    if (!readable) {
        return emptyPage(caption);
    }

    // Every page shows up to ten categories not shown yet, then fills up with tags not shown yet,
    // so the earlier pages (all full, or there would be no later one) fix where this one begins.
    // The player's lists take the first slots of the first page.
    const qint64 pageIndex = start >= 1 ? (start - 1) / kPageSize : 0;
    const qint64 listTiles = playerLists_ ? kPlayerListTiles : 0;
    const qint64 categoriesBefore = std::min(kCategoriesPerPage * pageIndex, categories);
    // Example: 15 categories, 40 tags, player lists on, page 1. categoriesBefore = min(10, 15) =
    // 10 and tagsBefore = min(32 - 3 - 10, 40) = 19, matching page 0's 3 list tiles, 10 categories
    // and 19 tags.
    const qint64 tagsBefore =
        std::min(std::max<qint64>(kPageSize * pageIndex - listTiles - categoriesBefore, 0), tags);
    // appPath_ ends in "/", so the folder picture path is simply appended to it.
    const QString folderPicture = appPath_ + QStringLiteral("Resources/Item/folder_o.png");

    Page page;
    if (pageIndex == 0 && playerLists_) {
        page.entries.push_back(
            {PageEntry::Kind::Recent, 0, recentName(), QString(), QStringLiteral("category/recent.png")});
        page.entries.push_back({PageEntry::Kind::Favourites, 0, favouritesName(), QString(),
                                QStringLiteral("category/favourites.png")});
        page.entries.push_back({PageEntry::Kind::Downloaded, 0, downloadedName(), QString(),
                                QStringLiteral("category/downloaded.png")});
    }

    qint64 categoriesShown = 0;
    RecordSet list;
    // The category select returns all categories, so the ones on earlier pages are stepped over
    // here.
    if (categoriesBefore < categories && list.open(selectCategories(), catalog_)) {
        list.moveFirst();
        for (qint64 i = 0; i < categoriesBefore && !list.eof(); ++i) {
            list.moveNext();
        }
        for (; categoriesShown < kCategoriesPerPage && !list.eof(); ++categoriesShown) {
            page.entries.push_back(listEntry(list, PageEntry::Kind::Category, folderPicture));
            list.moveNext();
        }
    }

    qint64 tagsShown = 0;
    RecordSet labels;
    // In the example, page 1 shows the last 5 categories, which leaves 27 slots. The tag range is
    // 1-based, so it asks for positions 20..46.
    const qint64 free = kPageSize - qint64(page.entries.size());
    if (free > 0 && tagsBefore < tags && labels.open(selectTagRange(tagsBefore + 1, tagsBefore + free), catalog_)) {
        // Also bounded by free, in case the range returns more rows than slots.
        for (labels.moveFirst(); !labels.eof() && tagsShown < free; labels.moveNext(), ++tagsShown) {
            page.entries.push_back(listEntry(labels, PageEntry::Kind::Tag, folderPicture));
        }
    }

    // A first page holding the player's list tiles is shown even when the catalog has no
    // categories or tags. Otherwise, no new entries gives Empty on page 0 and BeyondEnd later.
    // Page 0 passes 1, so a firstId below 1 still reads as Empty.
    if (categoriesShown + tagsShown == 0 && (pageIndex > 0 || !playerLists_)) {
        return nothingShown(pageIndex == 0 ? 1 : firstId, caption);
    }
    if (cutShort(catalog_, page, crumb)) {
        return page;
    }
    page.outcome = Page::Outcome::Shown;
    page.caption = caption;
    page.total = categories + tags;
    page.nextFirstId = qint32(start + kPageSize);
    page.hasNext = categoriesBefore + categoriesShown < categories || tagsBefore + tagsShown < tags;
    return page;
}

Page PageBuilder::listedGames(qint32 firstId, const std::vector<qint32>& ids, const QString& crumb) const {
    // Positions start at 1, so a firstId of 0 or below reads the first page.
    const qint64 start = std::max<qint64>(firstId, 1);
    const qint64 count = qint64(ids.size());
    if (!catalog_.isOpen()) {
        return emptyPage(countCaption(crumb, 0, gamesUnit()));
    }
    const QString caption = countCaption(crumb, count, gamesUnit());
    const qint64 first = start - 1;
    // 40 ids at firstId 33 gives first 32 and take 8. At firstId 65 take clamps to 0, and the page
    // ends up BeyondEnd.
    const qint64 take = std::clamp<qint64>(count - first, 0, kPageSize);
    Page page;
    RecordSet rows;
    for (qint64 i = 0; i < take; ++i) {
        // Each id is its own query, and ids the catalog lacks are skipped. A page can therefore
        // hold fewer than take tiles while hasNext still follows the positions in `ids`.
        if (rows.open(selectGame(ids[size_t(first + i)]), catalog_) && !rows.eof()) {
            page.entries.push_back(gameEntry(rows));
        }
    }
    if (page.entries.empty()) {
        return nothingShown(qint32(start), caption);
    }
    if (cutShort(catalog_, page, crumb)) {
        return page;
    }
    page.outcome = Page::Outcome::Shown;
    page.caption = caption;
    page.total = count;
    page.nextFirstId = qint32(start + kPageSize);
    page.hasNext = first + take < count;
    page.pickForMe = true;
    return page;
}

// One query per id, reusing one record set, since open() closes the previous statement. Ids that
// fail or have no row are dropped, and order and duplicates are kept.
std::vector<qint32> PageBuilder::existingGames(const std::vector<qint32>& ids) const {
    std::vector<qint32> existing;
    RecordSet rows;
    for (const qint32 id : ids) {
        if (rows.open(selectGame(id), catalog_) && !rows.eof()) {
            existing.push_back(id);
        }
    }
    return existing;
}

std::vector<qint32> PageBuilder::downloadedGames() const {
    // Uses the program folder while no data path has been set.
    return DownloadedGames::find(catalog_, dataPath_.isEmpty() ? appPath_ : dataPath_);
}

Page PageBuilder::randomGames(const QString& crumb) const {
    const qint64 count = allGamesCount();
    if (count < 1) {
        return emptyPage(countCaption(crumb, 0, gamesUnit()));
    }
    // IDs run from 1 to the number of games without gaps, so every game can be picked.
    const quint32 bound = quint32(std::min<qint64>(count, 0x7fffffff));
    Page page;
    RecordSet rows;
    for (int i = 0; i < kPageSize; ++i) {
        // The extra % bound keeps a replaced source that returns bound or more in range. A count
        // of 100 gives ids 1..100.
        const qint64 id = qint64(random_(bound) % bound) + 1;
        if (rows.open(selectRandomGame(id), catalog_) && !rows.eof()) {
            page.entries.push_back(gameEntry(rows));
        }
    }
    if (page.entries.empty()) {
        // Every pick missed, so the result is a default Page with no caption.
        return Page{};
    }
    if (cutShort(catalog_, page, crumb)) {
        return page;
    }
    page.outcome = Page::Outcome::Shown;
    page.total = count;
    page.pickForMe = true;
    // True only when all kPageSize picks found a game.
    page.hasNext = qint64(page.entries.size()) >= kPageSize;
    return page;
}

// Needs no catalog query. Each entry shares FeaturedGames::kId and takes its address from
// cardSiteUrl_ and its picture from appPath_.
Page PageBuilder::featuredGames() const {
    Page page;
    page.outcome = Page::Outcome::Shown;
    page.homeLayout = true;
    for (const FeaturedGames::Entry& e : FeaturedGames::entries()) {
        page.entries.push_back({PageEntry::Kind::Featured, FeaturedGames::kId, e.name,
                                FeaturedGames::address(e, cardSiteUrl_), FeaturedGames::picture(e, appPath_)});
    }
    page.total = qint64(page.entries.size());
    return page;
}
