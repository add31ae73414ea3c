#pragma once

#include "platform/WebBrowser.h"

#include <QPointer>

#include <memory>

class QWebEngineView;
class QWidget;
class UserGesture;
class WebViewSlot;

// WebBrowser on a QWebEngineView shown in `parent` (in a window of its own when `parent`'s window is
// already on screen without OpenGL, see WebViewSlot). The page asks the navigation filter before
// every navigation (with whether it is the page's own and whether the player had just clicked),
// shows no context menu and, while silent, keeps script messages out of the log. Hidden through
// setControlVisible, the page is frozen.
class QtWebBrowser final : public WebBrowser {
  public:
    explicit QtWebBrowser(QWidget* parent);
    ~QtWebBrowser() override;
    QtWebBrowser(const QtWebBrowser&) = delete;
    QtWebBrowser& operator=(const QtWebBrowser&) = delete;

    void navigate(const QString& address) override;
    void refresh() override;
    void setSilent(bool silent) override;
    bool silent() const override { return silent_; }
    void setControlVisible(bool visible) override;
    void setGeometry(int left, int top, int width, int height) override;
    void setMuted(bool muted) override;
    void setVolume(double gain) override;
    void setPaused(bool paused) override;

    QWebEngineView* view() const;

    // A file path or an address as the program writes it, as a URL the engine understands.
    static QUrl addressToUrl(const QString& address);

    // The page sleeps: the host put it away (setControlVisible(false)).
    bool frozen() const;

    // The player pressed a key or button in the page a moment ago.
    bool recentUserInput() const;

  private:
    std::unique_ptr<WebViewSlot> slot_;
    QPointer<QWebEngineView> view_;
    QPointer<UserGesture> gesture_; // owned by the view
    bool silent_ = false;
    bool parked_ = false;
    bool muted_ = false;
    bool paused_ = false;
};
