#pragma once

#include <QString>

#include <functional>

// The embedded web browser control: navigate, reload, and the events the host answers. Every
// navigation of the page, of a frame inside it and of a new window or pop-up it opens, programmatic
// ones included, first raises BeforeNavigate2; setting `cancel` keeps the browser where it is. A new
// window never appears: what the host lets through loads in the browser itself.
class WebBrowser {
  public:
    virtual ~WebBrowser() = default;

    virtual void navigate(const QString& address) = 0;
    virtual void refresh() = 0;
    // Script errors raise no dialogs while set.
    virtual void setSilent(bool silent) = 0;
    virtual bool silent() const = 0;
    virtual void setControlVisible(bool visible) = 0;
    virtual void setGeometry(int left, int top, int width, int height) = 0;

    std::function<void(const QString& address, bool& cancel)> beforeNavigate2;
    std::function<void()> downloadComplete;
};
