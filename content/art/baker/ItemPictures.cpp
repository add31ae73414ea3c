// Pictures of the tile control: the state looks of a grid tile, the icon frame and placeholder,
// the default folder picture, the button tiles, the detail panel and the file-type icons.
#include "Bake.h"
#include "Canvas.h"
#include "Motifs.h"
#include "Palette.h"

namespace pal = art::palette;
using art::NewImage;
using art::RoundRect;

namespace {

// Hover, press and focus looks cover the whole 92 × 92 tile: the icon sits at (22, 10, 48, 48) and
// the caption at y 68..88, so the shape hugs both with a small margin. They are translucent so
// they read on the dark named skins and on the light built-in look alike.
QImage TileState(QColor fillTop, QColor fillBottom, QColor border, qreal borderWidth,
                 bool innerShadow) {
    QImage img = NewImage(92, 92);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF r(2.5, 1.5, 87, 89);
    const QPainterPath shape = RoundRect(r, 10);
    p.fillPath(shape, art::Vertical(r, fillTop, fillBottom));
    if (innerShadow) {
        // A pressed tile looks sunk: darker rim along the top.
        QLinearGradient g(r.topLeft(), r.topLeft() + QPointF(0, 10));
        g.setColorAt(0, QColor(0, 0, 0, 60));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillPath(shape, g);
    } else {
        // A lit tile catches light along the top.
        QLinearGradient g(r.topLeft(), r.topLeft() + QPointF(0, 30));
        g.setColorAt(0, QColor(255, 255, 255, 55));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(RoundRect(r.adjusted(1, 1, -1, -1), 9), g);
    }
    p.setPen(QPen(border, borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

// The icon frame is drawn over the tile's picture, whose rectangle is (3, 2, 43, 44) inside this
// 48 × 48 picture (and the same proportions when drawn at 68 × 68 in the large style). The frame's
// inner corners are filled so every picture gets rounded corners, and a soft gloss lies on top.
QPainterPath FrameRing() {
    QPainterPath outer = RoundRect(QRectF(1, 0.5, 46.5, 46.5), 9);
    QPainterPath inner = RoundRect(QRectF(3, 2, 43, 44), 6.5);
    return outer.subtracted(inner);
}

void paintFrame(QPainter& p, bool withGloss) {
    const QPainterPath outer = RoundRect(QRectF(1, 0.5, 46.5, 46.5), 9);
    // A thin dark outline keeps the frame visible on light backgrounds.
    p.setPen(QPen(QColor(10, 20, 40, 70), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundRect(QRectF(0.5, 0.5, 47, 47), 9.5));
    p.fillPath(FrameRing(), art::Vertical(outer.boundingRect(), QColor(255, 255, 255, 250),
                                          QColor(0xdc, 0xe5, 0xf1, 250)));
    if (withGloss) {
        QPainterPath gloss;
        gloss.moveTo(3, 14);
        gloss.lineTo(3, 8.5);
        gloss.quadTo(3, 2, 9.5, 2);
        gloss.lineTo(39.5, 2);
        gloss.quadTo(46, 2, 46, 8.5);
        gloss.lineTo(46, 14);
        gloss.cubicTo(34, 20, 15, 20, 3, 14);
        QLinearGradient g(0, 2, 0, 20);
        g.setColorAt(0, QColor(255, 255, 255, 90));
        g.setColorAt(1, QColor(255, 255, 255, 10));
        p.fillPath(gloss, g);
    }
}

QImage ItemBack() {
    QImage img = NewImage(48, 48);
    QPainter p(&img);
    art::Prepare(p);
    paintFrame(p, true);
    return img;
}

// Shown instead of a picture that is missing or still downloading; no frame is drawn over it,
// so it carries its own.
QImage ItemPlaceholder() {
    QImage img = NewImage(48, 48);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF hole(3, 2, 43, 44);
    p.fillPath(RoundRect(hole, 6.5), art::Vertical(hole, pal::kSlate300, pal::kSlate500));
    art::DrawMotif(p, art::Motif::Gamepad, hole.adjusted(6, 6, -6, -4), QColor(255, 255, 255, 235),
                   pal::kAmber, 0);
    paintFrame(p, true);
    return img;
}

// A bold coloured square with a white pictogram: the look of every category, tag and game picture.
QImage FolderPicture() {
    QImage img = NewImage(86, 88);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, 86, 88);
    p.fillRect(all, art::Vertical(all, pal::kAmberLight, pal::kAmberDeep));
    // Folder: back flap with a tab, a sheet of paper, the front flap.
    const QRectF back(13, 22, 60, 46);
    QPainterPath backPath = RoundRect(back, 6);
    backPath.addPath(RoundRect(QRectF(13, 16, 26, 14), 5));
    backPath.setFillRule(Qt::WindingFill);
    art::DropShadow(p, backPath.simplified(), QPointF(0, 2), 3, QColor(90, 40, 0, 90));
    p.fillPath(backPath.simplified(), QColor(0xfb, 0xe3, 0xb4));
    p.fillPath(RoundRect(QRectF(19, 25, 48, 30), 3), QColor(255, 255, 255));
    QPainterPath front;
    front.moveTo(11, 36);
    front.lineTo(75, 36);
    front.lineTo(71, 68);
    front.quadTo(70.5, 71, 67, 71);
    front.lineTo(19, 71);
    front.quadTo(15.5, 71, 15, 68);
    front.closeSubpath();
    p.fillPath(front, art::Vertical(front.boundingRect(), QColor(0xff, 0xf4, 0xdc), QColor(0xff, 0xe0, 0xa6)));
    art::DrawMotif(p, art::Motif::Star, QRectF(33, 43, 20, 20), pal::kAmberDeep, pal::kAmberDeep, 0);
    return img;
}

// The "换一批", "帮我选" and "分类：" buttons, stretched to 85 × 40. The caption is drawn by the
// program in white (named skins) or black (built-in look), so the normal face is a translucent
// glass pill that takes its tone from what lies behind, and the hover face is a mid blue on which
// both caption colours read.
QImage ButtonFace(bool hover) {
    QImage img = NewImage(85, 40);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF r(1.5, 2.5, 82, 35);
    const QPainterPath shape = RoundRect(r, 17.5);
    p.fillPath(shape.translated(0, 1), QColor(0, 0, 0, 45));
    if (hover) {
        p.fillPath(shape, art::Vertical(r, QColor(0x5c, 0xaa, 0xe6), QColor(0x2f, 0x7c, 0xc4)));
        p.setPen(QPen(QColor(0xa8, 0xd4, 0xf7), 1.0));
    } else {
        p.fillPath(shape, art::Vertical(r, QColor(0x9f, 0xb6, 0xd6, 150), QColor(0x5d, 0x76, 0x9c, 150)));
        p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    QLinearGradient gloss(0, r.top(), 0, r.center().y());
    gloss.setColorAt(0, QColor(255, 255, 255, hover ? 70 : 60));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(RoundRect(r.adjusted(2, 1.5, -2, -r.height() / 2), 14), gloss);
    return img;
}

// Background of the detail panel (310 × 220). The labels start at x 30, y 10 and end about 190
// pixels down; their colours are fixed dark greys, green and black, so the card is always light.
QImage DetailPanel() {
    QImage img = NewImage(310, 220);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF card(18.5, 3.5, 286, 208);
    const QPainterPath shape = RoundRect(card, 10);
    art::DropShadow(p, shape, QPointF(0, 3), 5, QColor(5, 12, 25, 120));
    p.fillPath(shape, art::Vertical(card, QColor(0xff, 0xff, 0xff), pal::kSlate50));
    // Title band behind the game's name.
    QPainterPath band;
    band.addRoundedRect(card.adjusted(1, 1, -1, 0).adjusted(0, 0, 0, -(card.height() - 28)), 9, 9);
    band.addRect(card.adjusted(1, 14, -1, 0).adjusted(0, 0, 0, -(card.height() - 15)));
    band.setFillRule(Qt::WindingFill);
    p.fillPath(band.simplified(), art::Vertical(QRectF(card.left(), card.top(), card.width(), 29),
                                                 QColor(0xfd, 0xf1, 0xda), QColor(0xfa, 0xe6, 0xc0)));
    p.fillRect(QRectF(card.left() + 1, card.top() + 29, card.width() - 2, 1), QColor(0xee, 0xc8, 0x86));
    // Amber marker left of the title.
    p.fillPath(RoundRect(QRectF(23, 11, 4, 16), 2), pal::kAmberDeep);
    p.setPen(QPen(QColor(0x9f, 0xb0, 0xca, 200), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // A faint card fan in the bottom-right corner, away from the text.
    p.setOpacity(0.10);
    art::DrawCard(p, QRectF(248, 150, 30, 42), QStringLiteral("A"), art::Suit::Spade, true, -14);
    art::DrawCard(p, QRectF(262, 146, 30, 42), QStringLiteral("A"), art::Suit::Heart, true, 8);
    return img;
}

// File-type icons (86 × 88, drawn at the picture size of a tile): a sheet with a folded corner and
// a coloured band naming the type.
QImage FileIcon(const QString& label, QColor band, art::Motif motif) {
    QImage img = NewImage(86, 88);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, 86, 88);
    p.fillRect(all, art::Vertical(all, pal::kSlate100, pal::kSlate200));
    QPainterPath sheet;
    sheet.moveTo(20, 8);
    sheet.lineTo(54, 8);
    sheet.lineTo(68, 22);
    sheet.lineTo(68, 78);
    sheet.quadTo(68, 81, 65, 81);
    sheet.lineTo(21, 81);
    sheet.quadTo(18, 81, 18, 78);
    sheet.lineTo(18, 11);
    sheet.quadTo(18, 8, 21, 8);
    sheet.closeSubpath();
    art::DropShadow(p, sheet, QPointF(0, 2), 3, QColor(20, 30, 50, 80));
    p.fillPath(sheet, QColor(255, 255, 255));
    QPainterPath fold;
    fold.moveTo(54, 8);
    fold.lineTo(54, 19);
    fold.quadTo(54, 22, 57, 22);
    fold.lineTo(68, 22);
    fold.closeSubpath();
    p.fillPath(fold, pal::kSlate200);
    art::DrawMotif(p, motif, QRectF(29, 22, 28, 28), band, pal::kAmber, 1);
    const QRectF tag(12, 54, 62, 20);
    p.fillPath(RoundRect(tag, 4), art::Vertical(tag, band.lighter(115), band.darker(110)));
    art::FitText(p, tag, label, 13, 8, QFont::Bold, QColor(255, 255, 255));
    return img;
}

} // namespace

void BakeItemPictures(Bake& bake) {
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/item_over.png"),
                TileState(QColor(0x6c, 0xb4, 0xee, 70), QColor(0x3a, 0x86, 0xd0, 55),
                          QColor(0x8c, 0xc8, 0xf5, 190), 1.2, false));
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/item_down.png"),
                TileState(QColor(0xf5, 0xa6, 0x23, 80), QColor(0xe0, 0x7b, 0x24, 95),
                          QColor(0xff, 0xc2, 0x5c, 230), 1.5, true));
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/item_focus.png"),
                TileState(QColor(0xff, 0xff, 0xff, 18), QColor(0xff, 0xff, 0xff, 8),
                          QColor(0xf5, 0xa6, 0x23, 200), 1.5, false));
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/item_back.png"), ItemBack());
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/item.png"), ItemPlaceholder());
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/folder_o.png"), FolderPicture());
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/moer1.png"), ButtonFace(false));
    bake.BoxPng(QStringLiteral("items"), QStringLiteral("Resources/Item/moer.png"), ButtonFace(true));
    bake.BoxPng(QStringLiteral("panels"), QStringLiteral("Resources/Item/tsr.png"), DetailPanel());

    struct Ext {
        const char* name;
        const char* label;
        QColor band;
        art::Motif motif;
    };
    const Ext exts[] = {
        {"swf", "SWF", pal::kCoral, art::Motif::Bolt},
        {"html", "HTML", pal::kSkyDeep, art::Motif::Globe},
        {"htm", "HTM", pal::kSkyDeep, art::Motif::Globe},
        {"php", "PHP", pal::kIndigo, art::Motif::Globe},
        {"asp", "ASP", pal::kTeal, art::Motif::Globe},
        {"aspx", "ASPX", pal::kTeal, art::Motif::Globe},
        {"jsp", "JSP", pal::kViolet, art::Motif::Globe},
        {"exe", "EXE", pal::kSlate600, art::Motif::Gamepad},
        {"zip", "ZIP", QColor(0xb0, 0x7a, 0x2e), art::Motif::Dice},
        {"file", "游戏", pal::kSlate500, art::Motif::Gamepad},
    };
    for (const Ext& e : exts) {
        bake.BoxPng(QStringLiteral("items"),
                    QStringLiteral("Resources/Item/ext/%1.png").arg(QString::fromLatin1(e.name)),
                    FileIcon(QString::fromUtf8(e.label), e.band, e.motif));
    }
}
