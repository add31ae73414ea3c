#include "web/RuffleView.h"

#include "web/RightClickBlocker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QString kProfileName = QStringLiteral("tembrisk-player");
const QString kConsolePrefix = QStringLiteral("tembrisk-player: ");

// One persistent profile for every player window of the run; it lives as long as the application,
// longer than any page that uses it.
QWebEngineProfile* playerProfile(const QString& dataPath) {
    QObject* app = QCoreApplication::instance();
    if (auto* existing = app->findChild<QWebEngineProfile*>(kProfileName, Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    auto* profile = new QWebEngineProfile(kProfileName, app);
    profile->setObjectName(kProfileName);
    const QString root = dataPath + QStringLiteral("webdata/player");
    QDir().mkpath(root);
    profile->setPersistentStoragePath(root);
    profile->setCachePath(root + QStringLiteral("/cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

} // namespace

class RuffleView::Page final : public QWebEnginePage {
  public:
    Page(QWebEngineProfile* profile, RuffleView& owner, QObject* parent)
        : QWebEnginePage(profile, parent), owner_(owner) {}
    bool silent = false;

  protected:
    void javaScriptAlert(const QUrl& origin, const QString& text) override {
        if (!silent) {
            QWebEnginePage::javaScriptAlert(origin, text);
        }
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        return silent ? false : QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
        return silent ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override {
        if (!message.startsWith(kConsolePrefix)) {
            return;
        }
        const QString rest = message.mid(kConsolePrefix.size());
        if (rest.startsWith(QLatin1String("playing"))) {
            owner_.blockRightClicks();
            if (owner_.view_) {
                // The game gets the keyboard as soon as it shows.
                owner_.view_->setFocus(Qt::OtherFocusReason);
                if (QWidget* input = owner_.view_->focusProxy()) {
                    input->setFocus(Qt::OtherFocusReason);
                }
            }
            if (owner_.movieStarted) {
                owner_.movieStarted();
            }
        } else if (rest.startsWith(QLatin1String("error")) && owner_.movieFailed) {
            owner_.movieFailed(rest.mid(6));
        }
    }

  private:
    RuffleView& owner_;
};

RuffleView::RuffleView(const QString& appPath, QWidget* parent, const QString& dataPath) : appPath_(appPath) {
    view_ = new QWebEngineView(parent);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    page_ = new Page(playerProfile(dataPath.isEmpty() ? appPath : dataPath), *this, view_);
    QWebEngineSettings* s = page_->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    view_->setPage(page_);
    QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] { blockRightClicks(); });
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this] { blockRightClicks(); });
    blockRightClicks();
}

RuffleView::~RuffleView() {
    // Deleting the view deletes its page: the movie and its sound stop at once.
    delete view_.data();
}

QWidget* RuffleView::widget() {
    return view_;
}

void RuffleView::setSilent(bool silent) {
    page_->silent = silent;
}

void RuffleView::playMovie(const QString& path) {
    movie_ = path;
    view_->setUrl(pageUrl(appPath_, path));
}

QUrl RuffleView::pageUrl(const QString& appPath, const QString& moviePath) {
    QUrl page = QUrl::fromLocalFile(appPath + QStringLiteral("ruffle/player.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("movie"),
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           QUrl::fromLocalFile(moviePath).toString(QUrl::FullyEncoded))));
    page.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return page;
}

void RuffleView::blockRightClicks() {
    if (!view_) {
        return;
    }
    // The view's input widget is made by the engine and may be replaced on a new page.
    RightClickBlocker::install(view_);
    if (QWidget* input = view_->focusProxy()) {
        RightClickBlocker::install(input);
    }
}
