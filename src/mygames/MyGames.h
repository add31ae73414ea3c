#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

struct sqlite3;

// The player's own lists: the games last launched and the favourites, kept in a small SQLite file
// (MyGames.db) in the folder given. Nothing is read or created until the first call, so the box's
// start never waits for it; from then on the lists are held here and every change writes them to the
// file in one transaction.
//  - A file SQLite reports as damaged (or whose tables have another shape) is moved aside
//    (MyGames.db.damaged-<time>) with one line on stderr, and a fresh one takes the lists.
//  - A file another program holds locked is waited for briefly; when it stays locked, or cannot be
//    opened or written for any other reason, it is left as it is and the lists live in memory for
//    the rest of the run (one line on stderr says so).
class MyGames final {
public:
    static constexpr int kRecentLimit = 32;
    static inline const QString kFileName = QStringLiteral("MyGames.db");

    explicit MyGames(QString folder);
    ~MyGames();
    MyGames(const MyGames&) = delete;
    MyGames& operator=(const MyGames&) = delete;

    // Puts the game first among the recently played, keeping the newest kRecentLimit.
    void recordPlayed(qint32 id);
    std::vector<qint32> recent(); // newest first
    // Empties the recently played list; the favourites stay.
    void clearRecent();

    void setFavourite(qint32 id, bool favourite);
    bool isFavourite(qint32 id);
    std::vector<qint32> favourites(); // latest marked first

    // Drops from both lists every game for which `exists` is false (gone from the catalog). The lists
    // answer without them at once; the file loses them with the next change written. Ask only an
    // open catalog: a catalog that cannot be read knows no games at all.
    void forgetMissing(const std::function<bool(qint32)>& exists);

    QString filePath() const { return path_; }

private:
    enum class Opened { Ok, Damaged, Unavailable };
    void load();
    Opened openFile();
    bool readLists();
    void write();
    bool writeLists();
    void moveAside(const QString& reason);
    void keepInMemory(const QString& reason);
    void close();

    QString folder_;
    QString path_;
    QString problem_;
    int problemCode_ = 0;
    sqlite3* db_ = nullptr;
    bool loaded_ = false;
    std::vector<qint32> recent_;
    std::vector<qint32> favourites_;
};
