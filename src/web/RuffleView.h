#pragma once

#include "player/SwfView.h"

#include <QPointer>
#include <QString>

class QWebEngineView;
class QWidget;

// The Flash control: a web view on the program folder's player page (ruffle/player.html), which
// runs the pinned Ruffle on a local SWF file. The view keeps no menu, lets sound start without a
// click, gives the game the keyboard once its first frame shows and stores the games' saved data
// (Ruffle keeps shared objects in the page's local storage) in a persistent web profile under
// `dataPath` (default `appPath`) + "webdata/player", so saves survive a restart.
class RuffleView final : public SwfView {
  public:
    RuffleView(const QString& appPath, QWidget* parent, const QString& dataPath = QString());
    ~RuffleView() override;
    RuffleView(const RuffleView&) = delete;
    RuffleView& operator=(const RuffleView&) = delete;

    QWidget* widget() override;
    void setSilent(bool silent) override;
    void playMovie(const QString& path) override;
    QString movie() const override { return movie_; }

    // The page's address for one movie: the player page with the movie's file URL as its query.
    static QUrl pageUrl(const QString& appPath, const QString& moviePath);

  private:
    class Page;
    void blockRightClicks();

    QString appPath_;
    QString movie_;
    QPointer<QWebEngineView> view_;
    Page* page_ = nullptr; // owned by the view
};
