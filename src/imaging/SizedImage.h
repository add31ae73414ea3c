#pragma once

#include <QImage>

// A picture and the size it is drawn at. width and height are a declared size that may differ from
// the picture's own; they outlive the picture (disposing it keeps them). A null image means "no
// picture", and drawing it does nothing.
struct SizedImage {
    QImage image;
    qint32 width = 0;
    qint32 height = 0;

    bool hasPicture() const { return !image.isNull(); }
};
