#pragma once

#include "catalog/CatalogWriter.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Small catalogs made by the tests. `Generated` gives n games spread over the categories and tags,
// each game i in category ((i - 1) % categories) + 1 and tagged with /t/ for t = ((i - 1) % tags) + 1.
namespace FixtureCatalog {

inline const QByteArray kPassword = QByteArrayLiteral("PullUp524");

CatalogContents Generated(int games, int categories, int tags);
// Writes `contents` to `path` keyed with `password`; false (with a test failure) when it cannot.
bool Make(const QString& path, const CatalogContents& contents, const QByteArray& password = kPassword);

// Flips one byte a little past the start of every page in the middle half of the file: the first
// page (the schema) still opens; in a catalog of a few hundred games the games' rows and the category
// index both run through that half, so a scan of either stops part-way.
void damageMiddlePage(const QString& path);
// Flips one byte of page 2, the first page of the games table (it is the first table made): every
// read of the games fails, whatever the catalog's size.
void damageGamesTable(const QString& path);

} // namespace FixtureCatalog
