/*
 * Builds the program folder that the tile tests share, with flat state pictures, a placeholder and
 * a framed back picture under box/Resources/Item, along with helpers that make tiles and their
 * content.
 */
#include "tile/TileFixture.h"

#include <QPainter>

TileFolder::TileFolder() {
    // appPath ends in "/", so relative paths such as "Resources/Item/x.png" are appended to it
    // directly.
    resources.appPath = folder.path() + "/box/";
    resources.captionFontFamily = QStringLiteral("Noto Sans CJK SC");
    resources.captionColor = 0xFF000000u;
    picture("Resources/Item/item_down.png", kDown, 92, 92);
    picture("Resources/Item/item_over.png", kOver, 92, 92);
    picture("Resources/Item/item_focus.png", kFocus, 92, 92);
    picture("Resources/Item/item.png", kPlaceholder, 48, 48);
    QImage frame(48, 48, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    // A 2-pixel pen on the rectangle at (1, 1, 46, 46) covers the outer two pixels and leaves the
    // middle transparent.
    painter.setPen(QPen(QColor::fromRgba(kFrame), 2));
    painter.drawRect(1, 1, 46, 46);
    painter.end();
    // Writing no bytes creates the parent folders and an empty file, which the PNG save then
    // replaces; picture() relies on the same step.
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
    // The tile has no parent, so the unique_ptr alone decides its lifetime.
    return std::make_unique<GameTile>(resources, nullptr, startSize);
}

GameTile::Content TileFolder::grid(const QString& caption, const QString& link, const QString& picture, bool large) {
    GameTile::Content c;
    c.caption = caption;
    c.link = link;
    // A web picture is dropped and iconFromLink is turned off, so the tile shows the placeholder
    // rather than an icon from the link.
    const bool web = picture.startsWith(QLatin1String("http://")) || picture.startsWith(QLatin1String("https://"));
    c.picture = web ? QString() : picture;
    c.iconFromLink = !web;
    c.largePicture = large;
    return c;
}

GameTile::Content TileFolder::button(const QString& caption, const QString& picture, const QString& focus,
                                     const QString& down, const QString& over) {
    GameTile::Content c;
    c.caption = caption;
    c.picture = picture;
    c.focusPicture = focus;
    c.downPicture = down;
    c.overPicture = over;
    // Button content turns off the grid look and the shared state pictures, so the four arguments
    // fill slots 0 to 3.
    c.gridLook = false;
    c.sharedStatePictures = false;
    return c;
}
