/*
 * Paints mock screenshots of a main window and a player window over an already painted frame,
 * loading stock artwork from files under the bake's box directory and placing icons, tiles,
 * captions and text at fixed pixel positions. MockMainWindow picks a layout by view: 0 draws an
 * eight-game grid, 2 draws an offline notice page, and any other value draws a 32-tile catalogue
 * with paging buttons, a detail panel and a hint bubble. MockPlayerWindow draws a title bar and a
 * centred info panel with a partly filled download bar. Both paint on a premultiplied ARGB
 * conversion of the frame, prepared by art::Prepare, and return that image.
 */
#include "Bake.h"
#include "Canvas.h"
#include "Palette.h"

#include <QDir>
#include <QFileInfo>

namespace pal = art::palette;

namespace {

// Joins bake.box and the relative path with a slash; a file that cannot be read yields a null
// QImage, and callers pass the result straight to drawImage.
QImage load(const Bake& bake, const QString& relative) {
    return QImage(bake.box + QLatin1Char('/') + relative);
}

// The tile caption: 12-pixel text centred in 90 × 20 at (W / 2 − 47.4, 68).
void Caption(QPainter& p, QPointF tile, const QString& text, QColor color, int W = 92, qreal y = 68) {
    // The box's left edge works out to tile.x() + W / 2 − 44 and its top to tile.y() + y + 3.4;
    // with the default W = 92 the 86.6-wide box runs from tile.x() + 2 to tile.x() + 88.6.
    // TextSingleLine keeps a long name on one line instead of wrapping.
    p.setFont(art::textFont(12));
    p.setPen(color);
    p.drawText(QRectF(tile.x() + W / 2.0 - 45 - 2.4 + 3.4, tile.y() + y + 3.4, 86.6, 16.6),
               Qt::AlignCenter | Qt::TextSingleLine, text);
}

// The selected navigation button's look: translucent light blue with a soft bevel.
void SelectedLook(QPainter& p, const QRectF& box) {
    // Alpha 0x80 tints the box at half strength, so the tab icon drawn afterwards stays fully
    // visible on top of it.
    p.fillRect(box, QColor(0x69, 0xaa, 0xe0, 0x80));
    p.setPen(QPen(QColor(255, 255, 255, 0x70), 2));
    p.setBrush(Qt::NoBrush);
    // Insetting by 1 on the top-left and 3 on the bottom-right keeps the 2-pixel pen inside the
    // box.
    p.drawRoundedRect(box.adjusted(1, 1, -3, -3), 4, 4);
}

} // namespace

QImage MockMainWindow(const Bake& bake, const QImage& paintedFrame, const QString& skinName, int view) {
    // The painter targets this converted image, so paintedFrame itself is left unchanged.
    QImage img = paintedFrame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    art::Prepare(p);
    const QColor caption(255, 255, 255);
    // Logo: a skin's own logo sits at 80 × 32 in the middle of the 200 × 80 box.
    const QImage skinLogo(bake.box + QStringLiteral("/Skin/") + skinName + QStringLiteral("/log.png"));
    // The skin logo comes from Skin/<skinName>/log.png; when it loads, (70, 34, 80, 32) centres it
    // in the 200 × 80 box at (10, 10), whose centre is (110, 50). Otherwise the stock logo fills
    // the whole box.
    if (!skinLogo.isNull()) p.drawImage(QRectF(10 + 60, 10 + 24, 80, 32), skinLogo);
    else p.drawImage(QRectF(10, 10, 200, 80), load(bake, QStringLiteral("Resources/log.png")));
    const char* tabs[] = {"home", "Hot", "new", "list"};
    for (int i = 0; i < 4; ++i) {
        // Tabs sit at x = 255, 365, 475 and 585; the 16-pixel inset below centres a 48 × 48 icon
        // in each 80 × 80 box.
        const QRectF box(255 + i * 110, 10, 80, 80);
        // View 0 highlights the first tab; every other view, the catalogue included, highlights
        // the third. The tint is drawn before the icon so it stays behind it.
        if (i == (view == 0 ? 0 : 2)) SelectedLook(p, box);
        p.drawImage(QRectF(box.left() + 16, box.top() + 16, 48, 48),
                    load(bake, QStringLiteral("Resources/tab/%1.png").arg(QString::fromLatin1(tabs[i]))));
    }
    // Content area: the grid, relative to (1, 96).
    p.translate(1, 96);
    // Loaded once before the branch because both the game grid and the catalogue lay it over their
    // icons.
    const QImage frame = load(bake, QStringLiteral("Resources/Item/item_back.png"));
    if (view == 0) {
        const char* files[] = {"blackjack", "point24", "memory", "hilo", "klondike", "freecell", "spider", "hearts"};
        const char* names[] = {"二十一点", "二十四点", "翻牌配对", "猜大小", "接龙", "空当接龙", "蜘蛛纸牌", "红心大战"};
        for (int i = 0; i < 8; ++i) {
            // Four columns stepping 142 and two rows stepping 132, relative to (1, 96); for
            // example i = 5 is column 1, row 1, at (272, 242). Tile 1 gets the hover image
            // underneath everything else.
            const QPointF t(130 + (i % 4) * 142, 110 + (i / 4) * 132);
            if (i == 1) p.drawImage(t, load(bake, QStringLiteral("Resources/Item/item_over.png")));
            // The 60 × 62 icon goes first and the 68 × 68 frame over it, so the frame's border
            // covers the icon's edges; reversing the order would hide the frame.
            p.drawImage(QRectF(t.x() + 17, t.y() + 7, 60, 62),
                        load(bake, QStringLiteral("Resources/app/%1.jpg").arg(QString::fromLatin1(files[i]))));
            p.drawImage(QRectF(t.x() + 13, t.y() + 4, 68, 68), frame);
            Caption(p, t, QString::fromUtf8(names[i]), caption);
        }
    } else if (view == 2) {
        // The "hot" view without a server: the offline page over the grid.
        p.resetTransform();
        const QRect web(2, 97, 766, 471);
        // The clip trims the strip tiles that start left of the page and overhang its right edge.
        p.setClipRect(web);
        p.fillRect(web, Qt::white);
        const QImage strip = load(bake, QStringLiteral("Resources/weberror/metro_bg.png"));
        // The start x is chosen so that a tile edge falls on the page centre. With a 100-pixel
        // strip: 2 + 383 % 100 − 100 = −15, so edges fall at −15, 85, …, 385 = 2 + 383.
        for (int x = web.left() + (web.width() / 2) % strip.width() - strip.width(); x < web.right(); x += strip.width())
            p.drawImage(x, web.top(), strip);
        const QImage gif = load(bake, QStringLiteral("Resources/weberror/bg.gif"));
        // The 22-pixel text line and the image below it are centred together as one block. For a
        // 200-pixel image, blockH = 222 and top = 97 + (471 − 222) / 2 = 221, using integer
        // division.
        const int blockH = 22 + gif.height();
        const int top = web.top() + (web.height() - blockH) / 2;
        p.setFont(art::textFont(16));
        p.setPen(QColor(0xff, 0, 0));
        p.drawText(QRect(web.left(), top, web.width(), 22), Qt::AlignCenter, QStringLiteral("亲，该功能需要联网使用！"));
        p.drawImage(web.left() + (web.width() - gif.width()) / 2, top + 22, gif);
    } else {
        const QImage over = load(bake, QStringLiteral("Resources/Item/item_over.png"));
        const QImage down = load(bake, QStringLiteral("Resources/Item/item_down.png"));
        QDir pictures(bake.site + QStringLiteral("/pictures"));
        // Eight columns stepping 93 and four rows stepping 102. Tile 10 gets the hover image and
        // tile 21 the pressed image, each drawn under its icon.
        for (int i = 0; i < 32; ++i) {
            const QPointF t(15 + (i % 8) * 93, 40 + (i / 8) * 102);
            if (i == 10) p.drawImage(t, over);
            if (i == 21) p.drawImage(t, down);
            // Pictures are numbered from 1 and read from bake.site/pictures, so tile i shows (i +
            // 1).jpg.
            const QImage pic(pictures.filePath(QStringLiteral("%1.jpg").arg(i + 1)));
            // Tile 5 shows the generic item image and the "下载中…" caption instead of a picture and
            // frame.
            if (i == 5) {
                p.drawImage(QRectF(t.x() + 22, t.y() + 10, 48, 48), load(bake, QStringLiteral("Resources/Item/item.png")));
            } else {
                p.drawImage(QRectF(t.x() + 25, t.y() + 12, 43, 44), pic);
                p.drawImage(QRectF(t.x() + 22, t.y() + 10, 48, 48), frame);
            }
            Caption(p, t, i == 5 ? QStringLiteral("下载中…") : QStringLiteral("游戏 %1").arg(i + 1), caption);
        }
        // Paging buttons.
        const QImage normal = load(bake, QStringLiteral("Resources/Item/moer1.png"));
        const QImage hover = load(bake, QStringLiteral("Resources/Item/moer.png"));
        // Each button is 85 × 40 at y = 5. Only the middle entry uses the hover image. Its text
        // box lies at at.x() + 4.9, at.y() + 11.4, by the same 86.6 × 16.6 sizing as Caption.
        const struct { qreal x; const char* text; bool lit; } buttons[] = {
            {568, "帮我选", false}, {668, "换一批", true}, {10, "分类：", false}};
        for (const auto& b : buttons) {
            const QPointF at(b.x, 5);
            p.drawImage(QRectF(at, QSizeF(85, 40)), b.lit ? hover : normal);
            p.setFont(art::textFont(12));
            p.setPen(caption);
            p.drawText(QRectF(at.x() + 85 / 2.0 - 45 + 4 + 3.4, at.y() + 20 - 12 + 3.4, 86.6, 16.6), Qt::AlignCenter,
                       QString::fromUtf8(b.text));
        }
        p.setFont(art::textFont(12));
        p.setPen(QColor(0xd4, 0xd0, 0xc8));
        p.drawText(QPointF(100, 15 + 12), QStringLiteral(">> 全部游戏 > 80款"));
        // Detail panel right of tile 10 (left 201, top 142).
        const QPointF panel(15 + 2 * 93 + 92, 142);
        // The translate(1, 96) is still active, so the panel at (293, 142) lands at absolute (294,
        // 238). Text is set 30 pixels in, on baselines at +24, +50, +74 and +94, with the wrapped
        // description in a 200 × 96 box from +100.
        p.drawImage(panel, load(bake, QStringLiteral("Resources/Item/tsr.png")));
        const qreal x = panel.x() + 30;
        p.setFont(art::textFont(14, QFont::Bold));
        p.setPen(Qt::black);
        p.drawText(QPointF(x, panel.y() + 10 + 14), QStringLiteral("游戏 11"));
        p.setFont(art::textFont(12));
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(QPointF(x, panel.y() + 50), QStringLiteral("类型:"));
        p.setPen(QColor(0, 0x80, 0));
        p.drawText(QPointF(x + 40, panel.y() + 50), QStringLiteral("扑克牌"));
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(QPointF(x + 100, panel.y() + 50), QStringLiteral("大小:"));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 132, panel.y() + 50), QStringLiteral("1.2 MB"));
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(QPointF(x, panel.y() + 74), QStringLiteral("标签:"));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 36, panel.y() + 74), QStringLiteral(" 纸牌 单人 经典怀旧"));
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        p.drawText(QPointF(x, panel.y() + 94), QStringLiteral("-----------------------------------"));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(QRectF(x, panel.y() + 100, 200, 96), Qt::TextWordWrap,
                   QStringLiteral("与庄家一对一比点数，规则简单，一局只要一分钟。"));
        // Resetting the transform places the bubble and its text in absolute image pixels.
        p.resetTransform();
        // Hint bubble and the loading bar.
        p.drawImage(QPointF(10, 440), load(bake, QStringLiteral("Resources/bubble.png")));
        p.setFont(art::textFont(12));
        p.setPen(QColor(0xff, 0xff, 0x00));
        p.drawText(QRectF(10, 440, 168, 32), Qt::AlignCenter, QStringLiteral("热门单机小游戏大全"));
    }
    return img;
}

QImage MockPlayerWindow(const Bake& bake, const QImage& paintedFrame, QColor captionColor) {
    // As in MockMainWindow, drawing goes to a premultiplied copy so the caller's frame stays
    // untouched.
    QImage img = paintedFrame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    art::Prepare(p);
    p.drawImage(QRectF(4, 8, 16, 16), load(bake, QStringLiteral("Resources/tembrisk.png")));
    p.setFont(art::textFont(12));
    p.setPen(captionColor);
    // The title is vertically centred in the 31-pixel band above the play area, to the right of
    // the 16 × 16 icon at (4, 8).
    p.drawText(QRectF(24, 0, 600, 31), Qt::AlignVCenter, QStringLiteral("经典二十一点"));
    const QRect play(1, 30, 798, 569);
    p.fillRect(play, Qt::black);
    // After this translate, later coordinates are relative to the play area's top-left corner at
    // (1, 30).
    p.translate(play.topLeft());
    // Centres a 511 × 342 panel in 800 × 600 using integer halves: (400 − 255, 300 − 171) = (145,
    // 129). The close button sits at panel + (474, 0).
    const QPointF panel(800 / 2 - 511 / 2, 600 / 2 - 342 / 2);
    p.drawImage(panel, load(bake, QStringLiteral("Resources/player/panel.png")));
    p.drawImage(panel + QPointF(474, 0), load(bake, QStringLiteral("Resources/player/close.png")));
    p.setFont(art::textFont(14, QFont::Bold));
    p.setPen(Qt::black);
    p.drawText(panel + QPointF(16, 8 + 15), QStringLiteral("经典二十一点"));
    p.setFont(art::textFont(12, QFont::Bold));
    p.drawText(panel + QPointF(40, 40 + 12), QStringLiteral("详情"));
    p.setFont(art::textFont(12));
    p.drawText(QRectF(panel + QPointF(14, 78), QSizeF(480, 200)), Qt::TextWordWrap,
               QStringLiteral("二十一点又叫黑杰克，和庄家比点数的经典扑克游戏，A可以算1点也可以算11点。\n\n"
                              "操作说明:点击“要牌”再拿一张，点击“停牌”结束本局。"));
    // x = 400 − 143 = 257; y is 3 pixels below the panel's bottom, 129 + 345 = 474.
    const QPointF bar(800 / 2 - 287 / 2, panel.y() + 342 + 3);
    p.drawImage(bar, load(bake, QStringLiteral("Resources/progress/download_back.png")));
    const QImage fore = load(bake, QStringLiteral("Resources/progress/download_fore.png"));
    // The source rectangle takes only the left 144 pixels of the foreground, so the bar shows as
    // partly filled over its background.
    p.drawImage(bar, fore, QRectF(0, 0, 144, fore.height()));
    return img;
}
