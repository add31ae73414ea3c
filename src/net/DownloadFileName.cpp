/*
 * Builds the save path for one download. from() takes the address's last segment as the name,
 * resolves the folder, and asks refusalOf whether the name may stand as a plain file there; only
 * an accepted name gets a path. shownPath gives a printable form of the path for messages.
 */
#include "net/DownloadFileName.h"

#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>

QString DownloadFileName::nameFromAddress(const QString& address) {
    QString text = address;
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return text.mid(text.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString DownloadFileName::resolveFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return {};
    }
    // A folder starting with either separator is resolved from the root, any other from the
    // current directory.
    const bool absolute = folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('\\'));
    const QString base = absolute ? QStringLiteral("/") : QDir::currentPath();
    QString resolved = QDir::cleanPath(AppFolder::resolve(base, folder));
    return resolved;
}

QString DownloadFileName::shownPath() const {
    // folder_ is empty only when from() returned early, and then path is "" too.
    if (folder_.isEmpty()) {
        return path;
    }
    QString shownName = name;
    for (QChar& c : shownName) {
        // Control characters become "?" so the message stays one readable line.
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return AppFolder::withTrailingSlash(folder_) + shownName;
}

std::optional<QString> DownloadFileName::refusalOf(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("The address names no file");
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        return QStringLiteral("\"%1\" is not a file name").arg(name);
    }
    // The limit counts bytes of the name encoded for the file system, not characters: 128
    // characters of two bytes each make 256 bytes and are refused.
    if (QFile::encodeName(name).size() > kMaxNameBytes) {
        return QStringLiteral("The file name is longer than %1 bytes").arg(kMaxNameBytes);
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            return QStringLiteral("The file name holds a folder separator");
        }
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("The file name holds a control character");
        }
    }
    return std::nullopt;
}

DownloadFileName DownloadFileName::from(const QString& folder, const QString& address) {
    DownloadFileName result;
    // An empty input leaves name, path and refusal all empty: refused() is false, yet path is "".
    if (folder.isEmpty() || address.isEmpty()) {
        return result;
    }
    result.name = nameFromAddress(address);
    result.folder_ = resolveFolder(folder);
    // value_or("") leaves refusal empty for an accepted name, which refused() reads as accepted.
    result.refusal = refusalOf(result.name).value_or(QString());
    if (!result.refused()) {
        result.path = AppFolder::withTrailingSlash(result.folder_) + result.name;
    }
    return result;
}
