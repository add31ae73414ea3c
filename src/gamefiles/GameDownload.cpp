/*
 * Checks and fetches every file one game needs, then moves the fetched files into the game's
 * folder, driven by callbacks on the event loop. start() builds items_ and hashes the kept copies
 * on a worker. onKeptChecked() chooses what to fetch, fetchNext() and onFetched() download each
 * file into a staging folder, onFetchedChecked() hashes it and moves on, and putInPlace() renames
 * everything. serial_ ties each deferred callback to its run: end() and start() bump it, so
 * reports arriving afterwards are dropped.
 */
#include "gamefiles/GameDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// An SWF file begins with "FWS" (plain), "CWS" (zlib) or "ZWS" (LZMA). A server's error page or any
// other answer served with status 200 does not, and must never be kept as the game.
bool looksLikeSwf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(3);
    return head == "FWS" || head == "CWS" || head == "ZWS";
}

} // namespace

GameDownload::GameDownload(QObject* parent, std::chrono::milliseconds stallLimit)
    : QObject(parent), stallLimit_(stallLimit), downloader_(new Downloader(this, stallLimit)) {
    qRegisterMetaType<GameDownloadResult>();
    connect(downloader_, &Downloader::progressed, this, [this](qint64 read, qint64 total) {
        // Progress from the downloader counts only while a file of this run is being fetched.
        if (!fetching_ || next_ >= toFetch_.size()) {
            return;
        }
        Item& item = items_[toFetch_[next_]];
        // Only a file the catalog records no size for takes the server's announced total, so
        // totalBytes() grows once such a download reports it.
        if (!item.expected) {
            item.size = total;
        }
        emit progressed(doneBytes_ + read, totalBytes());
    });
    connect(downloader_, &Downloader::finished, this, &GameDownload::onFetched);
}

GameDownload::~GameDownload() {
    // Tells a running hashing loop to stop at its next file, so the waits below end early.
    if (stop_) {
        stop_->store(true);
    }
    // A worker still hashing must end before the thread object goes with this job.
    for (QThread* worker : findChildren<QThread*>()) {
        worker->wait();
    }
}

bool GameDownload::start(const CurrentGame& game, const QString& dataPath) {
    if (busy_ || game.address.isEmpty()) {
        return false;
    }
    busy_ = true;
    fetching_ = false;
    ++serial_;
    items_.clear();
    toFetch_.clear();
    next_ = 0;
    doneBytes_ = 0;
    filesFetched_ = 0;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    folder_ = GameLaunch::gameFolder(dataPath, game.idText);
    movieFile_ = GameLaunch::swfPath(dataPath, game);
    // The movie is items_[0], so it is checked first and, when missing, heads toFetch_.
    items_.push_back({game.address, movieFile_, game.file, true});
    for (const GameExtraFile& extra : game.extraFiles) {
        const QString target = GameLaunch::extraFilePath(dataPath, game, extra.path);
        // A refused extra ends the run through finishLater(), so start() still returns true and
        // finished() arrives from the event loop.
        if (GameFileCheck::extraPathRefusal(extra.path) || target == movieFile_) {
            finishLater(
                GameDownloadResult::Status::WriteError,
                QStringLiteral("the extra file \"%1\" cannot be kept beside the game").arg(extra.path));
            return true;
        }
        items_.push_back(
            {GameLaunch::extraFileAddress(game.address, extra.path), target, extra.expected, false});
    }
    QDir().mkpath(folder_);
    // What is kept is checked before anything is fetched: hashing a large game takes a while.
    auto verdicts = std::make_shared<std::vector<GameFileCheck::Verdict>>();
    // The worker gets its own copy of paths and expectations and never touches items_.
    std::vector<std::pair<QString, std::optional<GameFileCheck::Expected>>> kept;
    for (const Item& item : items_) {
        kept.emplace_back(item.target, item.expected);
    }
    runOffThread(
        [kept, verdicts, stop = stop_] {
            for (const auto& [path, expected] : kept) {
                // The stop flag is read between files, so a cancel or destruction ends the loop
                // after the current hash.
                if (stop->load()) {
                    return;
                }
                verdicts->push_back(GameFileCheck::verify(path, expected));
            }
        },
        [this, verdicts] { onKeptChecked(*verdicts); });
    return true;
}

void GameDownload::runOffThread(std::function<void()> work, std::function<void()> then) {
    QThread* worker = QThread::create(std::move(work));
    worker->setParent(this);
    worker_ = worker;
    const quint64 serial = serial_;
    // QThread::finished is emitted on the worker, so this lambda is queued to the job's thread.
    // then() runs only if the run that started the worker is still current.
    connect(worker, &QThread::finished, this, [this, worker, serial, then = std::move(then)] {
        worker->deleteLater();
        if (busy_ && serial == serial_) {
            then();
        }
    });
    worker->start();
}

void GameDownload::onKeptChecked(const std::vector<GameFileCheck::Verdict>& verdicts) {
    // The movie first: a game whose main file cannot be had fails before its extras are fetched.
    for (size_t i = 0; i < items_.size() && i < verdicts.size(); ++i) {
        const GameFileCheck::Verdict v = verdicts[i];
        if (GameFileCheck::playable(v)) {
            continue;
        }
        if (v == GameFileCheck::Verdict::WrongSize || v == GameFileCheck::Verdict::WrongHash) {
            // A kept copy that no longer matches never plays again: the game is not whole until the
            // right one is fetched.
            QFile::remove(items_[i].target);
        }
        // toFetch_ keeps items_ order, so a missing movie is fetched before any extra.
        toFetch_.push_back(i);
    }
    if (toFetch_.empty()) {
        end(GameDownloadResult::Status::Ok, QString());
        return;
    }
    for (const size_t i : toFetch_) {
        // A file without a recorded size counts 0 until its server announces one.
        items_[i].size = items_[i].expected ? items_[i].expected->size : 0;
    }
    staging_ = std::make_unique<QTemporaryDir>(folder_ + QStringLiteral(".fetch-XXXXXX"));
    if (!staging_->isValid()) {
        end(GameDownloadResult::Status::WriteError,
            QStringLiteral("cannot make a folder in %1: %2").arg(folder_, staging_->errorString()));
        return;
    }
    fetching_ = true;
    const quint64 serial = serial_;
    emit fetchStarted(totalBytes());
    // A watcher may call cancel() from fetchStarted(); the serial check keeps fetching from
    // beginning after such an end.
    if (busy_ && serial == serial_) {
        fetchNext();
    }
}

void GameDownload::fetchNext() {
    if (next_ >= toFetch_.size()) {
        putInPlace();
        return;
    }
    const Item& item = items_[toFetch_[next_]];
    // Each file gets its own subfolder named by its position in toFetch_ (0, 1, …), so two
    // downloads with the same name cannot meet.
    const QString folder = staging_->filePath(QString::number(next_));
    QDir().mkpath(folder);
    if (!downloader_->start(item.address, folder)) {
        end(GameDownloadResult::Status::DownloadFailed,
            QStringLiteral("the download of %1 could not start").arg(item.address), item.address);
    }
}

void GameDownload::onFetched(const DownloadResult& result) {
    // end() cancels the downloader itself. Its Cancelled report, and any report after the run
    // ended, is ignored so finished() is emitted once.
    if (!busy_ || !fetching_ || result.status == DownloadResult::Status::Cancelled) {
        return;
    }
    const Item& item = items_[toFetch_[next_]];
    if (!result.ok()) {
        end(GameDownloadResult::Status::DownloadFailed, result.message, item.address);
        return;
    }
    auto verdict = std::make_shared<GameFileCheck::Verdict>(GameFileCheck::Verdict::Missing);
    // The verdict lives in a shared pointer so the worker and the later callback both reach it
    // after this frame returns.
    runOffThread([file = result.file, expected = item.expected,
                  verdict] { *verdict = GameFileCheck::verify(file, expected); },
                 [this, file = result.file, verdict] { onFetchedChecked(file, *verdict); });
}

void GameDownload::onFetchedChecked(const QString& file, GameFileCheck::Verdict verdict) {
    Item& item = items_[toFetch_[next_]];
    if (!GameFileCheck::playable(verdict)) {
        end(GameDownloadResult::Status::Mismatch,
            QStringLiteral("%1 differs from the catalog's size and SHA-256").arg(item.address), item.address);
        return;
    }
    // Only the movie must look like SWF; an extra file may hold anything.
    if (item.movie && !looksLikeSwf(file)) {
        end(GameDownloadResult::Status::NotSwf, QStringLiteral("the server's answer is no SWF file"),
            item.address);
        return;
    }
    item.fetched = file;
    // The size on disk replaces the recorded or announced one, so doneBytes_ counts what was
    // actually fetched.
    item.size = QFileInfo(file).size();
    doneBytes_ += item.size;
    ++filesFetched_;
    ++next_;
    // The next download starts here; after the last one, fetchNext() moves on to putInPlace().
    fetchNext();
}

void GameDownload::putInPlace() {
    // The extra files first, the movie last: its presence says the game is whole.
    std::vector<size_t> order;
    for (const size_t i : toFetch_) {
        if (!items_[i].movie) {
            order.push_back(i);
        }
    }
    for (const size_t i : toFetch_) {
        if (items_[i].movie) {
            order.push_back(i);
        }
    }
    for (const size_t i : order) {
        const Item& item = items_[i];
        QDir().mkpath(QFileInfo(item.target).absolutePath());
        // rename(2) replaces an older file in one step: the folder never holds a part of a file.
        if (std::rename(QFile::encodeName(item.fetched).constData(),
                        QFile::encodeName(item.target).constData()) != 0) {
            // A failed rename ends the run; files renamed earlier in this loop stay in place.
            end(GameDownloadResult::Status::WriteError,
                QStringLiteral("cannot save %1: %2")
                    .arg(item.target, QString::fromLocal8Bit(std::strerror(errno))),
                item.address);
            return;
        }
    }
    end(GameDownloadResult::Status::Ok, QString());
}

qint64 GameDownload::totalBytes() const {
    qint64 total = 0;
    for (const size_t i : toFetch_) {
        // Unknown sizes add nothing: items of 1200, 0 and -1 bytes total 1200.
        total += qMax<qint64>(items_[i].size, 0);
    }
    return total;
}

qint64 GameDownload::bytesRead() const {
    return doneBytes_ + (downloader_ && downloader_->busy() ? downloader_->bytesRead() : 0);
}

void GameDownload::cancel() {
    if (!busy_) {
        return;
    }
    end(GameDownloadResult::Status::Cancelled, QStringLiteral("Cancelled"));
}

void GameDownload::finishLater(GameDownloadResult::Status status, const QString& message,
                               const QString& address) {
    const quint64 serial = serial_;
    // A zero timer runs the lambda once control returns to the event loop. If the run ended or
    // restarted meanwhile, the serial differs and the report is dropped.
    QTimer::singleShot(0, this, [this, serial, status, message, address] {
        if (busy_ && serial_ == serial) {
            end(status, message, address);
        }
    });
}

void GameDownload::end(GameDownloadResult::Status status, const QString& message, const QString& address) {
    ++serial_; // late reports of this run are ignored
    busy_ = false;
    fetching_ = false;
    if (stop_) {
        stop_->store(true);
    }
    if (downloader_ && downloader_->busy()) {
        downloader_->cancel();
    }
    // Whatever was fetched and not put in place goes with the hidden folder.
    staging_.reset();
    GameDownloadResult result;
    result.status = status;
    result.message = message;
    result.failedAddress = address;
    // Bytes and files count what this run fetched and checked, whether or not it was put in place.
    result.bytesFetched = doneBytes_;
    result.filesFetched = filesFetched_;
    emit finished(result);
}
