#pragma once

#include <QString>

// What the picture chain drives on the main window: the picture downloader, the 100 ms step timer
// and the tiles waiting for their pictures.
class PictureChainHost {
  public:
    virtual ~PictureChainHost() = default;
    // Fetches `url` into `folder` into `folder`; false when the downloader refused (busy, empty address).
    virtual bool beginDownload(const QString& url, const QString& folder) = 0;
    virtual void cancelDownload() = 0;
    virtual void setStepTimerEnabled(bool enabled) = 0;
    // The picture at `url` is now in the cache: tile `tile` loads it and the window repaints.
    virtual void showTilePicture(int tile, const QString& url) = 0;
};
