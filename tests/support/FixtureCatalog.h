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

// Flips one byte a little past the start of a page in the middle of the games' rows, which fill the
// file's first part (the indexes come after them): the first page (the schema) still opens, the
// rows of that page no longer read.
void damageMiddlePage(const QString& path);

} // namespace FixtureCatalog
