#pragma once

#include <QString>

#include <QByteArray>

#include <functional>
#include <memory>

class QWidget;
class SwfView;
class WebBrowser;

// Makes the box's web views: the hot view and web games (WebBrowser) and the Flash player (SwfView).
// The real one lives in the web module, a library beside the executable that alone links the web
// engine, so the engine's libraries and processes load with the first view rather than at start-up.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    // Every view keeps what the web engine stores under dataPath (the box's data folder, ending in
    // "/"); the first view made decides it for the run.
    virtual std::unique_ptr<WebBrowser> createBrowser(const QString& dataPath, QWidget* parent) = 0;
    // A player on the program folder's ruffle/ (appPath ends with a slash) whose web profile, with the
    // games' saves, lives in dataPath (the module has no copy of the box's folder choice).
    virtual std::unique_ptr<SwfView> createSwfView(const QString& appPath, const QString& dataPath,
                                                   QWidget* parent) = 0;
    // Gets a hidden player ready for the next createSwfView of these folders, so that launch does not
    // wait for the Flash player to start.
    virtual void prepareSwfView(const QString& appPath, const QString& dataPath) = 0;
    // The games' saves in the player's web profile, as the player page lists them (JSON). `done`
    // follows from the event loop: ok and the list, or not ok.
    virtual void readSaves(const QString& appPath, const QString& dataPath,
                           std::function<void(bool ok, const QByteArray& json)> done) = 0;
    // Writes the listed saves (same JSON) into the profile, over those of the same keys.
    virtual void writeSaves(const QString& appPath, const QString& dataPath, const QByteArray& json,
                            std::function<void(bool ok)> done) = 0;
};

// The web module's one entry point: returns its factory, which lives as long as the process.
extern "C" {
using TembriskWebFactoryFunction = WebViewFactory* (*)();
}
#define TEMBRISK_WEB_FACTORY_SYMBOL "tembrisk_web_factory"

namespace WebModule {

// The module's file name in the program folder.
QString fileName();

// Loads the module from the program folder on the first call; later calls answer the same. Null
// when it is missing or broken, with the reason in `error`.
WebViewFactory* load(QString* error = nullptr);

// Views that always exist: the module's, or stand-ins that say on screen that web pages and Flash
// games cannot be shown because the module is missing.
std::unique_ptr<WebBrowser> makeBrowser(const QString& dataPath, QWidget* parent);
std::unique_ptr<SwfView> makeSwfView(const QString& appPath, const QString& dataPath, QWidget* parent);
// Readies the next player when the module is there; nothing otherwise.
void prepareSwfView(const QString& appPath, const QString& dataPath);
// The factory's saves, or a failure (from the event loop) when the module is missing.
void readSaves(const QString& appPath, const QString& dataPath,
               std::function<void(bool, const QByteArray&)> done);
void writeSaves(const QString& appPath, const QString& dataPath, const QByteArray& json,
                std::function<void(bool)> done);

} // namespace WebModule
