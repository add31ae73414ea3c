#include "app/Startup.h"

#include "app/AppState.h"
#include "catalog/CatalogSchema.h"
#include "platform/Gbk.h"
#include "platform/AppFolder.h"
#include "platform/HttpTextRequest.h"
#include "platform/MessageBoxes.h"
#include "app/mSort.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtDebug>

namespace Startup {
namespace {

bool Decodes(const char* format) {
    QImage probe(2, 2, QImage::Format_RGB32);
    probe.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!probe.save(&out, format)) {
        return false;
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, format);
    QImage back = reader.read();
    return !back.isNull() && back.size() == probe.size();
}

QString ExistingFamily(const QStringList& installed, const QString& name) {
    for (const QString& family : installed) {
        if (family.compare(name, Qt::CaseInsensitive) == 0) {
            return family;
        }
    }
    return {};
}

} // namespace

bool imageSubsystemWorks() {
    return Decodes("PNG") && Decodes("JPEG");
}

QString discoveryRequestUrl(const QString& discoveryBase, QTime now) {
    const double seconds = now.msecsSinceStartOfDay() / 1000.0;
    return discoveryBase + QStringLiteral("Sever.html?cs=") + QString::number(seconds, 'f', 2);
}

QString parseDiscoveryReply(const QString& reply, const QString& defaultBase) {
    const qsizetype at = reply.indexOf(kDiscoveryMarker);
    if (at < 0) {
        return defaultBase;
    }
    const qsizetype start = at + kDiscoveryMarker.size();
    const qsizetype end = reply.indexOf(QLatin1Char('#'), start);
    return end < 0 ? reply.mid(start) : reply.mid(start, end - start);
}

std::optional<QString> cachedCaptionFont(const QString& appPath, const QStringList& installed) {
    QFile file(AppFolder::resolve(appPath, kFontCacheName));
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
    return ExistingFamily(installed, Gbk::toUnicode(lines.value(1).trimmed()));
}

QString chooseCaptionFont(const QString& appPath, QStringList installed) {
    const int count = int(installed.size());
    mSort::sortStrings(installed, 0, count - 1);
    QString chosen;
    for (const QString& preferred : kCaptionFontPreference.split(QLatin1Char(','))) {
        const int index = mSort::findString(installed, preferred);
        if (index != -1) {
            chosen = installed[index];
            break;
        }
    }
    if (chosen.isEmpty()) {
        return {};
    }
    QSaveFile file(AppFolder::resolve(appPath, kFontCacheName));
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
    // The added network and catalog settings are needed by discovery, before the user settings are
    // read in their usual place.
    const QString folder = AppFolder::withTrailingSlash(programFolder);
    state.configFile.specifyIni(AppFolder::resolve(folder, kConfigFile));
    state.settings = AppSettings::read(state.configFile);

    // 1. Pictures must decode.
    if (!imageSubsystemWorks()) {
        env.messages.show(kImageErrorText, kImageErrorTitle, MessageBoxes::Icon::Critical);
        return false;
    }

    // 2. Server discovery.
    const QString reply = env.http.get(QUrl(discoveryRequestUrl(state.settings.discoveryUrl, QTime::currentTime())));
    state.serverUrl = parseDiscoveryReply(reply, state.settings.defaultServerUrl);

    // 3, 4. Program folder and page size.
    state.appPath = folder;
    state.pageSize = 32;

    // 5. Caption font.
    std::optional<QString> cached = cachedCaptionFont(state.appPath, env.installedFonts);
    state.captionFontFamily = cached ? *cached : chooseCaptionFont(state.appPath, env.installedFonts);

    // 6. Catalog.
    const QString catalogFile = AppFolder::resolve(state.appPath, kCatalogFile);
    if (!state.catalogConnection.open(catalogFile, state.settings.catalogPassword.toUtf8())) {
        qWarning("Catalog %s is closed: %s", qPrintable(catalogFile), qPrintable(state.catalogConnection.lastError()));
    } else if (!state.gameRecordset.open(CatalogSchema::selectAllGames(), state.catalogConnection)) {
        qWarning("Catalog query failed: %s", qPrintable(state.gameRecordset.lastError()));
    }

    // 7. User settings.
    state.skinName = readTextSetting(state, QStringLiteral("SkinName"));
    const QString iconState = state.configFile.readString(QStringLiteral("Main"), QStringLiteral("IconState"), 10);
    state.iconState = !iconState.isEmpty() && parseFlag(iconState);

    // 8. Colours.
    if (!state.usesDefaultSkin()) {
        state.captionColor = 0xFFFFFFFFu;
        state.BreadcrumbColor = 0x8000000Fu;
    } else {
        state.captionColor = 0xFF000000u;
        state.BreadcrumbColor = 0xC0C0C0u;
    }

    // 9.
    state.nextPageStart = 1;
    return true;
}

} // namespace Startup
