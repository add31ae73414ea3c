#include "web/EngineStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWebEngineProfile>

#include <cstdlib>
#include <optional>

namespace {

const QString kProfileName = QStringLiteral("tembrisk-player");

// Sets an environment variable for as long as it lives, then puts back what was there.
class TemporaryVariable final {
public:
    TemporaryVariable(const char* name, const QString& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = QByteArray(old);
        }
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    }
    ~TemporaryVariable() {
        if (old_) {
            ::setenv(name_, old_->constData(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    TemporaryVariable(const TemporaryVariable&) = delete;
    TemporaryVariable& operator=(const TemporaryVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace

namespace EngineStorage {

void prepare(const QString& dataPath) {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    // Only for the moment the engine and the profiles read them: processes the box starts later (a
    // browser for a link) must see the player's own folders.
    const QString engine = dataPath + QStringLiteral("webdata/engine");
    QDir().mkpath(engine);
    const TemporaryVariable data("XDG_DATA_HOME", engine);
    const TemporaryVariable cache("XDG_CACHE_HOME", engine + QStringLiteral("/cache"));
    // The default profile starts the engine; the hot page and web games use it.
    QWebEngineProfile::defaultProfile();
    playerProfile(dataPath);
}

QWebEngineProfile* playerProfile(const QString& dataPath) {
    prepare(dataPath);
    QObject* app = QCoreApplication::instance();
    if (auto* existing = app->findChild<QWebEngineProfile*>(kProfileName, Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    auto* profile = new QWebEngineProfile(kProfileName, app);
    profile->setObjectName(kProfileName);
    const QString root = dataPath + QStringLiteral("webdata/player");
    QDir().mkpath(root);
    profile->setPersistentStoragePath(root);
    profile->setCachePath(root + QStringLiteral("/cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

} // namespace EngineStorage
