/*
 * Turns a save folder and a download address into the path a file is saved under, or into a
 * refusal. The name is the text after the last slash or backslash, and the folder becomes a
 * cleaned absolute path. A name that is empty, a dot entry, too long in encoded bytes, or holds a
 * control character is refused, and path stays empty.
 */
#include "controls/DownloadFileName.h"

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
    const bool absolute = folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('\\'));
    // A folder starting with a slash or backslash resolves from the root; any other folder
    // resolves from the current directory.
    const QString base = absolute ? QStringLiteral("/") : QDir::currentPath();
    QString resolved = QDir::cleanPath(AppFolder::resolve(base, folder));
    return resolved;
}

// Control characters become '?' so the shown text stays printable. Without a folder, this returns
// path, which is empty.
QString DownloadFileName::Shown() const {
    if (folder_.isEmpty()) {
        return path;
    }
    QString shownName = name;
    for (QChar& c : shownName) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return AppFolder::withTrailingSlash(folder_) + shownName;
}

DownloadFileName DownloadFileName::from(const QString& folder, const QString& address) {
    DownloadFileName result;
    // Missing input gives an empty result with no refusal text.
    if (folder.isEmpty() || address.isEmpty()) {
        return result;
    }
    result.name = nameFromAddress(address);
    result.folder_ = resolveFolder(folder);
    if (result.name.isEmpty()) {
        result.refusal = QStringLiteral("The address names no file");
    } else if (result.name == QLatin1String(".") || result.name == QLatin1String("..")) {
        result.refusal = QStringLiteral("\"%1\" is not a file name").arg(result.name);
    } else if (QFile::encodeName(result.name).size() > kMaxNameBytes) {
        result.refusal = QStringLiteral("The file name is longer than %1 bytes").arg(kMaxNameBytes);
    } else {
        for (const QChar c : result.name) {
            if (c.category() == QChar::Other_Control) {
                result.refusal = QStringLiteral("The file name holds a control character");
                break;
            }
        }
    }
    // Only an accepted name gets a path.
    if (!result.refused()) {
        result.path = AppFolder::withTrailingSlash(result.folder_) + result.name;
    }
    return result;
}
