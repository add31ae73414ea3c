#pragma once

#include "platform/SwfView.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QString>
#include <QVariant>

#include <functional>

class QWebEngineView;
class UserGesture;
class QWidget;

// The Flash control: a web view on the program folder's player page (ruffle/player.html), which
// runs the pinned Ruffle on a local SWF file. The view keeps no menu, lets sound start without a
// click, gives the game the keyboard once its first frame shows and stores the games' saved data
// (Ruffle keeps shared objects in the page's local storage) in a persistent web profile under
// `dataPath` (default `appPath`) + "webdata/player", so saves survive a restart. Destroying it
// stops the movie and its sound at once and frees its page.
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
    void setSaveName(const QString& name) override { saveName_ = name; }
    void setSound(double gain, bool muted) override;
    void setQuality(const QString& quality) override;
    void setPaused(bool paused) override;
    void restart() override;
    void leaveFullScreen() override;

    // The page's address for one movie: the player page with the movie's file URL, the name its
    // saves are filed under and how it plays as its query.
    static QUrl pageUrl(const QString& appPath, const QString& moviePath, const QString& saveName = QString(),
                        const QString& playback = QString(), const QJsonObject& options = {});
    // True when `url` is the player page of `appPath` (any query): the one place the page may go.
    static bool isPlayerPage(const QString& appPath, const QUrl& url);

    // Starts a hidden player page with Ruffle compiled and no movie, which the next RuffleView of
    // the same folders takes instead of loading its own. One spare at most; none while a RuffleView
    // exists (a closing one readies the next spare itself, right after).
    static void prepareSpare(const QString& appPath, const QString& dataPath = QString());
    // The spare of these folders has Ruffle running: a RuffleView made now starts its movie at once.
    static bool spareReady(const QString& appPath, const QString& dataPath = QString());
    // Runs `script` on a hidden player page of these folders without a player (the saves of the
    // web profile are reached there) and hands its result to `done`, from the event loop.
    static void runOnSavesPage(const QString& appPath, const QString& dataPath, const QString& script,
                               std::function<void(bool ok, const QVariant& result)> done);

    // The page's report of a failed movie (the rest of its "error" console line): JSON with kind,
    // reason and detail, or, from an older page, the reason alone.
    static Failure failureFromReport(const QString& report);
    // How long after a movie's first uncaught script error its picture is looked at: one colour
    // then means the script stopped the game before it drew anything.
    static constexpr int kScriptErrorGraceMs = 3000;
    // How long after Ruffle has begun a movie (its WebAssembly compiled, the file read) the movie
    // may show one colour and nothing else before the view reports it as one that cannot run (kind
    // "blank"): a damaged body Ruffle never starts or plays as nothing, a movie made to be driven
    // by a web page. Games show a preloader or a title long before.
    static constexpr int kBlankGraceMs = 12000;

private:
    class Page;
    static Page* newPage(const QString& appPath, const QString& dataPath, QObject* parent);
    static QString spareKey(const QString& appPath, const QString& dataPath);
    void makeView(QWidget* parent, Page* spare);
    void switchMovie(const QString& path);
    void playPendingMovie(bool pageLoaded);
    void blockRightClicks();
    QString playbackJson() const;
    void pushPlayback();
    void reportNavigation(const QUrl& asked, bool userGesture);
    bool recentUserInput() const;
    void judgeScriptError(const QString& detail);
    void watchForBlank();
    void failIfBlank(int run, const QString& kind, const QString& detail);

    QString appPath_;
    QString dataPath_;
    QString movie_;
    QString pendingMovie_; // asked for while the page was still loading
    QString saveName_;
    double gain_ = 1.0;
    bool muted_ = false;
    bool paused_ = false;
    QString quality_ = QStringLiteral("high");
    bool pageFullScreen_ = false;
    int movieRun_ = 0; // counts the movies started, so a late verdict never falls on the next one
    QPointer<UserGesture> gesture_; // owned by the view; the player's presses over the game
    QPointer<QWebEngineView> view_;
    Page* page_ = nullptr; // owned by the view
};
