/*
 * Builds paths inside the program folder. resolve() walks the names of the relative path one by
 * one from the base, using each name's exact spelling when it exists and otherwise the entry of
 * the folder reached so far whose name matches it without regard to case. After the first name
 * that is found in neither way, the rest are appended as given without listing any folder.
 */
#include "platform/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppFolder {

QString withTrailingSlash(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

QString programFolder() {
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

QString resolve(const QString& base, const QString& relative) {
    QString normalized = relative;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList names = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    // Trailing slashes are dropped so names join with exactly one "/", but a lone "/" is kept so
    // the root still works.
    while (current.size() > 1 && current.endsWith(QLatin1Char('/'))) {
        current.chop(1);
    }
    bool exists = QFileInfo(current).isDir();
    for (const QString& name : names) {
        QString next = current + QLatin1Char('/') + name;
        // The folder is listed only when the exact spelling is missing. Example: base "/opt/app/"
        // and "Resources\Img\" with a folder "resources/img" give "/opt/app/resources/img/".
        if (exists && !QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString& entry : entries) {
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    next = current + QLatin1Char('/') + entry;
                    found = true;
                    break;
                }
            }
            // After a miss, exists stays false, so later names are never looked up in a folder
            // that does not exist.
            exists = found;
        }
        current = next;
    }
    // The original text is checked because split() dropped any trailing separator.
    if (!relative.isEmpty() && (relative.endsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('\\')))) {
        current = withTrailingSlash(current);
    }
    return current;
}

} // namespace AppFolder
