#include "net/PictureFetcher.h"

#include "net/Downloader.h"
#include "net/PictureCacheFolder.h"
#include "net/PictureCacheName.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>

PictureFetcher::PictureFetcher(QString cacheRoot, QObject* parent)
    : QObject(parent), cacheRoot_(std::move(cacheRoot)), cache_(std::make_unique<PictureCacheFolder>()) {}

PictureFetcher::~PictureFetcher() = default;

bool PictureFetcher::isWebAddress(const QString& picture) {
    return picture.contains(QLatin1String("http://")) || picture.contains(QLatin1String("https://"));
}

bool PictureFetcher::isFetchable(const QString& url) {
    return pictureCacheName(url).has_value();
}

QString PictureFetcher::cachedFile(const QString& url) {
    const std::optional<QString> name = pictureCacheName(url);
    return name ? cache_->find(cacheRoot_, *name) : QString();
}

int PictureFetcher::cacheListings() const {
    return cache_->listings();
}

QString PictureFetcher::cacheFolder() const {
    return AppFolder::resolve(cacheRoot_, QStringLiteral("Resources/img/"));
}

bool PictureFetcher::downloading() const {
    for (const Lane& lane : lanes_) {
        if (lane.downloader && lane.downloader->busy()) {
            return true;
        }
    }
    return false;
}

void PictureFetcher::makeLanes() {
    if (network_) {
        return;
    }
    // One manager for all lanes: it keeps each host's connections open between pictures. Made at
    // the first page with pictures to fetch, so a box that shows only its home view never makes it.
    network_ = new QNetworkAccessManager(this);
    for (Lane& lane : lanes_) {
        lane.downloader = new Downloader(this);
        lane.downloader->setNetworkAccessManager(network_);
        Lane* const self = &lane;
        connect(lane.downloader, &Downloader::finished, this,
                [this, self](const DownloadResult& result) { onFinished(*self, result); });
    }
}

void PictureFetcher::fetch(std::vector<Request> requests) {
    stop();
    if (requests.size() > size_t(kCapacity)) {
        // The tiles past the capacity keep their placeholder.
        requests.resize(size_t(kCapacity));
    }
    queue_ = std::move(requests);
    if (queue_.empty()) {
        emit idle();
        return;
    }
    makeLanes();
    const quint64 serial = serial_;
    for (Lane& lane : lanes_) {
        if (serial != serial_) {
            return; // a failure to start reported to someone who fetched anew
        }
        takeNext(lane);
    }
}

void PictureFetcher::stop() {
    ++serial_;
    queue_.clear();
    next_ = 0;
    ended_ = false;
    idleReported_ = false;
    emptyRetries_.clear();
    for (Lane& lane : lanes_) {
        lane.position = -1;
        lane.returnTo = -1;
        if (lane.downloader) {
            // Cancelling reports Cancelled at once, which onFinished ignores.
            lane.downloader->cancel();
        }
    }
}

void PictureFetcher::takeNext(Lane& lane) {
    if (ended_ || next_ >= queue_.size()) {
        lane.position = -1;
        lane.returnTo = -1;
        reportIdleWhenDone();
        return;
    }
    lane.position = int(next_);
    lane.returnTo = int(next_);
    ++next_;
    start(lane);
}

void PictureFetcher::start(Lane& lane) {
    // The cache may lie in a user folder not made yet.
    const QString folder = cacheFolder();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
    }
    if (!lane.downloader->start(queue_[size_t(lane.position)].url, folder)) {
        DownloadResult refused;
        refused.status = DownloadResult::Status::RefusedAddress;
        refused.message = QStringLiteral("the picture download did not start");
        fail(lane, refused);
    }
}

void PictureFetcher::onFinished(Lane& lane, const DownloadResult& result) {
    if (lane.position < 0 || result.status == DownloadResult::Status::Cancelled) {
        return;
    }
    if (result.ok()) {
        if (result.bytes <= 0 || !QFileInfo(result.file).isFile()) {
            DownloadResult unsaved = result;
            unsaved.status = DownloadResult::Status::WriteError;
            unsaved.message = QStringLiteral("the picture was not saved");
            fail(lane, unsaved);
            return;
        }
        const quint64 serial = serial_;
        emit pictureReady(queue_[size_t(lane.position)].slot, result.file);
        if (serial != serial_) {
            return; // whoever drew it asked for another page meanwhile
        }
        if (!ended_ && lane.position < lane.returnTo) {
            ++lane.position; // back towards the entry that was answered empty
            start(lane);
        } else {
            takeNext(lane);
        }
        return;
    }
    if (result.status == DownloadResult::Status::Empty && lane.position >= 1 && !ended_) {
        int& retries = emptyRetries_[lane.position];
        if (retries < kMaxEmptyRetries) {
            ++retries;
            // Loading the entry before the empty one again brings the lane back to it afterwards.
            --lane.position;
            start(lane);
            return;
        }
    }
    fail(lane, result);
}

void PictureFetcher::fail(Lane& lane, const DownloadResult& result) {
    const int slot = queue_[size_t(lane.position)].slot;
    lane.position = -1;
    lane.returnTo = -1;
    if (ended_) {
        reportIdleWhenDone(); // the queue already ended; the failure that ended it was reported
        return;
    }
    ended_ = true;
    const quint64 serial = serial_;
    emit pictureFailed(slot, result);
    if (serial == serial_) {
        reportIdleWhenDone();
    }
}

// Once per queue, when no lane has anything left to report: a lane still running after a failure
// draws its picture first.
void PictureFetcher::reportIdleWhenDone() {
    if (idleReported_ || queue_.empty()) {
        return;
    }
    for (const Lane& lane : lanes_) {
        if (lane.position >= 0) {
            return;
        }
    }
    idleReported_ = true;
    emit idle();
}
