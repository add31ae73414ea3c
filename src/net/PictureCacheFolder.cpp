/*
 * Finds a cached picture in Resources/img regardless of letter case. find() tries the exact name
 * first; on a miss it consults a map from case-folded names to real names, rebuilt only when the
 * folder path or its modification time differs from the last listing.
 */
#include "net/PictureCacheFolder.h"

#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

QString PictureCacheFolder::find(const QString& cachePath, const QString& name) {
    const QString folder = AppFolder::resolve(cachePath, QStringLiteral("Resources/img"));
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo(exact).isFile()) {
        return exact;
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        return {};
    }
    const QDateTime modified = folderInfo.lastModified();
    if (folder != folder_ || modified != listedAt_) {
        folder_ = folder;
        listedAt_ = modified;
        namesByFoldedName_.clear();
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& entry : entries) {
            // Two entries folding to the same name keep the one listed last.
            namesByFoldedName_.insert(entry.toCaseFolded(), entry);
        }
        ++listings_;
    }
    const auto found = namesByFoldedName_.constFind(name.toCaseFolded());
    if (found == namesByFoldedName_.constEnd()) {
        return {};
    }
    const QString path = folder + QLatin1Char('/') + *found;
    // The file may have gone since the listing, so the match is checked again.
    return QFileInfo(path).isFile() ? path : QString();
}
