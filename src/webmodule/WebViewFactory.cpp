#include "webmodule/WebViewFactory.h"

#include "platform/WebBrowser.h"
#include "platform/SwfView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>

#include <cstdio>

// QtGui's own hooks for the context every OpenGL context of the program shares with; the web engine
// reads the same one.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// What Qt::AA_ShareOpenGLContexts does when set before the application starts, done when the web
// engine is about to load instead: the engine hands its pictures to the window through a context
// shared with this one. Setting it up costs OpenGL's libraries and a context, which the box's own
// windows never need.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext() != nullptr) {
        return;
    }
    // Qt takes the attribute now as well (widgets read it when they make their contexts) but warns
    // that it belongs before the application; that is the start-up cost this avoids, so the warning
    // is kept out of the log.
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
        if (passOn && !text.contains(QLatin1String("AA_ShareOpenGLContexts"))) {
            passOn(type, where, text);
        }
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(passOn);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    if (context->create()) {
        qt_gl_set_global_share_context(context);
    } else {
        // The engine then draws without the GPU.
        delete context;
    }
}

struct Loaded {
    WebViewFactory* factory = nullptr;
    QString error;
};

Loaded loadOnce() {
    Loaded result;
    shareOpenGLContexts();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(WebModule::fileName());
    // Never unloaded: views made by it may live until the process ends.
    QLibrary library(path);
    if (!library.load()) {
        result.error = library.errorString();
    } else if (auto entry = reinterpret_cast<TembriskWebFactoryFunction>(
                   library.resolve(TEMBRISK_WEB_FACTORY_SYMBOL))) {
        result.factory = entry();
        if (result.factory == nullptr) {
            result.error = QStringLiteral("%1 made no views").arg(path);
        }
    } else {
        result.error = library.errorString();
    }
    if (!result.error.isEmpty()) {
        std::fprintf(stderr, "tembrisk: web pages and Flash games are unavailable: %s\n",
                     result.error.toLocal8Bit().constData());
    }
    return result;
}

QLabel* notice(QWidget* parent) {
    auto* label = new QLabel(
        QCoreApplication::translate("WebModule", "无法显示网页：缺少网页组件 %1").arg(WebModule::fileName()),
        parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    return label;
}

// Stands in for the web view when the module is missing: the place says so, navigation goes nowhere.
class AbsentBrowser final : public WebBrowser {
public:
    explicit AbsentBrowser(QWidget* parent) : label_(notice(parent)) {}
    ~AbsentBrowser() override { delete label_.data(); }
    AbsentBrowser(const AbsentBrowser&) = delete;
    AbsentBrowser& operator=(const AbsentBrowser&) = delete;

    void navigate(const QString&) override {}
    void refresh() override {}
    void setSilent(bool silent) override { silent_ = silent; }
    bool silent() const override { return silent_; }
    void setControlVisible(bool visible) override {
        if (label_) {
            label_->setVisible(visible);
        }
    }
    void setGeometry(int left, int top, int width, int height) override {
        if (label_) {
            label_->setGeometry(left, top, width, height);
        }
    }

private:
    QPointer<QLabel> label_;
    bool silent_ = false;
};

// Stands in for the Flash player when the module is missing: the movie fails, the place says why.
class AbsentSwfView final : public SwfView {
public:
    explicit AbsentSwfView(QWidget* parent) : label_(notice(parent)) {}
    ~AbsentSwfView() override { delete label_.data(); }
    AbsentSwfView(const AbsentSwfView&) = delete;
    AbsentSwfView& operator=(const AbsentSwfView&) = delete;

    QWidget* widget() override { return label_; }
    void setSilent(bool) override {}
    void playMovie(const QString& path) override {
        movie_ = path;
        // Told after the caller has finished starting the movie, as the real player does.
        QTimer::singleShot(0, label_.data(), [this] {
            if (movieFailed) {
                movieFailed({QStringLiteral("unavailable"), label_->text(), QStringLiteral("web module missing")});
            }
        });
    }
    QString movie() const override { return movie_; }

private:
    QPointer<QLabel> label_;
    QString movie_;
};

} // namespace

namespace WebModule {

QString fileName() {
    return QStringLiteral("libtembrisk_web.so");
}

WebViewFactory* load(QString* error) {
    static const Loaded loaded = loadOnce();
    if (error) {
        *error = loaded.error;
    }
    return loaded.factory;
}

std::unique_ptr<WebBrowser> makeBrowser(const QString& dataPath, QWidget* parent) {
    if (WebViewFactory* factory = load()) {
        return factory->createBrowser(dataPath, parent);
    }
    return std::make_unique<AbsentBrowser>(parent);
}

std::unique_ptr<SwfView> makeSwfView(const QString& appPath, const QString& dataPath, QWidget* parent) {
    if (WebViewFactory* factory = load()) {
        return factory->createSwfView(appPath, dataPath, parent);
    }
    return std::make_unique<AbsentSwfView>(parent);
}

void prepareSwfView(const QString& appPath, const QString& dataPath) {
    if (WebViewFactory* factory = load()) {
        factory->prepareSwfView(appPath, dataPath);
    }
}

void readSaves(const QString& appPath, const QString& dataPath,
               std::function<void(bool, const QByteArray&)> done) {
    if (WebViewFactory* factory = load()) {
        factory->readSaves(appPath, dataPath, std::move(done));
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [done = std::move(done)] { done(false, QByteArray()); });
}

void writeSaves(const QString& appPath, const QString& dataPath, const QByteArray& json,
                std::function<void(bool)> done) {
    if (WebViewFactory* factory = load()) {
        factory->writeSaves(appPath, dataPath, json, std::move(done));
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(false); });
}

} // namespace WebModule
