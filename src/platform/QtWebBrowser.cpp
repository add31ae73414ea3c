/*
 * Shows pages in a QWebEngineView through its own page class. Before each navigation the page
 * calls the owner's beforeNavigate2 callback, which can cancel it; after each load the view's
 * loadFinished calls downloadComplete. setSilent passes the flag to the page, which then drops
 * console messages and alerts. Each method checks view_ first and does nothing once the view is
 * gone.
 */
#include "platform/QtWebBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

class BrowserPage final : public QWebEnginePage {
  public:
    // The page is a child of the view, so it is deleted with the view.
    BrowserPage(QtWebBrowser& owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}
    bool silent = false;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        bool cancel = false;
        if (owner_.beforeNavigate2) {
            // Local files reach the callback as native paths, other addresses fully encoded.
            const QString address = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                                      : url.toString(QUrl::FullyEncoded);
            owner_.beforeNavigate2(address, cancel);
        }
        // Without a callback every navigation goes ahead; a callback that sets cancel stops it.
        return !cancel;
    }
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

  private:
    QtWebBrowser& owner_;
};

} // namespace

QtWebBrowser::QtWebBrowser(QWidget* parent) : view_(new QWebEngineView(parent)) {
    auto* page = new BrowserPage(*this, view_);
    view_->setPage(page);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // The bool is ignored: downloadComplete runs after a failed load as well as a successful one.
    QObject::connect(view_.data(), &QWebEngineView::loadFinished, view_.data(), [this](bool) {
        if (downloadComplete) {
            downloadComplete();
        }
    });
}

QtWebBrowser::~QtWebBrowser() {
    // Deleting the view also deletes its page.
    delete view_.data();
}

QUrl QtWebBrowser::addressToUrl(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    // A one-letter scheme is a drive letter: "C:\games\a.html" parses with scheme "c" and is
    // handled as a file path.
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) {
        return url;
    }
    // A relative path is made absolute against the current working folder.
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

void QtWebBrowser::setControlVisible(bool visible) {
    if (view_) {
        view_->setVisible(visible);
    }
}

void QtWebBrowser::setGeometry(int left, int top, int width, int height) {
    if (view_) {
        view_->setGeometry(left, top, width, height);
    }
}

QWebEngineView* QtWebBrowser::view() const {
    return view_;
}
