#pragma once

#include "platform/WebBrowser.h"

#include <QRect>
#include <QStringList>

// Test double: remembers what it was asked to show and asks the navigation filter like the real one.
class RecordingWebBrowser final : public WebBrowser {
  public:
    void navigate(const QString& address) override {
        const bool accepted = acceptsNavigation(address);
        navigated.append(address);
        if (accepted) {
            current = address;
        }
    }
    // A navigation the page itself starts (a link, a frame, a pop-up): true when the host lets it go
    // ahead, in which case the page is replaced like a navigate().
    bool pageNavigates(const QString& address) {
        if (!acceptsNavigation(address)) {
            return false;
        }
        current = address;
        return true;
    }
    // The same with what the page knows of the navigation; a frame's load leaves `current`.
    bool pageNavigates(const Navigation& navigation) {
        if (!acceptsNavigation(navigation)) {
            return false;
        }
        if (navigation.mainFrame) {
            current = navigation.address;
        }
        return true;
    }
    void refresh() override { ++refreshes; }
    void setSilent(bool silent) override { silent_ = silent; }
    bool silent() const override { return silent_; }
    void setControlVisible(bool v) override { visible = v; }
    void setGeometry(int left, int top, int width, int height) override {
        geometry = QRect(left, top, width, height);
    }
    void setMuted(bool m) override { muted = m; }
    void setVolume(double g) override { gain = g; }
    void setPaused(bool p) override { paused = p; }

    QStringList navigated;
    QString current;
    int refreshes = 0;
    bool visible = true;
    bool muted = false;
    double gain = -1;
    bool paused = false;
    QRect geometry;

  private:
    bool silent_ = false;
};
