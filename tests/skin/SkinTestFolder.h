#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// A program folder for skin tests, with skin folders made here.
class SkinTestFolder final {
public:
    QString appPath() const { return folder_.path() + QLatin1Char('/'); }
    // Writes "Skin/<name>/Skin.ini" (raw bytes, section included by the caller).
    void writeIni(const QString& name, const QByteArray& ini) const;
    // Writes a picture under "Skin/<name>/" in the format its suffix names.
    QString writePicture(const QString& name, const QString& file, const QImage& picture) const;
    // A dark skin of our own: frame, button strip, rounded corners, white caption and a background.
    void makeSlateSkin(const QString& name) const;

private:
    TempFolder folder_;
};

QImage solidPicture(int w, int h, QColor colour);
