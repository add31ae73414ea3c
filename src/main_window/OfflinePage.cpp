/*
 * Provides the page the web view shows when the server cannot be reached. text() reads it from the
 * Qt resource and swaps in the translated sentence. write() encodes it with Gbk and saves it into
 * the program's Resources/weberror folder. When that fails, the two-argument form writes it into
 * the fallback folder and copies the two pictures next to it.
 */
#include "main_window/OfflinePage.h"

#include "platform/Gbk.h"
#include "platform/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The page is compiled into a static library: make sure its resource is linked and registered.
static void initResources() {
    // Registers the resource under the name main_window; text() calls this before every read.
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
    // Trailing line breaks are removed so that writePage adds exactly one "\r\n".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
        text.chop(1);
    }
    // The page's one sentence is written in the box's language.
    const char* const sentence = QT_TRANSLATE_NOOP("OfflinePage", "亲，该功能需要联网使用！");
    // The translation is looked up under the source sentence, and only that sentence is replaced
    // in the page.
    text.replace(QString::fromUtf8(sentence), QCoreApplication::translate("OfflinePage", sentence));
    return text;
}

namespace {

QString writePage(const QString& folder, const QString& path) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return {};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(Gbk::fromUnicode(text() + QStringLiteral("\r\n")));
    // QSaveFile writes to a temporary file, and commit replaces the old page only when the whole
    // write succeeded.
    return file.commit() ? path : QString();
}

} // namespace

QString write(const QString& appPath) {
    return writePage(AppFolder::resolve(appPath, QStringLiteral("Resources/weberror")),
                     AppFolder::resolve(appPath, QStringLiteral("Resources/weberror/error.html")));
}

QString write(const QString& appPath, const QString& fallbackFolder) {
    const QString inProgram = write(appPath);
    // An empty fallback folder means there is no second place to try, so the empty result stands.
    if (!inProgram.isEmpty() || fallbackFolder.isEmpty()) {
        return inProgram;
    }
    const QString folder = fallbackFolder + QStringLiteral("/weberror");
    const QString path = writePage(folder, folder + QStringLiteral("/error.html"));
    if (path.isEmpty()) {
        return {};
    }
    for (const char* picture : {"metro_bg.png", "bg.gif"}) {
        const QString copy = folder + QLatin1Char('/') + QLatin1String(picture);
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(copy);
        QFile::copy(AppFolder::resolve(appPath, QStringLiteral("Resources/weberror/") + QLatin1String(picture)), copy);
    }
    return path;
}

} // namespace OfflinePage
