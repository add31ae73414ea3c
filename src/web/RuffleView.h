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
// `dataPath` (default `appPath`) + "webdata/player", so saves survive a restart. Destroying it
// stops the movie and its sound at once; the page itself may stay as the spare (prepareSpare).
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

    // Starts a hidden player page with Ruffle compiled and no movie, which the next RuffleView of
    // the same folders takes instead of starting its own. A closed RuffleView leaves its page as
    // that spare too (movie stopped and freed, sound muted at once). One spare at most.
    static void prepareSpare(const QString& appPath, const QString& dataPath = QString());

  private:
    class Page;
    static Page* newPage(const QString& dataPath, QObject* parent);
    static QString spareKey(const QString& appPath, const QString& dataPath);
    void makeView(QWidget* parent, Page* spare);
    void blockRightClicks();

    QString appPath_;
    QString dataPath_;
    QString movie_;
    QPointer<QWebEngineView> view_;
    Page* page_ = nullptr; // owned by the view, or by the spare once this is gone
};
