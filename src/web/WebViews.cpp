#include "web/WebViews.h"

#include "web/QtWebBrowser.h"
#include "web/RuffleView.h"

namespace {

class EngineViews final : public WebViewFactory {
  public:
    std::unique_ptr<WebBrowser> createBrowser(QWidget* parent) override {
        return std::make_unique<QtWebBrowser>(parent);
    }
    std::unique_ptr<SwfView> createSwfView(const QString& appPath, const QString& dataPath,
                                           QWidget* parent) override {
        return std::make_unique<RuffleView>(appPath, parent, dataPath);
    }
    void prepareSwfView(const QString& appPath, const QString& dataPath) override {
        RuffleView::prepareSpare(appPath, dataPath);
    }
};

} // namespace

namespace WebViews {
WebViewFactory& factory() {
    static EngineViews views;
    return views;
}
} // namespace WebViews
