#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Games' saves as one file a person can keep: a header line with the format's version, a line with
// the SHA-256 of the rest, and the saves as JSON. Reading refuses a file of another kind, of a newer
// version or whose checksum does not match, with a message a person understands.
namespace SaveArchive {

inline constexpr int kVersion = 1;
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// One saved object of one game: key "<catalog ID>/<file name>/<object name>", the data as the
// player keeps it, and when it was last written (ms since 1970; 0: unknown).
struct Entry {
    QString key;
    QString data;
    qint64 time = 0;
    bool operator==(const Entry&) const = default;
};

enum class Status { Ok, Foreign, NewerVersion, Damaged, TooLarge };
struct Read {
    Status status = Status::Ok;
    QString message; // empty when Ok
    QList<Entry> entries;
};

QByteArray write(const QList<Entry>& entries);
Read read(const QByteArray& file);

// The entries of one game ("<catalog ID>/<file name>"), or all for an empty name.
QList<Entry> ofGame(const QList<Entry>& entries, const QString& game);

// Merging an imported file into the saves there are: a save that is not there is added; an identical
// one stays; a different one is replaced only when the imported one is newer. A save there that is
// newer, or whose age cannot be compared (no time on either side, or the same time), stays.
struct Merge {
    QList<Entry> toWrite; // added and replaced entries
    int added = 0;
    int replaced = 0;
    int unchanged = 0;
    int keptNewer = 0; // imported ones not taken because the save there is newer or not older
    QString summary() const;
};
Merge merge(const QList<Entry>& present, const QList<Entry>& imported);

// The JSON the player page's listSaves() returns and storeSaves() takes.
QList<Entry> fromJson(const QByteArray& json, bool* ok = nullptr);
QByteArray toJson(const QList<Entry>& entries);

} // namespace SaveArchive
