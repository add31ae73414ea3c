#pragma once

#include <QString>

// What the view builders drive on the main window: the tile grid, its loading bar, the list caption,
// the next-batch ("换一批") and pick-for-me ("帮我选") tiles and the picture downloader. The main window
// implements it; tests implement it with a recorder. Calls arrive on the UI thread, in the order the
// builders make them.
class GridView {
public:
    virtual ~GridView() = default;

    // Loads or reuses the tile in slot AppState::tileIndex, places it in the grid, gives it the game
    // (or category/tag) and advances tileIndex. Missing pictures join AppState::pictures.
    virtual void addGameTile(const QString& name, const QString& address, const QString& picture, qint32 id) = 0;
    // Moves every existing tile from `firstSlot` on out of the visible area (tiles are kept for reuse).
    virtual void parkTiles(int firstSlot) = 0;
    virtual void setGridVisible(bool visible) = 0; // the content area with the tiles
    virtual void setLoadingVisible(bool visible) = 0; // the loading bar
    virtual void setLoadingMax(int max) = 0;
    virtual void setLoadingValue(int value) = 0;
    virtual int loadingValue() const = 0;
    virtual void setListCaption(const QString& caption) = 0; // breadcrumb and count
    virtual void setNextBatchVisible(bool visible) = 0;
    virtual void setPickForMeVisible(bool visible) = 0;
    // The picture downloader: stop what is running, or fetch `url` into `folder`.
    virtual void cancelPictureDownload() = 0;
    virtual void startPictureDownload(const QString& url, const QString& folder) = 0;
};
