#pragma once

#include "net/DownloadResult.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class Downloader;
class PictureCacheFolder;

// Fetches the missing tile pictures of the page on show into the picture cache, one download at a
// time in queue order, and reports each per tile slot. It owns its queue: fetch() replaces it, so a
// new page never sees the pictures of the one before.
//
// Pace and retries: a picture reaches pictureReady kStep after its download ended, and only then does
// the next download start. A picture answered empty makes the fetcher load the entry before it again,
// so it comes back to the empty one a step later; that happens at most kMaxEmptyRetries times per
// entry, and an empty first entry is not retried. Any other failure ends the queue with
// pictureFailed; the tiles left keep their placeholder.
class PictureFetcher final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCapacity = 51;
    static constexpr int kMaxEmptyRetries = 3;
    static constexpr std::chrono::milliseconds kStep{100};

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

    // Replaces the queue with the first kCapacity of `requests` and starts the first; an empty list
    // stops what runs.
    void fetch(std::vector<Request> requests);
    void stop();

    bool downloading() const;
    bool stepPending() const { return stepTimer_.isActive(); }
    QString cacheFolder() const;
    Downloader& downloader() { return *downloader_; }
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
    void start(int position);
    void onFinished(const DownloadResult& result);
    void onStep();
    void fail(DownloadResult result);

    QString cacheRoot_;
    Downloader* downloader_ = nullptr; // child
    std::unique_ptr<PictureCacheFolder> cache_;
    std::vector<Request> queue_;
    int position_ = -1;
    QString lastFile_;
    QHash<int, int> emptyRetries_;
    QTimer stepTimer_;
};
