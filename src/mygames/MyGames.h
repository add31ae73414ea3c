#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

struct sqlite3;

// The player's own lists: the games last launched and the favourites, kept in a small SQLite file
// (MyGames.db) in the folder given. Nothing is read or created until the first call, so the box's
// start never waits for it. Every change is one transaction. A file that cannot be opened or read as
// the lists is moved aside (MyGames.db.damaged-<time>) with one line on stderr and a fresh one is
// started; when not even that can be written the lists live in memory for this run.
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

    void setFavourite(qint32 id, bool favourite);
    bool isFavourite(qint32 id);
    std::vector<qint32> favourites(); // latest marked first

    QString filePath() const { return path_; }

  private:
    bool ready();
    bool openFile(const QString& path);
    void moveAside(const QString& reason);
    void close();
    // Runs `sql` with `id` bound (when not 0) as one transaction; on a damaged file starts afresh once.
    bool change(const char* const* statements, int count, qint32 id);
    std::vector<qint32> ids(const char* sql);

    QString folder_;
    QString path_;
    QString lastProblem_;
    sqlite3* db_ = nullptr;
    bool tried_ = false;
};
