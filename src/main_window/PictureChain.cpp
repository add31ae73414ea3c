/*
 * Steps through AppState::pictures. Each finished download arms the step timer, and each tick
 * shows the current entry's picture and starts the next entry, until the position reaches q.last.
 * An entry answered empty restarts the entry before it, and retries are counted per position in
 * emptyRetries_. viewBuildStarting and chainStarted reset these counts for a new view.
 */
#include "main_window/PictureChain.h"

#include "app/AppState.h"
#include "main_window/PictureChainHost.h"
#include "net/DownloadResult.h"
#include "platform/AppFolder.h"

#include <QFileInfo>

PictureChain::PictureChain(AppState& state, PictureChainHost& host) : state_(state), host_(host) {}

QString PictureChain::cacheFolder() const {
    return AppFolder::resolve(state_.cachePath(), QStringLiteral("Resources/img/"));
}

void PictureChain::viewBuildStarting() {
    host_.setStepTimerEnabled(false);
    host_.cancelDownload();
    emptyRetries_.clear();
}

void PictureChain::chainStarted() {
    emptyRetries_.clear();
}

void PictureChain::onPictureDownloadFinished(const DownloadResult& result) {
    if (result.ok()) {
        // A download whose file is missing, or a held queue, leaves the timer off, so the chain
        // stops there.
        if (QFileInfo(result.file).isFile() && !state_.pictures.held) {
            host_.setStepTimerEnabled(true);
        }
        return;
    }
    PictureQueue& q = state_.pictures;
    // Only empty answers are retried; entry 0 has no earlier entry, so it is never retried.
    if (q.held || result.status != DownloadResult::Status::Empty || q.position < 1) {
        return;
    }
    // For example, an empty answer at position 5 restarts entry 4. Its tick shows tile 4 again and
    // starts 5, using one of the three retries of position 5.
    int& retries = emptyRetries_[q.position];
    if (retries >= kMaxEmptyRetries) {
        return;
    }
    ++retries;
    // Fetching the entry before the failed one again brings the chain back to it after one step.
    startEntry(q.position - 1);
}

void PictureChain::onPictureStepTimer() {
    // Turned off first, so one finished download gives exactly one step.
    host_.setStepTimerEnabled(false);
    PictureQueue& q = state_.pictures;
    if (q.held || q.position < 0 || q.position >= q.urls.size()) {
        return;
    }
    if (q.position < q.tiles.size()) {
        host_.showTilePicture(q.tiles.at(q.position), q.urls.at(q.position));
    }
    if (q.position >= q.last) {
        return;
    }
    startEntry(q.position + 1);
}

void PictureChain::startEntry(int pos) {
    PictureQueue& q = state_.pictures;
    if (pos < 0 || pos >= q.urls.size()) {
        return;
    }
    // The position is set before the download starts, so the finish handler knows which entry
    // answered.
    q.position = pos;
    host_.beginDownload(q.urls.at(pos), cacheFolder());
}
