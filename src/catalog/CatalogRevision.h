#pragma once

#include <QString>

#include <limits>

struct sqlite3;

// The revision of a catalog: a number that grows with every published catalog, kept in the small
// table CatalogInfo (Key, Value) as the row ('Revision', '<n>'). A box keeps the catalog with the
// higher revision; a catalog without the table (as built before revisions existed) is revision 0.
// The box's own queries never read the table.
namespace CatalogRevision {

// Revisions run from 1 to this (2^63 - 1) everywhere: the tool, the server's announcement, the box.
inline constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Creates the table and stores `revision` (at least 1) in it, inside the caller's transaction.
bool write(sqlite3* db, qint64 revision, QString* error);

// The stored revision, 0 when the table or the row is missing or not a number; -1 when the
// connection cannot be read at all.
qint64 read(sqlite3* db);

} // namespace CatalogRevision
