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
    // One navigation with what the page knows of it: whether it replaces the page itself (or a new
    // window or pop-up, which would load in its place) rather than a frame inside it, and whether
    // the player clicked or pressed a key in the page just before.
    struct Navigation {
        QString address;
        bool mainFrame = true;
        bool userGesture = false;
    };
    using RequestFilter = std::function<bool(const Navigation& navigation)>;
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
    // The gain (0..1) the page's sound plays at, as far as the page lets it be set: its audio and
    // video elements and what it plays through Web Audio.
    virtual void setVolume(double gain) { (void)gain; }
    // A paused page is silent, counts as hidden to its scripts and is frozen where the engine can:
    // no timers, no frames. Unpaused, it goes on where it was, with its own sound setting.
    virtual void setPaused(bool paused) { (void)paused; }

    // None set: every navigation goes ahead.
    void setNavigationFilter(NavigationFilter filter) { navigationFilter_ = std::move(filter); }
    // Asked in place of the navigation filter when set.
    void setRequestFilter(RequestFilter filter) { requestFilter_ = std::move(filter); }
    // What an implementation asks before each navigation.
    bool acceptsNavigation(const QString& address) const {
        return requestFilter_ ? requestFilter_(Navigation{address, true, false})
                              : !navigationFilter_ || navigationFilter_(address);
    }
    bool acceptsNavigation(const Navigation& navigation) const {
        return requestFilter_ ? requestFilter_(navigation) : acceptsNavigation(navigation.address);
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
    RequestFilter requestFilter_;
    LoadFinished loadFinished_;
};
