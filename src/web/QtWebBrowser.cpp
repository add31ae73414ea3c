#include "web/QtWebBrowser.h"

#include "web/PageSound.h"
#include "web/UserGesture.h"
#include "web/WebViewSlot.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QString kSoundScript = QStringLiteral("tembrisk-sound");

QString addressOf(const QUrl& url) {
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString(QUrl::FullyEncoded);
}

// Asks the host about `url`; true when the navigation may go ahead.
bool askHost(const QtWebBrowser& owner, const QUrl& url, bool mainFrame, bool clicked) {
    return owner.acceptsNavigation(
        WebBrowser::Navigation{addressOf(url), mainFrame, clicked || owner.recentUserInput()});
}

// The page of a new window or pop-up that the page's script or a link asks for. It never shows: its
// first navigation goes through the host's rule like any other, an allowed one loads in the view
// itself, and the page is gone right after.
class PopupPage final : public QWebEnginePage {
  public:
    PopupPage(QtWebBrowser& owner, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), owner_(owner) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!handled_) {
            handled_ = true;
            // A new window would load in place of the page.
            if (askHost(owner_, url, true, false) && owner_.view()) {
                owner_.view()->setUrl(url);
            }
            deleteLater();
        }
        return false;
    }

  private:
    QtWebBrowser& owner_;
    bool handled_ = false;
};

class BrowserPage final : public QWebEnginePage {
  public:
    BrowserPage(QtWebBrowser& owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}
    bool silent = false;

  protected:
    // Every navigation: the page, each frame inside it, programmatic ones and redirects.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return askHost(owner_, url, isMainFrame, type == NavigationTypeLinkClicked);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return new PopupPage(owner_, profile(), this); }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override {
        if (!silent) {
            QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
        }
    }
    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        if (!silent) {
            QWebEnginePage::javaScriptAlert(origin, message);
        }
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
        return !silent && QWebEnginePage::javaScriptConfirm(origin, message);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override {
        return !silent && QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
    }

  private:
    QtWebBrowser& owner_;
};

} // namespace

QtWebBrowser::QtWebBrowser(QWidget* parent)
    : slot_(std::make_unique<WebViewSlot>(parent)), view_(new QWebEngineView(slot_->viewParent())) {
    auto* page = new BrowserPage(*this, view_);
    view_->setPage(page);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // A pop-up is not blocked silently: it reaches the host's rule through createWindow.
    view_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    gesture_ = new UserGesture(view_);
    gesture_->watch(view_);
    QObject::connect(view_.data(), &QWebEngineView::loadFinished, view_.data(), [this](bool) {
        // The engine makes the view's input widget with the first page.
        gesture_->watch(view_->focusProxy());
        reportLoadFinished();
    });
    slot_->hold(view_);
}

QtWebBrowser::~QtWebBrowser() {
    delete view_.data();
    slot_.reset();
}

QUrl QtWebBrowser::addressToUrl(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) {
        return url;
    }
    return QUrl::fromLocalFile(QFileInfo(QDir::fromNativeSeparators(address)).absoluteFilePath());
}

void QtWebBrowser::navigate(const QString& address) {
    if (view_) {
        view_->setUrl(addressToUrl(address));
    }
}

void QtWebBrowser::refresh() {
    if (view_) {
        view_->reload();
    }
}

void QtWebBrowser::setSilent(bool silent) {
    silent_ = silent;
    if (view_) {
        static_cast<BrowserPage*>(view_->page())->silent = silent;
        view_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    }
}

// A page its host put away is frozen once it is off screen: its renderer runs no scripts or timers
// until the host shows it again. A page that is merely covered (a minimised game) keeps running.
void QtWebBrowser::setControlVisible(bool visible) {
    parked_ = !visible;
    if (!view_) {
        return;
    }
    slot_->setVisible(visible);
    QWebEnginePage* page = view_->page();
    using State = QWebEnginePage::LifecycleState;
    if (visible) {
        if (page->lifecycleState() != State::Active) {
            page->setLifecycleState(State::Active);
        }
        return;
    }
    // The engine refuses to freeze a page it still counts as visible; the hide reaches it from the
    // event loop.
    QTimer::singleShot(0, page, [this, page] {
        if (parked_ && !page->isVisible() && page->lifecycleState() == State::Active) {
            page->setLifecycleState(State::Frozen);
        }
    });
}

void QtWebBrowser::setGeometry(int left, int top, int width, int height) {
    slot_->setGeometry(QRect(left, top, width, height));
}

void QtWebBrowser::setMuted(bool muted) {
    muted_ = muted;
    if (view_ && !paused_) {
        view_->page()->setAudioMuted(muted);
    }
}

void QtWebBrowser::setVolume(double gain) {
    if (!view_) {
        return;
    }
    // Every document the page loads from now on starts with it; the one showing gets it now.
    QWebEngineScriptCollection& scripts = view_->page()->scripts();
    for (const QWebEngineScript& old : scripts.find(kSoundScript)) {
        scripts.remove(old);
    }
    QWebEngineScript script;
    script.setName(kSoundScript);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(PageSound::script(gain));
    scripts.insert(script);
    view_->page()->runJavaScript(PageSound::script(gain));
}

// Hidden to its scripts (visibilitychange, no animation frames), silent, and then frozen (no timers
// either), which the engine allows only for a page it counts as hidden.
void QtWebBrowser::setPaused(bool paused) {
    paused_ = paused;
    if (!view_) {
        return;
    }
    QWebEnginePage* page = view_->page();
    using State = QWebEnginePage::LifecycleState;
    if (paused) {
        page->setAudioMuted(true);
        page->setVisible(false);
        QTimer::singleShot(0, page, [this, page] {
            if (paused_ && !page->isVisible() && page->lifecycleState() == State::Active) {
                page->setLifecycleState(State::Frozen);
            }
        });
        return;
    }
    if (page->lifecycleState() != State::Active) {
        page->setLifecycleState(State::Active);
    }
    page->setVisible(view_->isVisible());
    page->setAudioMuted(muted_);
}

bool QtWebBrowser::recentUserInput() const {
    return gesture_ && gesture_->recent();
}

QWebEngineView* QtWebBrowser::view() const {
    return view_;
}

bool QtWebBrowser::frozen() const {
    return view_ && view_->page()->lifecycleState() != QWebEnginePage::LifecycleState::Active;
}
