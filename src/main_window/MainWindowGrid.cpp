// The main window's grid: rendering a page into the tiles, and the pictures that arrive for them.
#include "main_window/MainWindow.h"

#include "catalog/Page.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "controls/ProgressBar.h"
#include "drawing/TileResources.h"
#include "drawing/GridGeometry.h"
#include "net/PictureFetcher.h"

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
    if (!ctx_.tiles.captionFontFamily.isEmpty()) {
        font.setFamily(ctx_.tiles.captionFontFamily);
    }
    font.setPixelSize(12);
    return QFontMetrics(font).elidedText(name, Qt::ElideRight, kCaptionWidth);
}

void MainWindow::renderTiles(const Page& page) {
    // Hidden while the tiles move, so the grid is drawn once with all of them.
    panelBackground_->setVisible(false);
    const GridGeometry geometry(panelBackground_->size(), GridGeometry::kPageSize);
    const auto layout = page.homeLayout ? GridGeometry::Layout::Home : GridGeometry::Layout::Grid;
    std::vector<PictureFetcher::Request> missing;
    for (size_t n = 0; n < page.entries.size(); ++n) {
        const PageEntry& entry = page.entries[n];
        if (n >= tiles_.size()) {
            tiles_.resize(n + 1, nullptr);
        }
        GameTile*& tile = tiles_[n];
        if (!tile) {
            tile = newTile(panelBackground_, QSize(kTileSize, kTileSize));
            wireTile(tile, int(n));
        }
        tile->resize(kTileSize, kTileSize);
        tile->move(geometry.tilePosition(int(n), layout));

        GameTile::Content content;
        content.caption = captionForTile(entry.name);
        content.link = entry.link();
        content.largePicture = page.homeLayout;
        content.dimmed = !playsNow(entry);
        if (PictureFetcher::isWebAddress(entry.picture)) {
            // A picture on the web shows from the cache, or the placeholder shows until it arrives.
            content.picture = fetcher_->cachedFile(entry.picture);
            content.iconFromLink = false;
            if (content.picture.isEmpty() && PictureFetcher::isFetchable(entry.picture)) {
                missing.push_back({int(n), entry.picture});
            }
        } else {
            content.picture = entry.picture;
        }
        tile->setContent(content);
        tile->setId(entry.id);
        tile->show();
    }
    // Tiles past the page are kept for reuse, out of sight.
    for (size_t i = page.entries.size(); i < tiles_.size(); ++i) {
        if (tiles_[i]) {
            tiles_[i]->move(geometry.parkedPosition(tiles_[i]->pos()));
        }
    }
    lastSlot_ = int(page.entries.size()) - 1;
    fetcher_->fetch(std::move(missing));
    panelBackground_->setVisible(true);
}

void MainWindow::onPictureReady(int slot, const QString& file) {
    // The tile repaints its own square; pictures of a page arrive several at once, and a repaint of
    // the whole window for each would redraw every tile and the frame as often.
    if (GameTile* tile = tileAt(slot)) {
        tile->setPicture(file);
    }
}

bool MainWindow::picturesDownloading() const {
    return fetcher_->downloading();
}

void MainWindow::setListCaption(const QString& caption) {
    listCaptionText_ = caption;
    fitListCaption();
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
