#include "tile/TileFixture.h"

#include <QPainter>

TileFolder::TileFolder() {
    state.appPath = folder.path() + "/box/";
    state.captionFontFamily = QStringLiteral("Noto Sans CJK SC");
    state.captionColor = 0xFF000000u;
    picture("Resources/Item/item_down.png", kDown, 92, 92);
    picture("Resources/Item/item_over.png", kOver, 92, 92);
    picture("Resources/Item/item_focus.png", kFocus, 92, 92);
    picture("Resources/Item/item.png", kPlaceholder, 48, 48);
    QImage frame(48, 48, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(QPen(QColor::fromRgba(kFrame), 2));
    painter.drawRect(1, 1, 46, 46);
    painter.end();
    frame.save(folder.write("box/Resources/Item/item_back.png", {}), "PNG");
}

QString TileFolder::picture(const QString& relative, QRgb color, int w, int h) const {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(color));
    const QString path = folder.write("box/" + relative, {});
    image.save(path, "PNG");
    return path;
}

std::unique_ptr<GameTile> TileFolder::Tile(QSize startSize) {
    return std::make_unique<GameTile>(state, nullptr, startSize);
}
