#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test, removed afterwards; paths end without "/".
class TempFolder final {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString File(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    // Writes raw bytes, creating parent folders; returns the full path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// The folder where tests leave pictures for a person to look at.
QString ArtifactPath(const QString& name);
