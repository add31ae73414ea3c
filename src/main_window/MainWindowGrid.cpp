// The main window as the grid the view builders fill, and the picture chain's hands on the tiles.
#include "main_window/MainWindow.h"

#include "app/AppState.h"
#include "controls/Downloader.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "controls/ProgressBar.h"
#include "main_window/GridGeometry.h"
#include "main_window/PictureChain.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int kTileSize = GridGeometry::kTileSize;
// Captions are laid out in 86.6 pixels of the tile's caption strip.
constexpr int kCaptionWidth = 86;

} // namespace

QString MainWindow::captionForTile(const QString& name) const {
    QFont font;
    if (!state_.captionFontFamily.isEmpty()) {
        font.setFamily(state_.captionFontFamily);
    }
    font.setPixelSize(12);
    return QFontMetrics(font).elidedText(name, Qt::ElideRight, kCaptionWidth);
}

void MainWindow::addGameTile(const QString& name, const QString& address, const QString& picture, qint32 id) {
    const int n = state_.tileIndex;
    if (n < 0) {
        return;
    }
    state_.iconState = state_.homeView;
    if (size_t(n) >= tiles_.size()) {
        tiles_.resize(size_t(n) + 1, nullptr);
    }
    GameTile*& tile = tiles_[size_t(n)];
    if (!tile) {
        tile = newTile(panelBackground_, QSize(kTileSize, kTileSize));
        wireTile(tile, n);
    }
    tile->resize(kTileSize, kTileSize);
    tile->setItemIndex(n);
    const GridGeometry geometry(panelBackground_->size(), state_.pageSize);
    tile->move(
        geometry.tilePosition(n, state_.homeView ? GridGeometry::Layout::Home : GridGeometry::Layout::Grid));
    tile->setPath(captionForTile(name), address, picture);
    tile->setId(id);
    tile->show();
    ++state_.tileIndex;
}

void MainWindow::parkTiles(int firstSlot) {
    const GridGeometry geometry(panelBackground_->size(), state_.pageSize);
    for (size_t i = size_t(std::max(firstSlot, 0)); i < tiles_.size(); ++i) {
        if (tiles_[i]) {
            tiles_[i]->move(geometry.parkedPosition(tiles_[i]->pos()));
        }
    }
}

void MainWindow::setGridVisible(bool visible) {
    panelBackground_->setVisible(visible);
}

void MainWindow::setLoadingVisible(bool visible) {
    loadingBar_->setVisible(visible);
    if (visible) {
        loadingBar_->raise();
    }
}

void MainWindow::setLoadingMax(int max) {
    loadingBar_->setMax(max);
}

void MainWindow::setLoadingValue(int value) {
    loadingBar_->setValue(value);
}

int MainWindow::loadingValue() const {
    return loadingBar_->value();
}

void MainWindow::setListCaption(const QString& caption) {
    listCaptionText_ = caption;
    fitListCaption();
}

void MainWindow::setNextBatchVisible(bool visible) {
    nextBatchButton_->setVisible(visible);
}

void MainWindow::setPickForMeVisible(bool visible) {
    pickForMeButton_->setVisible(visible);
}

void MainWindow::cancelPictureDownload() {
    chain_->viewBuildStarting();
}

void MainWindow::startPictureDownload(const QString& url, const QString& folder) {
    chain_->chainStarted();
    beginDownload(url, folder);
}

bool MainWindow::beginDownload(const QString& url, const QString& folder) {
    pictureDownloader_->setFileURL(url);
    pictureDownloader_->setSaveFilePath(folder);
    return pictureDownloader_->beginDownload();
}

void MainWindow::cancelDownload() {
    pictureDownloader_->cancelDownload();
}

void MainWindow::setStepTimerEnabled(bool enabled) {
    if (enabled) {
        pictureStepTimer_.start();
    } else {
        pictureStepTimer_.stop();
    }
}

void MainWindow::showTilePicture(int tile, const QString& url) {
    GameTile* t = tileAt(tile);
    if (!t) {
        return;
    }
    // The picture is in the cache now; should it still be missing, the tile must not queue it into
    // the running chain.
    const PictureQueue queue = state_.pictures;
    t->setPath(t->caption(), t->path(), url);
    state_.pictures = queue;
    update();
}

GameTile* MainWindow::tileAt(int index) const {
    if (index < 0 || size_t(index) >= tiles_.size()) {
        return nullptr;
    }
    return tiles_[size_t(index)];
}

QWidget* MainWindow::contentArea() const {
    return panelBackground_;
}
