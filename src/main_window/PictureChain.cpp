#include "main_window/PictureChain.h"

#include "app/AppState.h"
#include "main_window/PictureChainHost.h"
#include "platform/AppFolder.h"

#include <QFileInfo>

PictureChain::PictureChain(AppState& state, PictureChainHost& host) : state_(state), host_(host) {}

QString PictureChain::CacheFolder() const {
    return AppFolder::Resolve(state_.AppPath, QStringLiteral("Resources/img/"));
}

void PictureChain::ViewBuildStarting() {
    host_.SetStepTimerEnabled(false);
    host_.CancelDownload();
    emptyRetries_.clear();
}

void PictureChain::ChainStarted() {
    emptyRetries_.clear();
}

void PictureChain::Down_DLComplete(qint32 bytes, const QString& savedFile) {
    if (bytes == 0 || savedFile.isEmpty() || !QFileInfo(savedFile).isFile()) {
        return;
    }
    if (!state_.Pictures.Hold) {
        host_.SetStepTimerEnabled(true);
    }
}

void PictureChain::Down_DLError(qint32, const QString& description) {
    PictureQueue& q = state_.Pictures;
    if (q.Hold || description != kZeroBytes || q.Pos < 1) {
        return;
    }
    int& retries = emptyRetries_[q.Pos];
    if (retries >= kMaxEmptyRetries) {
        return;
    }
    ++retries;
    // Fetching the entry before the failed one again brings the chain back to it after one step.
    StartEntry(q.Pos - 1);
}

void PictureChain::Timer2_Timer() {
    host_.SetStepTimerEnabled(false);
    PictureQueue& q = state_.Pictures;
    if (q.Hold || q.Pos < 0 || q.Pos >= q.Urls.size()) {
        return;
    }
    if (q.Pos < q.Tiles.size()) {
        host_.ShowTilePicture(q.Tiles.at(q.Pos), q.Urls.at(q.Pos));
    }
    if (q.Pos >= q.Last) {
        return;
    }
    StartEntry(q.Pos + 1);
}

void PictureChain::StartEntry(int pos) {
    PictureQueue& q = state_.Pictures;
    if (pos < 0 || pos >= q.Urls.size()) {
        return;
    }
    q.Pos = pos;
    host_.BeginDownload(q.Urls.at(pos), CacheFolder());
}
