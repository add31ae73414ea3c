#pragma once

#include <QString>

#include <functional>
#include <utility>

// The embedded web browser control: navigate, reload, and the rule that decides where it may go.
// Every navigation of the page, of a frame inside it and of a new window or pop-up it opens,
// programmatic ones included, first asks the navigation filter; a refused one keeps the browser
// where it is. A new window never appears: what the filter lets through loads in the browser itself.
class WebBrowser {
  public:
    // True lets the navigation to `address` go ahead.
    using NavigationFilter = std::function<bool(const QString& address)>;
    // Called each time the page has finished loading.
    using LoadFinished = std::function<void()>;

    virtual ~WebBrowser() = default;

    virtual void navigate(const QString& address) = 0;
    virtual void refresh() = 0;
    // Script errors raise no dialogs while set.
    virtual void setSilent(bool silent) = 0;
    virtual bool silent() const = 0;
    virtual void setControlVisible(bool visible) = 0;
    virtual void setGeometry(int left, int top, int width, int height) = 0;
    // A muted page plays no sound and goes on otherwise (the hot page while a game plays).
    virtual void setMuted(bool muted) { (void)muted; }

    // None set: every navigation goes ahead.
    void setNavigationFilter(NavigationFilter filter) { navigationFilter_ = std::move(filter); }
    // What an implementation asks before each navigation.
    bool acceptsNavigation(const QString& address) const {
        return !navigationFilter_ || navigationFilter_(address);
    }

    void setLoadFinishedHandler(LoadFinished handler) { loadFinished_ = std::move(handler); }
    // What an implementation calls when its page has loaded.
    void reportLoadFinished() const {
        if (loadFinished_) {
            loadFinished_();
        }
    }

  private:
    NavigationFilter navigationFilter_;
    LoadFinished loadFinished_;
};
