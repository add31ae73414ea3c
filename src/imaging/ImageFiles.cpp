#include "imaging/ImageFiles.h"

#include "imaging/PngChunks.h"
#include "platform/AppFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>

#include <cmath>

namespace ImageFiles {

QImage createBitmap(int width, int height, QImage::Format format) {
    if (width < 1 || height < 1) {
        return {};
    }
    QImage image(width, height, format);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);
    return image;
}

std::unique_ptr<QPainter> createCanvas(QImage& image, int width, int height, QImage::Format format) {
    image = createBitmap(width, height, format);
    if (image.isNull()) {
        return nullptr;
    }
    auto painter = std::make_unique<QPainter>(&image);
    if (!painter->isActive()) {
        return nullptr;
    }
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
    return painter;
}

QString picturePath(const QString& appPath, const QString& fileName) {
    if (fileName.contains(QLatin1Char(':'))) {
        return fileName;
    }
    if (QDir::isAbsolutePath(fileName)) {
        return QDir::cleanPath(AppFolder::resolve(QStringLiteral("/"), fileName));
    }
    return AppFolder::resolve(appPath, QStringLiteral("Resources/") + fileName);
}

namespace {

QImage readAs(QIODevice* device, const char* format) {
    QImageReader reader(device, format);
    // Told the format, Qt would still ask every image plug-in whether it reads it better, and so
    // load them all (with their libraries) for the first picture.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The decoder of the picture formats the box ships and the server sends, from their first bytes.
const char* knownFormat(QByteArrayView head) {
    if (head.startsWith("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    if (head.startsWith("BM")) {
        return "bmp";
    }
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        return "gif";
    }
    return nullptr;
}

} // namespace

QImage readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray head = file.peek(8);
    if (PngChunks::hasSignature(head)) {
        QByteArray bytes = file.readAll();
        if (!PngChunks::fit(bytes)) {
            return {};
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return readAs(&buffer, "png");
    }
    if (const char* format = knownFormat(head)) {
        return readAs(&file, format);
    }
    file.close();
    // Any other format: every decoder Qt has may try it.
    QImageReader reader(path);
    return reader.read();
}

void loadSizedImage(const QString& appPath, const QString& fileName, SizedImage& img, int height, int width) {
    img.image = QImage();
    if (!fileName.isEmpty()) {
        QImage loaded = readPicture(picturePath(appPath, fileName));
        if (!loaded.isNull()) {
            img.image = loaded.convertToFormat(kPixelFormat);
        }
    }
    if (width != 0) {
        img.width = width;
    } else if (img.hasPicture()) {
        img.width = img.image.width();
    }
    if (height != 0) {
        img.height = height;
    } else if (img.hasPicture()) {
        img.height = img.image.height();
    }
}

void disposeSizedImage(SizedImage& img) {
    img.image = QImage();
}

QImage renderCaptionText(const QString& text, const std::optional<QFont>& font, Qt::Alignment format,
                         const QColor& brush, int width, int height, qreal margin, qreal scale) {
    QImage picture;
    const QRectF layout(margin, margin, width - margin, height - margin);
    {
        std::unique_ptr<QPainter> painter;
        if (scale == 1.0) {
            painter = createCanvas(picture, width, height);
        } else {
            picture = createBitmap(int(std::lround(width * scale)), int(std::lround(height * scale)));
            picture.setDevicePixelRatio(scale);
            if (!picture.isNull()) {
                painter = std::make_unique<QPainter>(&picture);
                painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                        QPainter::SmoothPixmapTransform);
            }
        }
        if (!painter || !font || text.isEmpty() || layout.width() <= 0 || layout.height() <= 0) {
            return picture;
        }
        painter->setFont(*font);
        painter->setPen(brush);
        painter->setClipRect(layout);
        // One line: the rectangle holds a single line of the caption font, so a long caption shows
        // its start and an ellipsis rather than a wrapped second line cut in half.
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QFontMetricsF metrics(*font, &picture);
        line = metrics.elidedText(line, Qt::ElideRight, layout.width());
        painter->drawText(layout, int(format) | Qt::TextSingleLine, line);
    } // the painter ends before the picture leaves
    return picture;
}

} // namespace ImageFiles
