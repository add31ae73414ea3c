#include "main_window/OfflinePage.h"

#include "platform/Gbk.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The page is compiled into a static library: make sure its resource is linked and registered.
static void initResources() {
    Q_INIT_RESOURCE(main_window);
}

namespace OfflinePage {

QString text() {
    initResources();
    QFile resource(QStringLiteral(":/main_window/string101.html"));
    if (!resource.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(resource.readAll());
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
        text.chop(1);
    }
    return text;
}

QString write(const QString& appPath) {
    const QString folder = AppFolder::resolve(appPath, QStringLiteral("Resources/weberror"));
    const QString path = AppFolder::resolve(appPath, QStringLiteral("Resources/weberror/error.html"));
    if (!QDir().mkpath(folder)) {
        return {};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(Gbk::fromUnicode(text() + QStringLiteral("\r\n")));
    return file.commit() ? path : QString();
}

} // namespace OfflinePage
