#include "web/WebViews.h"

#include "web/EngineStorage.h"
#include "web/QtWebBrowser.h"
#include "web/RuffleView.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class EngineViews final : public WebViewFactory {
public:
    EngineViews() {
        // Ruffle is 14 MB of WebAssembly. V8 starts it on its quick baseline code and optimises the
        // code that runs often in the background, on the cores that are starting the game. A hundred
        // times the usual budget before that optimisation brings a game's first frame about 0.3 s
        // sooner on two cores; the game's own busy code still gets optimised within its first
        // seconds. Read when the engine starts: before any view.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--js-flags")) {
            flags += QByteArray(flags.isEmpty() ? "" : " ") + "--js-flags=--wasm-tiering-budget=180000000";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        }
    }
    std::unique_ptr<WebBrowser> createBrowser(const QString& dataPath, QWidget* parent) override {
        EngineStorage::prepare(dataPath);
        return std::make_unique<QtWebBrowser>(parent);
    }
    std::unique_ptr<SwfView> createSwfView(const QString& appPath, const QString& dataPath,
                                           QWidget* parent) override {
        EngineStorage::prepare(dataPath);
        return std::make_unique<RuffleView>(appPath, parent, dataPath);
    }
    void prepareSwfView(const QString& appPath, const QString& dataPath) override {
        EngineStorage::prepare(dataPath);
        RuffleView::prepareSpare(appPath, dataPath);
    }
    void readSaves(const QString& appPath, const QString& dataPath,
                   std::function<void(bool, const QByteArray&)> done) override {
        EngineStorage::prepare(dataPath);
        RuffleView::runOnSavesPage(appPath, dataPath, QStringLiteral("listSaves()"),
                                   [done = std::move(done)](bool ok, const QVariant& result) {
                                       done(ok && result.typeId() == QMetaType::QString,
                                            result.toString().toUtf8());
                                   });
    }
    void writeSaves(const QString& appPath, const QString& dataPath, const QByteArray& json,
                    std::function<void(bool)> done) override {
        EngineStorage::prepare(dataPath);
        const QString argument = QString::fromUtf8(
            QJsonDocument(QJsonArray{QString::fromUtf8(json)}).toJson(QJsonDocument::Compact));
        RuffleView::runOnSavesPage(
            appPath, dataPath, QStringLiteral("storeSaves(%1[0])").arg(argument),
            [done = std::move(done)](bool ok, const QVariant& result) { done(ok && result.toBool()); });
    }
};

} // namespace

namespace WebViews {
WebViewFactory& factory() {
    static EngineViews views;
    return views;
}
} // namespace WebViews
