/*
 * Draws realistic skin pictures into the fixture's program folder, builds tiles in several looks
 * and states, and saves them side by side on one sheet, plus the composed picture of the first
 * tile. DrawSkin overwrites the fixture's flat state, frame and placeholder pictures under the
 * same names, so every tile built afterwards loads the drawn ones. Each tile is rendered into one
 * shared painter as it is placed, in rows of five cells. Nothing is asserted about the pixels.
 */
#include "controls/GameTile.h"

#include "tile/TileFixture.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

// A transparent ARGB32 canvas, so anything left unpainted stays see-through in the saved PNG.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage& image, const QString& path) {
    // Reports the path when the PNG cannot be saved.
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Pictures in the spirit of the shipped ones, drawn here so the sheet shows real looks.
void DrawSkin(TileFolder& f) {
    const QString item = f.resources.appPath + "Resources/Item/";
    // Each state picture is 92 × 92, the grid tile size, and its rounded rectangle is inset by 1.5
    // so the 1.5-pixel pen stays inside.
    auto state = [&](const char* name, QColor fill, QColor edge) {
        QImage image = Blank(92, 92);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1.5, 1.5, 89, 89), 8, 8);
        p.end();
        Save(image, item + name);
    };
    state("item_over.png", QColor(120, 180, 255, 70), QColor(90, 150, 230));
    state("item_down.png", QColor(60, 120, 220, 110), QColor(40, 90, 190));
    // Focus is only a coloured outline, because its fill has zero alpha.
    state("item_focus.png", QColor(0, 0, 0, 0), QColor(240, 160, 40));

    // The frame and the placeholder are 48 × 48, the size at which the small layout draws them.
    QImage frame = Blank(48, 48);
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 230), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 1.5, 43, 45), 6, 6);
        p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        p.drawRoundedRect(QRectF(1, 0, 46, 48), 7, 7);
    }
    Save(frame, item + "item_back.png");

    QImage placeholder = Blank(48, 48);
    {
        QPainter p(&placeholder);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(210, 214, 220));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 3, 40, 42), 6, 6);
        p.setBrush(QColor(170, 176, 186));
        p.drawEllipse(QPointF(24, 22), 9, 9);
    }
    Save(placeholder, item + "item.png");

    auto button = [&](const char* name, QColor top, QColor bottom) {
        QImage image = Blank(85, 40);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 40);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(QPen(bottom.darker(130), 1));
        p.drawRoundedRect(QRectF(0.5, 0.5, 84, 39), 7, 7);
        p.end();
        Save(image, item + name);
    };
    button("moer1.png", QColor(250, 250, 252), QColor(214, 222, 232));
    button("moer.png", QColor(255, 236, 190), QColor(250, 196, 90));
}

// Writes a 96 × 96 gradient with a centred symbol under Resources/Item and returns the path
// relative to Resources, the form grid content takes, such as "Item/spade.png".
QString GamePicture(TileFolder& f, const char* name, QColor a, QColor b, const QString& symbol) {
    QImage image = Blank(96, 96);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 96, 96);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(54);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, symbol);
    p.end();
    const QString path = f.resources.appPath + "Resources/Item/" + name;
    Save(image, path);
    return "Item/" + QString::fromLatin1(name);
}

void Send(GameTile& tile, QEvent::Type type) {
    // A press reports the left button as held; a release reports none held.
    QMouseEvent event(type, QPointF(20, 20), tile.mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tile, &event);
}

// A picture generator, not a check: it writes tile_looks.png and tile_composition.png for a person to
// look at. What each look draws is asserted pixel by pixel in GameTileTest.
TEST(TilePictureGenerator, SheetOfLooksAndStates) {
    TileFolder f;
    DrawSkin(f);
    const QString spade = GamePicture(f, "spade.png", QColor(30, 130, 80), QColor(10, 70, 40), "♠");
    const QString heart = GamePicture(f, "heart.png", QColor(220, 60, 70), QColor(130, 20, 40), "♥");

    constexpr int kCell = 110;
    // Five 110-pixel cells across and three down, plus a 10-pixel margin on each side, give 570 ×
    // 350.
    QImage sheet(kCell * 5 + 20, kCell * 3 + 20, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 240, 245));
    QPainter painter(&sheet);
    int column = 0;
    int row = 0;
    std::vector<std::unique_ptr<GameTile>> keep;
    // Renders the tile at once, centred in its cell. A 92-wide tile in column 0 lands at x = 10 +
    // (110 − 92) / 2 = 19. keep holds the tile alive, and the sixth placement wraps to the next
    // row.
    auto place = [&](std::unique_ptr<GameTile> tile) {
        tile->render(&painter,
                     QPoint(10 + column * kCell + (kCell - tile->width()) / 2, 10 + row * kCell + 8),
                     QRegion(), QWidget::RenderFlags());
        keep.push_back(std::move(tile));
        if (++column == 5) {
            column = 0;
            ++row;
        }
    };
    bool large = false;
    // large is read when each tile is made, so the flag in force at the call decides the layout.
    auto grid = [&](const QString& caption, const QString& picture, const char* look) {
        auto tile = f.Tile();
        // The cursor points far outside, but no poll runs before rendering, so a hover set by the
        // move event still shows.
        tile->setCursorSource([] { return QPoint(-1000, -1000); });
        tile->setContent(TileFolder::grid(caption, "", picture, large));
        const QString how = QString::fromLatin1(look);
        if (how.contains("focus")) {
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(tile.get(), &in);
        }
        if (how.contains("hover")) {
            QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(tile.get(), &move);
        }
        if (how.contains("pressed")) {
            Send(*tile, QEvent::MouseButtonPress);
        }
        return tile;
    };

    // Row 1: small pictures in every state.
    f.resources.captionFontFamily = QStringLiteral("Noto Sans CJK SC");
    large = false;
    place(grid("蜘蛛纸牌", spade, "normal"));
    place(grid("蜘蛛纸牌", spade, "hover"));
    place(grid("蜘蛛纸牌", spade, "pressed"));
    place(grid("蜘蛛纸牌", spade, "focus"));
    place(grid("红心大战", "", "normal"));
    // Row 2: large pictures (home view), a long caption, a missing picture.
    large = true;
    place(grid("红心大战", heart, "normal"));
    place(grid("红心大战", heart, "hover"));
    place(grid("红心大战", heart, "pressed focus"));
    large = false;
    place(grid("超级豪华版蜘蛛纸牌接龙大全", spade, "normal"));
    // grid() drops an http picture, so this tile shows the placeholder.
    place(grid("Solitaire", "http://host/p/missing.png", "hover"));
    // Row 3: the button look.
    for (const char* look : {"normal", "hover", "pressed"}) {
        auto tile = f.Tile(QSize(85, 40));
        tile->setCursorSource([] { return QPoint(-1000, -1000); });
        // Captions follow the column: columns 0, 1 and 2 of the third row give 换一批, 帮我选 and 换一批.
        tile->setContent(TileFolder::button(QString::fromUtf8(column % 2 ? "帮我选" : "换一批"),
                                            f.resources.appPath + "Resources/Item/moer1.png",
                                            f.resources.appPath + "Resources/Item/moer.png"));
        if (QString(look) == "hover") {
            QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(tile.get(), &move);
        }
        if (QString(look) == "pressed") {
            Send(*tile, QEvent::MouseButtonPress);
        }
        place(std::move(tile));
    }
    f.resources.captionFontFamily.clear();
    place(grid("无字体", spade, "normal")); // no caption font: no caption
    painter.end();
    Save(sheet, ArtifactPath("tile_looks.png"));
    // keep.front() is the first tile placed: the small spade tile in the normal state.
    Save(keep.front()->composedPicture(), ArtifactPath("tile_composition.png"));
}

} // namespace
