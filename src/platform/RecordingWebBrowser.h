/*
 * Test double that records what it is asked to do. Navigate raises BeforeNavigate2, records every
 * address asked for, and only when not cancelled makes it the current one and raises
 * DownloadComplete at once, before returning. The other methods only store their arguments or
 * count calls.
 */
#pragma once

#include "platform/WebBrowser.h"

#include <QRect>
#include <QStringList>

// Test double: remembers what it was asked to show and raises BeforeNavigate2 like the real one.
class RecordingWebBrowser final : public WebBrowser {
  public:
    void Navigate(const QString& address) override {
        bool cancel = false;
        if (BeforeNavigate2) {
            BeforeNavigate2(address, cancel);
        }
        // Cancelled addresses are recorded too, but leave current unchanged.
        navigated.append(address);
        if (!cancel) {
            current = address;
            if (DownloadComplete) {
                // Raised synchronously inside Navigate, so a handler runs before the caller's next
                // line.
                DownloadComplete();
            }
        }
    }
    void Refresh() override { ++refreshes; }
    void SetSilent(bool silent) override { silent_ = silent; }
    bool Silent() const override { return silent_; }
    void SetVisible(bool v) override { visible = v; }
    void SetGeometry(int left, int top, int width, int height) override {
        geometry = QRect(left, top, width, height);
    }

    QStringList navigated;
    QString current;
    int refreshes = 0;
    bool visible = true;
    QRect geometry;

  private:
    bool silent_ = false;
};
