#include "web/RuffleView.h"

#include "web/UserGesture.h"

#include "web/EngineStorage.h"
#include "web/FileAccessGuard.h"
#include "web/RightClickBlocker.h"
#include "platform/Readiness.h"
#include "web/WebViewSlot.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QPointer>
#include <QTimer>
#include <QLocale>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

const QString kConsolePrefix = QStringLiteral("tembrisk-player: ");
// The host of the base address player-files.js gives a local movie.
const QString kGameBaseHost = QStringLiteral("tembrisk-game.invalid");

// The page's own messages follow the box's language (the default locale the box sets at start),
// whatever locale the engine itself runs in.
static bool englishPage() { return QLocale().language() == QLocale::English; }

// The one spare player of the run: a hidden page whose player.html has Ruffle compiled and no movie
// yet. A new player window's view takes it, so only a launch that finds none (the first of a run,
// unless the box could ready one while idle) waits for the engine to compile Ruffle. Only the page
// waits: a view is a widget and cannot outlive the window it sits in.
class SparePlayer final : public QObject {
public:
    static SparePlayer& instance() {
        QObject* app = QCoreApplication::instance();
        if (auto* existing = app->findChild<SparePlayer*>(kSpareName, Qt::FindDirectChildrenOnly)) {
            return *existing;
        }
        return *new SparePlayer(app);
    }

    // The spare for this program and data folder, or null; a spare of other folders is dropped.
    QWebEnginePage* take(const QString& key) {
        if (key != key_) {
            drop();
        }
        return std::exchange(page_, nullptr);
    }
    void keep(QWebEnginePage* page, const QString& key) {
        drop();
        page->setParent(this);
        page_ = page;
        key_ = key;
        if (!dropsAtExit_) {
            // A page must go before the web engine shuts down. Post routines run newest first, so
            // this one, added after the engine started, runs before the engine's own; a box that
            // quits through its event loop drops the page even earlier.
            dropsAtExit_ = true;
            qAddPostRoutine(&SparePlayer::dropAtExit);
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SparePlayer::drop);
        }
    }
    QWebEnginePage* peek(const QString& key) const { return key_ == key ? page_.data() : nullptr; }
    void drop() { delete page_.data(); }

    int playersInUse = 0;

private:
    explicit SparePlayer(QObject* parent) : QObject(parent) { setObjectName(kSpareName); }
    static void dropAtExit() {
        if (QObject* app = QCoreApplication::instance()) {
            if (auto* spare = app->findChild<SparePlayer*>(kSpareName, Qt::FindDirectChildrenOnly)) {
                spare->drop();
            }
        }
    }

    static inline const QString kSpareName = QStringLiteral("tembrisk-spare-player");
    QPointer<QWebEnginePage> page_;
    QString key_;
    bool dropsAtExit_ = false;
};

} // namespace

class RuffleView::Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            // A navigation the rule refused also starts and "fails" a load, but leaves the page
            // and its player as they were.
            playerLoaded = ok || (loadedBefore && RuffleView::isPlayerPage(appPath, url()));
            if (owner) {
                owner->playPendingMovie(playerLoaded);
            }
        });
        connect(this, &QWebEnginePage::loadStarted, this, [this] {
            loadedBefore = playerLoaded;
            playerLoaded = false;
        });
        connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { broken = true; });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
                [this](QWebEngineFullScreenRequest request) {
                    request.accept();
                    if (owner) {
                        owner->pageFullScreen_ = request.toggleOn();
                        if (owner->fullScreenRequested) {
                            owner->fullScreenRequested(request.toggleOn());
                        }
                    }
                });
        // A new window (a "_blank" link, a pop-up) never opens here: only the rule may send its
        // address to the desktop's browser.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (owner) {
                owner->reportNavigation(request.requestedUrl(),
                                        request.isUserInitiated() || owner->recentUserInput());
            }
        });
    }
    QString appPath;
    QString dataPath;
    FileAccessGuard* guard = nullptr; // a child of the page
    bool silent = false;
    RuffleView* owner = nullptr; // none while the page waits as the spare
    bool playerLoaded = false;   // player.html and ruffle.js are there: loadMovie() can be called
    bool loadedBefore = false;
    bool ruffleReady = false; // Ruffle has run a movie on this page: the next one starts at once
    bool broken = false;

protected:
    // The page itself stays whatever the movie asks; every other address is the host's to judge.
    // Only the host loads the page (a typed navigation): a movie's link to the player page, which
    // it may aim at its own window, would end the game.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isMainFrame && type == NavigationTypeTyped && RuffleView::isPlayerPage(appPath, url)) {
            return true;
        }
        if (owner) {
            owner->reportNavigation(url, owner->recentUserInput());
        }
        return false;
    }
    void javaScriptAlert(const QUrl& origin, const QString& text) override {
        if (!silent) {
            QWebEnginePage::javaScriptAlert(origin, text);
        }
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        return silent ? false : QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value,
                          QString* result) override {
        return silent ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        if (!message.startsWith(kConsolePrefix)) {
            return;
        }
        const QString rest = message.mid(kConsolePrefix.size());
        if (rest.startsWith(QLatin1String("ready")) || rest.startsWith(QLatin1String("playing"))) {
            if (!ruffleReady) {
                Readiness::report(QStringLiteral("player page ready"));
            }
            ruffleReady = true;
        }
        if (rest.startsWith(QLatin1String("sound ")) && owner) {
            qInfo().noquote() << "player: the page reports" << rest;
            return;
        }
        if (!owner) {
            return;
        }
        RuffleView& player = *owner;
        if (rest.startsWith(QLatin1String("playing"))) {
            player.blockRightClicks();
            if (player.view_) {
                // The game gets the keyboard as soon as it shows.
                player.view_->setFocus(Qt::OtherFocusReason);
                if (QWidget* input = player.view_->focusProxy()) {
                    input->setFocus(Qt::OtherFocusReason);
                }
            }
            if (player.movieStarted) {
                player.movieStarted();
            }
        } else if (rest.startsWith(QLatin1String("error")) && player.movieFailed) {
            player.movieFailed(RuffleView::failureFromReport(rest.mid(6)));
        } else if (rest.startsWith(QLatin1String("begun"))) {
            player.watchForBlank();
        } else if (rest.startsWith(QLatin1String("script-error "))) {
            player.judgeScriptError(rest.mid(13));
        }
    }
};

RuffleView::RuffleView(const QString& appPath, QWidget* parent, const QString& dataPath)
    : appPath_(appPath), dataPath_(dataPath.isEmpty() ? appPath : dataPath) {
    WebViewSlot::prepareWindowOf(parent);
    makeView(parent, static_cast<Page*>(SparePlayer::instance().take(spareKey(appPath_, dataPath_))));
    ++SparePlayer::instance().playersInUse;
}

RuffleView::~RuffleView() {
    SparePlayer& spares = SparePlayer::instance();
    --spares.playersInUse;
    if (!view_) {
        return;
    }
    const bool worked = page_->playerLoaded && !page_->broken;
    // Deleting the view deletes its page: the movie and its sound stop at once and all the memory the
    // game took goes with it.
    delete view_.data();
    if (worked) {
        // A fresh page for the next game, started as soon as the closing is done: a player who picks
        // the next game a second later finds Ruffle mostly compiled.
        QTimer::singleShot(0, &spares,
                           [appPath = appPath_, dataPath = dataPath_] { prepareSpare(appPath, dataPath); });
    }
}

void RuffleView::prepareSpare(const QString& appPath, const QString& dataPath) {
    SparePlayer& spares = SparePlayer::instance();
    const QString key = spareKey(appPath, dataPath);
    // A player in use readies the next one when it closes; a page now would only take the playing
    // game's processor time.
    if (spares.playersInUse > 0 || spares.peek(key)) {
        return;
    }
    Page* page = newPage(appPath, dataPath.isEmpty() ? appPath : dataPath, nullptr);
    QUrl url = QUrl::fromLocalFile(appPath + QStringLiteral("ruffle/player.html"));
    if (englishPage()) {
        url.setQuery(QStringLiteral("lang=en"));
    }
    page->setUrl(url);
    spares.keep(page, key);
}

bool RuffleView::spareReady(const QString& appPath, const QString& dataPath) {
    const auto* page = static_cast<const Page*>(SparePlayer::instance().peek(spareKey(appPath, dataPath)));
    return page && page->ruffleReady;
}

void RuffleView::runOnSavesPage(const QString& appPath, const QString& dataPath, const QString& script,
                                std::function<void(bool, const QVariant&)> done) {
    const QString data = dataPath.isEmpty() ? appPath : dataPath;
    Page* page = newPage(appPath, data, QCoreApplication::instance());
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [page, script, done](bool loaded) {
        if (!loaded) {
            done(false, QVariant());
            page->deleteLater();
            return;
        }
        page->runJavaScript(script, [page, done](const QVariant& result) {
            done(result.isValid(), result);
            page->deleteLater();
        });
    });
    QUrl url = QUrl::fromLocalFile(appPath + QStringLiteral("ruffle/player.html"));
    url.setQuery(QStringLiteral("saves"));
    page->setUrl(url);
}

RuffleView::Page* RuffleView::newPage(const QString& appPath, const QString& dataPath, QObject* parent) {
    auto* page = new Page(EngineStorage::playerProfile(dataPath), parent);
    page->appPath = appPath;
    page->dataPath = dataPath;
    page->guard = new FileAccessGuard({appPath + QStringLiteral("ruffle"), dataPath + QStringLiteral("game")}, page);
    page->setUrlRequestInterceptor(page->guard);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // The page is a local file: without this the engine sends none of a movie's web requests (its
    // extra files under a "base" address, a game's own server). A game kept off the network is
    // held back by the guard instead, movie by movie.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    // The page outlives its view when it stays as the spare: ask whoever owns it now.
    auto block = [page] {
        if (page->owner) {
            page->owner->blockRightClicks();
        }
    };
    QObject::connect(page, &QWebEnginePage::loadStarted, page, block);
    QObject::connect(page, &QWebEnginePage::loadFinished, page, block);
    return page;
}

void RuffleView::makeView(QWidget* parent, Page* spare) {
    view_ = new QWebEngineView(parent);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    page_ = spare ? spare : newPage(appPath_, dataPath_, view_);
    page_->setParent(view_);
    page_->owner = this;
    view_->setPage(page_);
    blockRightClicks();
}

// An empty data folder is the program folder, as for RuffleView itself.
QString RuffleView::spareKey(const QString& appPath, const QString& dataPath) {
    return appPath + QLatin1Char('\n') + (dataPath.isEmpty() ? appPath : dataPath);
}

QWidget* RuffleView::widget() {
    return view_;
}

void RuffleView::setSilent(bool silent) {
    page_->silent = silent;
}

void RuffleView::playMovie(const QString& path) {
    movie_ = path;
    page_->guard->setWebAllowed(movieOptions.value(QStringLiteral("allowNetworking")).toString() !=
                                QLatin1String("none"));
    ++movieRun_;
    // A game reads its own folder (game/<ID>/ and below), not the other games'.
    const QString games = QDir::cleanPath(page_->dataPath + QStringLiteral("game"));
    const QString own = QFileInfo(path).absolutePath();
    page_->guard->setFolders({appPath_ + QStringLiteral("ruffle"),
                              own.startsWith(games + QLatin1Char('/')) ? own : games});
    if (page_->playerLoaded && !page_->broken) {
        switchMovie(path);
    } else if (page_->isLoading() && !page_->broken) {
        // The page is on its way (a spare taken while loading has begun Ruffle's compile): let it
        // finish and then switch to this movie.
        pendingMovie_ = path;
    } else {
        view_->setUrl(pageUrl(appPath_, path, saveName_, playbackJson(), movieOptions));
    }
}

void RuffleView::switchMovie(const QString& path) {
    // The page and its Ruffle are there: only the movie changes.
    const QString arguments =
        QString::fromUtf8(QJsonDocument(QJsonArray{path, saveName_, movieOptions}).toJson(QJsonDocument::Compact));
    page_->runJavaScript(QStringLiteral("setPlayback(%1); loadMovie(...%2)").arg(playbackJson(), arguments));
}

QString RuffleView::playbackJson() const {
    const QJsonObject playback{{QStringLiteral("volume"), gain_},
                               {QStringLiteral("muted"), muted_},
                               {QStringLiteral("paused"), paused_},
                               {QStringLiteral("quality"), quality_}};
    return QString::fromUtf8(QJsonDocument(playback).toJson(QJsonDocument::Compact));
}

void RuffleView::pushPlayback() {
    if (page_ && page_->playerLoaded && !page_->broken) {
        page_->runJavaScript(QStringLiteral("setPlayback(%1)").arg(playbackJson()));
    }
}

void RuffleView::setSound(double gain, bool muted) {
    gain_ = std::clamp(gain, 0.0, 1.0);
    muted_ = muted;
    // The engine's own switch as well: nothing the page plays, even outside the player, is heard.
    page_->setAudioMuted(muted);
    pushPlayback();
}

void RuffleView::setQuality(const QString& quality) {
    quality_ = quality;
    pushPlayback();
}

void RuffleView::setPaused(bool paused) {
    paused_ = paused;
    pushPlayback();
}

void RuffleView::restart() {
    if (movie_.isEmpty()) {
        return;
    }
    ++movieRun_;
    if (page_->playerLoaded && !page_->broken) {
        switchMovie(movie_);
    } else {
        view_->setUrl(pageUrl(appPath_, movie_, saveName_, playbackJson(), movieOptions));
    }
}

SwfView::Failure RuffleView::failureFromReport(const QString& report) {
    const QJsonDocument json = QJsonDocument::fromJson(report.trimmed().toUtf8());
    if (!json.isObject()) {
        return {QStringLiteral("engine"), report.trimmed(), QString()};
    }
    const QJsonObject o = json.object();
    Failure failure{o.value(QLatin1String("kind")).toString(), o.value(QLatin1String("reason")).toString(),
                    o.value(QLatin1String("detail")).toString()};
    if (failure.kind.isEmpty()) {
        failure.kind = QStringLiteral("engine");
    }
    return failure;
}

namespace {

bool sameColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// A stage of one colour, maybe with the page's black bars beside it (the movie keeps its aspect):
// nothing drawn on it.
bool drewNothing(const QImage& picture) {
    if (picture.isNull()) {
        return false;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb black = qRgb(0, 0, 0);
    std::optional<QRgb> stage;
    const int step = std::max(1, std::min(image.width(), image.height()) / 60);
    for (int y = 0; y < image.height(); y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += step) {
            const QRgb p = line[x];
            if (sameColour(p, black) || (stage && sameColour(p, *stage))) {
                continue;
            }
            if (stage) {
                return false;
            }
            stage = p;
        }
    }
    return true;
}

} // namespace

// Flash goes on after an uncaught script error, and many games throw one now and then and play on;
// only a game that has drawn nothing a while later has stopped. Its picture decides.
void RuffleView::judgeScriptError(const QString& detail) {
    qInfo().noquote() << "player: the movie's script failed:" << detail;
    const int run = movieRun_;
    QTimer::singleShot(kScriptErrorGraceMs, view_,
                       [this, run, detail] { failIfBlank(run, QStringLiteral("script"), detail); });
}

void RuffleView::watchForBlank() {
    const int run = movieRun_;
    QTimer::singleShot(kBlankGraceMs, view_, [this, run] {
        failIfBlank(run, QStringLiteral("blank"),
                    QStringLiteral("the movie showed one colour and nothing else for %1 s").arg(kBlankGraceMs / 1000));
    });
}

// Only a view on screen and running shows what the movie draws.
void RuffleView::failIfBlank(int run, const QString& kind, const QString& detail) {
    if (run != movieRun_ || !view_ || !view_->isVisible() || paused_ || !drewNothing(view_->grab().toImage())) {
        return;
    }
    const QString arguments =
        QString::fromUtf8(QJsonDocument(QJsonArray{kind, detail}).toJson(QJsonDocument::Compact));
    page_->runJavaScript(QStringLiteral("failMovie(...%1)").arg(arguments));
}

void RuffleView::leaveFullScreen() {
    if (pageFullScreen_) {
        pageFullScreen_ = false;
        page_->triggerAction(QWebEnginePage::ExitFullScreen);
    }
}

void RuffleView::reportNavigation(const QUrl& asked, bool userGesture) {
    if (navigationRequested) {
        QUrl url = asked;
        // The page's own base for a local movie (player-files.js) stands for the movie's folder: a
        // relative link of the game names a file there, never a web address.
        if (url.scheme() == QLatin1String("http") && url.host() == kGameBaseHost && !movie_.isEmpty()) {
            url = QUrl::fromLocalFile(QFileInfo(movie_).absolutePath() + url.path(QUrl::FullyDecoded));
        }
        const QString address = url.isLocalFile() ? QStringLiteral("file://") + url.toLocalFile()
                                                  : url.toString(QUrl::FullyEncoded);
        navigationRequested(address, userGesture);
    }
}

bool RuffleView::recentUserInput() const { return gesture_ && gesture_->recent(); }

bool RuffleView::isPlayerPage(const QString& appPath, const QUrl& url) {
    return url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) ==
                                    QDir::cleanPath(appPath + QStringLiteral("ruffle/player.html"));
}

void RuffleView::playPendingMovie(bool pageLoaded) {
    const QString movie = std::exchange(pendingMovie_, QString());
    if (movie.isEmpty()) {
        return;
    }
    if (pageLoaded) {
        switchMovie(movie);
    } else {
        view_->setUrl(pageUrl(appPath_, movie, saveName_, playbackJson(), movieOptions));
    }
}

QUrl RuffleView::pageUrl(const QString& appPath, const QString& moviePath, const QString& saveName,
                         const QString& playback, const QJsonObject& options) {
    QUrl page = QUrl::fromLocalFile(appPath + QStringLiteral("ruffle/player.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("movie"),
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           QUrl::fromLocalFile(moviePath).toString(QUrl::FullyEncoded))));
    if (!saveName.isEmpty()) {
        query.addQueryItem(QStringLiteral("save"), QString::fromLatin1(QUrl::toPercentEncoding(saveName)));
    }
    if (!playback.isEmpty()) {
        query.addQueryItem(QStringLiteral("playback"),
                           QString::fromLatin1(QUrl::toPercentEncoding(playback)));
    }
    if (!options.isEmpty()) {
        query.addQueryItem(QStringLiteral("options"), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(
                                                          QJsonDocument(options).toJson(QJsonDocument::Compact)))));
    }
    if (englishPage()) {
        query.addQueryItem(QStringLiteral("lang"), QStringLiteral("en"));
    }
    page.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return page;
}

void RuffleView::blockRightClicks() {
    if (!view_) {
        return;
    }
    // The view's input widget is made by the engine and may be replaced on a new page.
    RightClickBlocker::install(view_);
    if (!gesture_) {
        gesture_ = new UserGesture(view_);
    }
    gesture_->watch(view_);
    if (QWidget* input = view_->focusProxy()) {
        RightClickBlocker::install(input);
        gesture_->watch(input);
    }
}
