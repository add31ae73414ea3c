#include "settings_window/SkinChoices.h"

#include "browse/Navigation.h"
#include "drawing/MainLayout.h"
#include "platform/AppFolder.h"
#include "platform/Gbk.h"
#include "skin/SkinnedFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace SkinChoices {

bool isBuiltIn(const QString& skinName) {
    return skinName.isEmpty() || skinName == kBuiltIn;
}

QStringList available(const QString& appPath) {
    QStringList names;
    const QDir skins(AppFolder::resolve(appPath, QStringLiteral("Skin")));
    for (const QString& name : skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = skins.filePath(name) + QLatin1Char('/');
        const bool holdsSkin = QFileInfo(AppFolder::resolve(folder, QStringLiteral("Skin.ini"))).isFile() ||
                               QFileInfo(AppFolder::resolve(folder, QStringLiteral("main.bmp"))).isFile();
        // The name becomes a line of the settings file: a line break in it would end that line early.
        const bool oneLine =
            std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20; });
        // The settings file is GBK: a name it cannot hold (an emoji) would be kept as "?".
        const bool storable = Gbk::toUnicode(Gbk::fromUnicode(name)) == name;
        if (holdsSkin && oneLine && storable && !isBuiltIn(name)) {
            names << name;
        }
    }
    names.prepend(kBuiltIn);
    return names;
}

QString label(const QString& skinName) {
    return isBuiltIn(skinName) ? QCoreApplication::translate("SettingsWindow", "默认（内置）") : skinName;
}

QImage preview(const QString& appPath, const QString& skinName, QSize size) {
    // The frame paints itself for a window; an unshown one of the main window's size serves here.
    QWidget stand(nullptr, Qt::Window | Qt::FramelessWindowHint);
    stand.resize(MainLayout::kFormSize);
    SkinnedFrame frame(appPath);
    const QString name = isBuiltIn(skinName) ? QString() : skinName;
    frame.setBackgroundPicture(appPath + QStringLiteral("Skin/") + name + QStringLiteral("/bkg.jpg"));
    frame.maxButton(false); // before skin(): the first layout places the buttons
    frame.skin(name, &stand);
    QImage image = frame.composedImage().copy();
    if (image.isNull()) {
        return {};
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage skinLogo(
        AppFolder::resolve(appPath, QStringLiteral("Skin/") + name + QStringLiteral("/log.png")));
    if (!name.isEmpty() && !skinLogo.isNull()) {
        const QRect box = MainLayout::kLogo;
        p.drawImage(QRect(box.center() - QPoint(40, 16), QSize(80, 32)), skinLogo);
    } else {
        p.drawImage(MainLayout::kLogo,
                    QImage(AppFolder::resolve(appPath, QStringLiteral("Resources/log.png"))));
    }
    for (int i = 0; i < 4; ++i) {
        const QRect button = MainLayout::navButton(MainLayout::kFormSize, i);
        const QImage picture(
            AppFolder::resolve(appPath, QStringLiteral("Resources/tab/") + Navigation::kPictures[i]));
        p.drawImage(QRect(button.center() - QPoint(23, 23), QSize(48, 48)), picture);
    }
    // The content area, as the grid's tiles sit on it.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRect(QPoint(1, 96), MainLayout::kFormSize - QSize(2, 105)), 6, 6);
    p.setBrush(QColor(255, 255, 255, 70));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 8; ++column) {
            p.drawRoundedRect(QRect(12 + column * 94, 140 + row * 100, 86, 86), 6, 6);
        }
    }
    p.end();
    // The frame composes at the screen's scale: shrink to `size` in device pixels, so the label shows
    // the picture at `size` and sharp.
    const qreal scale = image.devicePixelRatio();
    QImage shown = image.scaled(size * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(scale);
    return shown;
}

} // namespace SkinChoices
