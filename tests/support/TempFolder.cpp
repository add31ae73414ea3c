/*
 * Writes and reads files inside a test's temporary folder and returns paths in the shared
 * artifacts folder; writing makes parent folders first, and reading a missing or unopenable file
 * returns empty bytes.
 */
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempFolder::TempFolder() = default;

QString TempFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString path = File(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
    }
    // The path comes back even when the file could not be opened for writing.
    return path;
}

QByteArray TempFolder::read(const QString& relative) const {
    QFile f(File(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

QString ArtifactPath(const QString& name) {
    QDir().mkpath(QStringLiteral(TEMBRISK_ARTIFACTS_DIR));
    return QStringLiteral(TEMBRISK_ARTIFACTS_DIR) + QLatin1Char('/') + name;
}
