#pragma once

#include "catalog/CurrentGame.h"
#include "catalog/GameFileCheck.h"
#include "gamefiles/GameDownloadResult.h"
#include "net/Downloader.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;
class QThread;

// Makes one game whole in its folder of the data folder (game/<ID>/): its SWF file and every extra
// file the catalog lists, each matching the catalog's size and SHA-256 where it records them.
//
// Kept files are checked first (hashing runs on a worker thread); a kept file that differs is
// removed and fetched again with the missing ones, one after another, into a hidden folder beside
// them. Each fetched file is checked before anything is moved; only when all are right are they
// renamed into place, the SWF file last, so a folder whose SWF file is there holds the whole game.
// A failure removes everything this job fetched and keeps the files that were right; the next
// start fetches what is missing.
//
// As a KJob: start() returns at once; fetchStarted() says that files must be fetched (none when
// every file was kept), progressed() follows the bytes fetched against the total of the files to
// fetch (0 while unknown), and exactly one finished() ends the job, always from the event loop.
// cancel() reports Cancelled before it returns. The job shows nothing: a window watches it.
class GameDownload final : public QObject {
    Q_OBJECT
public:
    explicit GameDownload(QObject* parent = nullptr,
                          std::chrono::milliseconds stallLimit = Downloader::kDefaultStallLimit);
    ~GameDownload() override;
    GameDownload(const GameDownload&) = delete;
    GameDownload& operator=(const GameDownload&) = delete;

    // Starts on `game` (an SWF game) under `dataPath` (ending in "/"). False, and nothing emitted,
    // when busy or the game has no address.
    bool start(const CurrentGame& game, const QString& dataPath);
    void cancel();

    bool busy() const { return busy_; }
    bool fetching() const { return fetching_; }
    qint64 bytesRead() const;
    // Where the game's SWF file is kept.
    QString movieFile() const { return movieFile_; }

signals:
    void fetchStarted(qint64 totalBytes);
    void progressed(qint64 bytesRead, qint64 totalBytes);
    void finished(const GameDownloadResult& result);

private:
    struct Item {
        QString address;
        QString target;
        std::optional<GameFileCheck::Expected> expected;
        bool movie = false;
        QString fetched = {}; // the checked copy in the hidden folder, waiting to be put in place
        qint64 size = -1;     // recorded, announced or fetched size; 0 while unknown
    };

    void runOffThread(std::function<void()> work, std::function<void()> then);
    void onKeptChecked(const std::vector<GameFileCheck::Verdict>& verdicts);
    void fetchNext();
    void onFetched(const DownloadResult& result);
    void onFetchedChecked(const QString& file, GameFileCheck::Verdict verdict);
    void putInPlace();
    qint64 totalBytes() const;
    void finishLater(GameDownloadResult::Status status, const QString& message, const QString& address = {});
    void end(GameDownloadResult::Status status, const QString& message, const QString& address = {});

    std::chrono::milliseconds stallLimit_;
    std::vector<Item> items_;
    std::vector<size_t> toFetch_; // indexes into items_, in fetching order
    size_t next_ = 0;             // position in toFetch_
    QString folder_;
    QString movieFile_;
    bool busy_ = false;
    bool fetching_ = false;
    quint64 serial_ = 0;      // tells a late report which run it belongs to
    qint64 doneBytes_ = 0;    // bytes of the files fetched so far
    qint64 currentTotal_ = 0; // the announced size of the file being fetched without a record
    int filesFetched_ = 0;
    QPointer<Downloader> downloader_;
    std::unique_ptr<QTemporaryDir> staging_;
    std::shared_ptr<std::atomic<bool>> stop_;
    QPointer<QThread> worker_;
};
