#pragma once

#include <QHash>
#include <QString>

struct AppState;
class PictureChainHost;

// Fetches the current view's missing tile pictures one at a time, in queue order, and shows each on
// its tile before the next starts. The queue (AppState::pictures) is filled by the tiles while a view
// is built; the view builders start entry 0. This class handles what follows: a finished download
// arms the step timer, a tick shows the picture and starts the next entry, an empty answer fetches
// the entry before it again so the chain returns to the failed one.
//
// An entry answered empty is retried at most kMaxEmptyRetries times; after that the chain ends like
// after any other error, and the tiles left keep their placeholder.
class PictureChain final {
  public:
    static constexpr int kMaxEmptyRetries = 3;
    static inline const QString kZeroBytes = QStringLiteral("Zero bytes retrieved");

    PictureChain(AppState& state, PictureChainHost& host);

    // The cache folder: Resources/img/ under the player's cache folder.
    QString cacheFolder() const;

    // A view is about to be built: the running download is dropped and a pending step does nothing,
    // so the new view's chain starts cleanly from its own entry 0.
    void viewBuildStarting();
    // The builders started entry 0 of a new chain.
    void chainStarted();

    // The picture downloader's events and the step timer's tick. `savedFile` is where the download was saved.
    void onPictureDownloadCompleted(qint32 bytes, const QString& savedFile);
    void onPictureDownloadFailed(qint32 number, const QString& description);
    void onPictureStepTimer();

  private:
    void startEntry(int pos);

    AppState& state_;
    PictureChainHost& host_;
    QHash<int, int> emptyRetries_;
};
