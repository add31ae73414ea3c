#include "net/PictureFetcher.h"

#include "net/Downloader.h"
#include "net/PictureCacheFolder.h"
#include "net/PictureCacheName.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

PictureFetcher::PictureFetcher(QString cacheRoot, QObject* parent)
    : QObject(parent), cacheRoot_(std::move(cacheRoot)), downloader_(new Downloader(this)),
      cache_(std::make_unique<PictureCacheFolder>()) {
    stepTimer_.setSingleShot(true);
    stepTimer_.setInterval(kStep);
    connect(&stepTimer_, &QTimer::timeout, this, &PictureFetcher::onStep);
    connect(downloader_, &Downloader::finished, this, &PictureFetcher::onFinished);
}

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
    return downloader_->busy();
}

void PictureFetcher::fetch(std::vector<Request> requests) {
    stop();
    if (requests.size() > size_t(kCapacity)) {
        // The tiles past the capacity keep their placeholder.
        requests.resize(size_t(kCapacity));
    }
    queue_ = std::move(requests);
    if (!queue_.empty()) {
        start(0);
    } else {
        emit idle();
    }
}

void PictureFetcher::stop() {
    stepTimer_.stop();
    queue_.clear();
    position_ = -1;
    emptyRetries_.clear();
    // Cancelling reports Cancelled at once, which onFinished ignores.
    downloader_->cancel();
}

void PictureFetcher::start(int position) {
    if (position < 0 || size_t(position) >= queue_.size()) {
        return;
    }
    position_ = position;
    // The cache may lie in a user folder not made yet.
    const QString folder = cacheFolder();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
    }
    if (!downloader_->start(queue_[size_t(position)].url, folder)) {
        DownloadResult refused;
        refused.status = DownloadResult::Status::RefusedAddress;
        refused.message = QStringLiteral("the picture download did not start");
        fail(refused);
    }
}

void PictureFetcher::onFinished(const DownloadResult& result) {
    if (position_ < 0 || result.status == DownloadResult::Status::Cancelled) {
        return;
    }
    if (result.ok()) {
        if (result.bytes > 0 && QFileInfo(result.file).isFile()) {
            lastFile_ = result.file;
            stepTimer_.start();
        } else {
            DownloadResult unsaved = result;
            unsaved.status = DownloadResult::Status::WriteError;
            unsaved.message = QStringLiteral("the picture was not saved");
            fail(unsaved);
        }
        return;
    }
    if (result.status == DownloadResult::Status::Empty && position_ >= 1) {
        int& retries = emptyRetries_[position_];
        if (retries < kMaxEmptyRetries) {
            ++retries;
            // Loading the entry before the empty one again brings the queue back to it a step later.
            start(position_ - 1);
            return;
        }
    }
    fail(result);
}

void PictureFetcher::onStep() {
    if (position_ < 0 || size_t(position_) >= queue_.size()) {
        return;
    }
    emit pictureReady(queue_[size_t(position_)].slot, lastFile_);
    if (size_t(position_) + 1 < queue_.size()) {
        start(position_ + 1);
    } else {
        position_ = -1;
        emit idle();
    }
}

void PictureFetcher::fail(DownloadResult result) {
    const int slot = position_ >= 0 && size_t(position_) < queue_.size() ? queue_[size_t(position_)].slot : -1;
    position_ = -1;
    emit pictureFailed(slot, result);
    emit idle();
}
