/*
 * Grid double that records what builders do instead of drawing. A tile lands in the slot named by
 * the shared AppState's tileIndex. A remote picture whose file is not yet cached is appended to
 * the state's picture queue. The public fields hold the last values the builders set, and calls
 * logs add, park, cancel and download in order so tests can check sequencing.
 */
#pragma once

#include "app/AppState.h"
#include "catalog/GridView.h"

#include <QFileInfo>

#include <functional>

#include <vector>

// A grid that remembers what the builders asked of it. Adding a tile queues its picture the way the
// tile control does: an "http://" address whose file is not yet in Resources/img/.
class RecordingGrid final : public GridView {
  public:
    // One slot as last loaded; parked marks a slot moved out of the visible area by parkTiles.
    struct Tile {
        QString name;
        QString link;
        QString picture;
        qint32 id = 0;
        bool parked = false;
    };

    // Shares the builders' AppState, so slot numbers and the picture queue are read and written
    // where the builders see them.
    explicit RecordingGrid(AppState& state) : state_(state) {}

    void addGameTile(const QString& name, const QString& address, const QString& picture,
                     qint32 id) override {
        // The slot comes from the shared tileIndex, so after a builder resets it earlier slots are
        // overwritten; the vector only ever grows.
        const int slot = state_.tileIndex;
        if (slot >= int(tiles.size())) {
            tiles.resize(size_t(slot) + 1);
        }
        tiles[size_t(slot)] = {name, address, picture, id, false};
        // Queues only remote pictures whose file name, the text after the last slash, is missing
        // from Resources/img/: position counts them, urls holds them and tiles the slot each
        // belongs to.
        if (picture.contains(QStringLiteral("http://"))) {
            const QString file = picture.mid(picture.lastIndexOf(QLatin1Char('/')) + 1);
            if (!QFileInfo::exists(state_.appPath + QStringLiteral("Resources/img/") + file)) {
                state_.pictures.position += 1;
                state_.pictures.urls.append(picture);
                state_.pictures.tiles.append(qint16(slot));
            }
        }
        // Once false it stays false: it remains true only while every add so far happened with the
        // queue held and the grid hidden.
        addedWhileHidden = addedWhileHidden && state_.pictures.held && !gridVisible;
        calls.push_back(QStringLiteral("add"));
        // Advanced after the add, so the next tile lands in the following slot.
        ++state_.tileIndex;
    }
    void parkTiles(int firstSlot) override {
        // A negative firstSlot parks from slot 0; parked tiles keep their data and visibleIds
        // skips them.
        for (size_t i = size_t(std::max(firstSlot, 0)); i < tiles.size(); ++i) {
            tiles[i].parked = true;
        }
        calls.push_back(QStringLiteral("park %1").arg(firstSlot));
    }
    void setGridVisible(bool visible) override { gridVisible = visible; }
    void setLoadingVisible(bool visible) override { loadingVisible = visible; }
    void setLoadingMax(int max) override { loadingMax = max; }
    void setLoadingValue(int value) override { loadingValue_ = value; }
    int loadingValue() const override { return loadingValue_; }
    void setListCaption(const QString& text) override { caption = text; }
    void setNextBatchVisible(bool visible) override { nextBatch = visible; }
    void setPickForMeVisible(bool visible) override { pickForMe = visible; }
    void cancelPictureDownload() override { calls.push_back(QStringLiteral("cancel")); }
    void startPictureDownload(const QString& url, const QString& folder) override {
        downloads.push_back({url, folder});
        calls.push_back(QStringLiteral("download"));
    }

    // IDs of the tiles in the visible area, in slot order.
    std::vector<qint32> visibleIds() const {
        std::vector<qint32> ids;
        for (const Tile& t : tiles) {
            if (!t.parked) {
                ids.push_back(t.id);
            }
        }
        return ids;
    }

    std::vector<Tile> tiles; // every slot ever loaded
    // Ordered log of add, park, cancel and download for checking call order.
    std::vector<QString> calls;
    std::vector<std::pair<QString, QString>> downloads;
    bool addedWhileHidden = true;
    bool gridVisible = true;
    bool loadingVisible = false;
    int loadingMax = 0;
    int loadingValue_ = 0;
    QString caption;
    bool nextBatch = false;
    bool pickForMe = false;

  private:
    AppState& state_;
};
