#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Whether a catalog file may replace the one a box has: signed with the update key (a detached
// signature, see UpdateSignature), opened with the catalog password, and answering every query the
// box runs with rows it can read, to the last row. Safe to call from any thread; it reads only the
// file it is given.
namespace CatalogVerifier {

// Larger files are refused before they are read: a catalog of 100,000 games is far smaller.
constexpr qint64 kMaxCatalogBytes = qint64(256) * 1024 * 1024;

struct Result {
    bool ok = false;
    qint64 revision = 0; // the file's own (signed) revision
    QString error;       // one line for the log when not ok
};

// How much of the file is read once it opens: every query and row (a download, before it is kept), or
// only the tables and the revision (a kept catalog at start-up: its signature shows it is the file
// that was read through when it was kept).
enum class Depth { EveryRow, Tables };

Result verify(const QString& file, const QByteArray& signatureFile, const QByteArray& publicKeyBase64,
              const QByteArray& password, Depth depth = Depth::EveryRow);

// Runs the box's queries on an open catalog and reads every row of the three tables; false with
// `error` saying which failed.
bool answersTheBox(sqlite3* db, QString* error);

} // namespace CatalogVerifier
