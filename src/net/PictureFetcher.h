#pragma once

#include "net/DownloadResult.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class Downloader;
class PictureCacheFolder;
class QNetworkAccessManager;

// Fetches the missing tile pictures of the page on show into the picture cache and reports each per
// tile slot as soon as it is saved. It owns its queue: fetch() replaces it, so a new page never sees
// the pictures of the one before.
//
// Pace: up to kLanes downloads run at once, over the kept-alive connections of one network access
// manager. Entries start in queue order: a lane that ends takes the first entry not started yet, so
// entry n never starts before entry n - 1, while pictures may arrive in any order.
//
// Retries: a picture answered empty makes its lane load the entry before it again and then come back
// to the empty one; that happens at most kMaxEmptyRetries times per entry, and an empty first entry
// is not retried. Any other failure ends the queue with one pictureFailed: no entry starts after it,
// while the downloads already running finish and are reported; the tiles left keep their placeholder.
class PictureFetcher final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCapacity = 51;
    static constexpr int kMaxEmptyRetries = 3;
    static constexpr int kLanes = 4;

    struct Request {
        int slot = 0;
        QString url;
    };

    // `cacheRoot` (ending in "/") holds Resources/img/, the picture cache.
    explicit PictureFetcher(QString cacheRoot, QObject* parent = nullptr);
    ~PictureFetcher() override;

    // Web addresses are fetched; anything else is a file of the program folder.
    static bool isWebAddress(const QString& picture);
    // The cached file of the picture at `url`, "" when it is not cached yet or has a name the cache
    // refuses (such a picture is never fetched).
    QString cachedFile(const QString& url);
    // Whether `url` can be fetched into the cache at all.
    static bool isFetchable(const QString& url);

    // Replaces the queue with the first kCapacity of `requests` and starts the first kLanes of them;
    // an empty list stops what runs.
    void fetch(std::vector<Request> requests);
    void stop();

    // Whether a download of the queue is running.
    bool downloading() const;
    QString cacheFolder() const;
    // How often the cache folder was listed; for tests.
    int cacheListings() const;

  signals:
    void pictureReady(int slot, const QString& file);
    // The queue ended at `slot` (-1 when no entry was running) with `result`.
    void pictureFailed(int slot, const DownloadResult& result);
    // The queue is done: its last picture was reported, it ended with pictureFailed, or fetch() was
    // given nothing to fetch.
    void idle();

  private:
    struct Lane {
        Downloader* downloader = nullptr; // child
        int position = -1;                // the entry it fetches, -1 when idle
        int returnTo = -1;                // the entry it goes back to after a retry
    };

    void makeLanes();
    void takeNext(Lane& lane);
    void start(Lane& lane);
    void onFinished(Lane& lane, const DownloadResult& result);
    void fail(Lane& lane, const DownloadResult& result);
    void reportIdleWhenDone();

    QString cacheRoot_;
    std::unique_ptr<PictureCacheFolder> cache_;
    QNetworkAccessManager* network_ = nullptr; // child, made with the lanes at the first fetch
    std::array<Lane, kLanes> lanes_;
    std::vector<Request> queue_;
    size_t next_ = 0;      // the first entry not started yet
    bool ended_ = false;   // a failure ended the queue: nothing more starts
    bool idleReported_ = false;
    quint64 serial_ = 0;   // tells a report which queue it belongs to
    QHash<int, int> emptyRetries_;
};
