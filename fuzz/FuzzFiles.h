#pragma once

// For harnesses whose readers take a file name rather than bytes: one private folder per process,
// removed at exit, and the input written to a file in it.
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace FuzzFiles {

inline QString folder() {
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::abort();
    }
    return dir.path();
}

// Writes the input as `relativeName` under folder() (making its folders) and returns its full path.
inline QString write(const QString& relativeName, const uint8_t* data, size_t size) {
    const QString path = folder() + QLatin1Char('/') + relativeName;
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::abort();
    }
    return path;
}

} // namespace FuzzFiles
