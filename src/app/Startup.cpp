#include "app/Startup.h"

#include "app/AppState.h"
#include "app/Translation.h"
#include "platform/AppFolder.h"
#include "platform/Gbk.h"
#include "platform/MessageBoxes.h"
#include "settings/LanguagePreference.h"
#include "update/CatalogStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace Startup {
namespace {

// Two 2 x 2 pictures of one colour (0, 139, 139). They are decoded, not encoded first: writing any
// picture makes Qt load every image plug-in it has, to ask each whether it writes that format better.
const char kPngProbe[] = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVQI12Nk6O5mYGBgYmBgYGBgAAAMpwE"
                         "aKVRLswAAAABJRU5ErkJggg==";
const char kJpegProbe[] =
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1R"
    "V19iZ2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2Nj"
    "Y2NjY2NjY2NjY2NjY2P/wAARCAACAAIDASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAX/xAAUEAEAAAAAAAAAAAAA"
    "AAAAAAAA/8QAFQEBAQAAAAAAAAAAAAAAAAAABAb/xAAUEQEAAAAAAAAAAAAAAAAAAAAA/9oADAMBAAIRAxEAPwCeAWnn/9k=";

bool decodes(const char* base64, const char* format) {
    QByteArray bytes = QByteArray::fromBase64(base64);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // The format named, so only that one decoder is looked for.
    QImageReader reader(&in, format);
    reader.setAutoDetectImageFormat(false);
    const QImage back = reader.read();
    if (back.size() != QSize(2, 2)) {
        return false;
    }
    // JPEG is lossy: near the colour is right.
    const QColor c = back.pixelColor(1, 1);
    return c.red() < 24 && std::abs(c.green() - 139) < 24 && std::abs(c.blue() - 139) < 24;
}

QString existingFamily(const QStringList& installed, const QString& name) {
    for (const QString& family : installed) {
        if (family.compare(name, Qt::CaseInsensitive) == 0) {
            return family;
        }
    }
    return {};
}

bool lessIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

bool imageSubsystemWorks() {
    return decodes(kPngProbe, "png") && decodes(kJpegProbe, "jpeg");
}

std::optional<QString> cachedCaptionFont(const QString& dataPath, const QStringList& installed) {
    QFile file(AppFolder::resolve(dataPath, kFontCacheName));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray data = file.read(64 * 1024);
    file.close();
    const QList<QByteArray> lines = data.split('\n');
    bool isNumber = false;
    const qint64 count = lines.value(0).trimmed().toLongLong(&isNumber);
    if (!isNumber || count != installed.size()) {
        return std::nullopt;
    }
    // A family that no longer exists leaves the captions without a font, as a failed create did.
    return existingFamily(installed, Gbk::toUnicode(lines.value(1).trimmed()));
}

QString chooseCaptionFont(const QString& dataPath, QStringList installed) {
    const qsizetype count = installed.size();
    std::sort(installed.begin(), installed.end(), lessIgnoringCase);
    QString chosen;
    for (const QString& preferred : kCaptionFontPreference.split(QLatin1Char(','))) {
        const auto found = std::lower_bound(installed.cbegin(), installed.cend(), preferred, lessIgnoringCase);
        if (found != installed.cend() && found->compare(preferred, Qt::CaseInsensitive) == 0) {
            chosen = *found;
            break;
        }
    }
    if (chosen.isEmpty()) {
        return {};
    }
    QDir().mkpath(dataPath);
    QSaveFile file(AppFolder::resolve(dataPath, kFontCacheName));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(count) + "\r\n" + Gbk::fromUnicode(chosen) + "\r\n");
        if (!file.commit()) {
            qWarning("Could not write %s", qPrintable(kFontCacheName));
        }
    }
    return chosen;
}

QString readTextSetting(AppState& state, const QString& key) {
    QString value = state.configFile.readString(QStringLiteral("Main"), key, 100);
    value.remove(QChar(0));
    while (value.startsWith(QLatin1Char(' '))) {
        value.remove(0, 1);
    }
    while (value.endsWith(QLatin1Char(' '))) {
        value.chop(1);
    }
    return value;
}

bool parseFlag(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok && number != 0.0;
}

bool prepareState(AppState& state, const QString& programFolder, Environment& env) {
    return prepareState(state, UserFolders::forProgram(programFolder), env);
}

bool prepareState(AppState& state, const UserFolders& folders, Environment& env) {
    // The network and catalog settings come first: the catalog needs its password.
    const QString folder = folders.program;
    state.configFile.specifyIni(AppFolder::resolve(folder, kConfigFile));
    state.configFile.specifyOverride(folders.config.isEmpty() ? QString()
                                                              : AppFolder::resolve(folders.config, kUserConfigFile));
    state.settings = AppSettings::read(state.configFile);
    // Before the first message box, so every text the box shows is in the chosen language.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        Translation::install(*app, LanguagePreference::read(state.configFile).english(QLocale::system()));
    }

    if (!imageSubsystemWorks()) {
        env.messages.show(QCoreApplication::translate("Startup", qUtf8Printable(kImageErrorText)),
                          QCoreApplication::translate("Startup", qUtf8Printable(kImageErrorTitle)),
                          MessageBoxes::Icon::Critical);
        return false;
    }

    state.appPath = folder;
    state.folders = folders;
    state.tiles.appPath = folder;

    // Choosing means sorting every installed family; the cache spares that while the count holds.
    std::optional<QString> cached = cachedCaptionFont(folders.data, env.installedFonts);
    state.tiles.captionFontFamily = cached ? *cached : chooseCaptionFont(folders.data, env.installedFonts);

    // Without the catalog the window still opens: the home view needs none. So the window does not
    // wait for the catalog either: it opens at its first use, or on a thread of its own when the
    // catalog update asks for its revision (AppState::catalogConnection.startOpening()).
    // A newer signed catalog taken as an update (CatalogStore) wins over the shipped one; the choice
    // checks files and derives keys, so it runs on the catalog's own thread as well.
    const QString catalogFile = AppFolder::resolve(state.appPath, kCatalogFile);
    state.catalogConnection.openLater(
        [catalogFile, data = state.dataPath(), key = state.settings.updatePublicKey.toLatin1(),
         password = state.settings.catalogPassword.toUtf8()] {
            const CatalogStore::Choice choice = CatalogStore::choose(catalogFile, data, key, password);
            for (const QString& line : choice.removed) {
                std::fprintf(stderr, "tembrisk: catalog store: %s\n", line.toLocal8Bit().constData());
            }
            if (!choice.note.isEmpty()) {
                std::fprintf(stderr, "tembrisk: %s; the shipped catalog is used\n",
                             choice.note.toLocal8Bit().constData());
            }
            if (choice.fromStore) {
                std::fprintf(stderr, "tembrisk: catalog revision %lld from %s\n",
                             static_cast<long long>(choice.revision), choice.file.toLocal8Bit().constData());
            }
            return choice.file;
        },
        state.settings.catalogPassword.toUtf8());

    setSkin(state, readTextSetting(state, QStringLiteral("SkinName")));
    const QString iconState = state.configFile.readString(QStringLiteral("Main"), QStringLiteral("IconState"), 10);
    state.iconState = !iconState.isEmpty() && parseFlag(iconState);
    return true;
}

void setSkin(AppState& state, const QString& skinName) {
    state.skinName = skinName;
    // A skin draws dark captions, so its text is white; the default look keeps black on light.
    if (!state.usesDefaultSkin()) {
        state.tiles.captionColor = 0xFFFFFFFFu;
        state.breadcrumbColor = 0x8000000Fu;
    } else {
        state.tiles.captionColor = 0xFF000000u;
        state.breadcrumbColor = 0xC0C0C0u;
    }
}

} // namespace Startup
