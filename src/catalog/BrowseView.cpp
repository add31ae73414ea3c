/*
 * Factory functions for each kind of view, plus the breadcrumb text. Each factory starts from the
 * defaults (home kind, first page, no filter or IDs) and sets only the fields that kind reads; the
 * breadcrumb is built from kind, list and name.
 */
#include "catalog/BrowseView.h"

#include <QCoreApplication>

BrowseView BrowseView::home() {
    return {};
}

BrowseView BrowseView::hot() {
    BrowseView v;
    v.kind = Kind::Hot;
    return v;
}

BrowseView BrowseView::allGames(bool viaCategories) {
    BrowseView v;
    v.kind = Kind::AllGames;
    v.viaCategories = viaCategories;
    return v;
}

BrowseView BrowseView::categories() {
    BrowseView v;
    v.kind = Kind::Categories;
    return v;
}

BrowseView BrowseView::filtered(const QString& filter, const QString& name) {
    BrowseView v;
    v.kind = Kind::Filtered;
    v.filter = filter;
    v.name = name;
    return v;
}

BrowseView BrowseView::playerList(List list, const QString& name, std::vector<qint32> ids) {
    BrowseView v;
    v.kind = Kind::List;
    v.list = list;
    v.name = name;
    v.ids = std::move(ids);
    return v;
}

BrowseView BrowseView::search(const QString& shownText, std::vector<qint32> ids, bool viaCategories) {
    // Search results are a List view whose name is the shown search text, with only viaCategories
    // added.
    BrowseView v = playerList(List::Search, shownText, std::move(ids));
    v.viaCategories = viaCategories;
    return v;
}

QString BrowseView::breadcrumb() const {
    switch (kind) {
    case Kind::Home:
    case Kind::Hot:
        return {};
    case Kind::AllGames:
        // From the navigation bar the breadcrumb row is hidden; the text is the same either way.
        return QCoreApplication::translate("BrowseView", qUtf8Printable(kAllGames));
    case Kind::Categories:
        return QCoreApplication::translate("BrowseView", qUtf8Printable(kAllCategories));
    case Kind::Filtered:
        // The prefix is not translated, while the fixed crumbs for all games, categories and
        // search are.
        return kCrumbPrefix + name;
    case Kind::List:
        return (list == List::Search ? QCoreApplication::translate("BrowseView", qUtf8Printable(kSearchCrumb))
                                     : kCrumbPrefix) +
               name;
    }
    // Reached only for a value outside the enumerators.
    return {};
}
