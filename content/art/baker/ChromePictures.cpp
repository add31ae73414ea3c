// Pictures of the main window around the grid: the logo, the navigation pictures, the hint
// bubble, the update bar, the web view's backdrop, the progress bars and the offline page.
#include "Bake.h"
#include "Canvas.h"
#include "Motifs.h"
#include "Palette.h"

#include <QFile>
#include <QProcess>
#include <QtMath>

#include <cstdio>
#include <cstdlib>

namespace pal = art::palette;
using art::NewImage;
using art::RoundRect;

void DrawLogoMark(QPainter& p, const QRectF& box) {
    p.save();
    const qreal s = qMin(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    const QPainterPath shape = RoundRect(r, s * 0.24);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, pal::kAmberLight);
    g.setColorAt(0.55, pal::kAmber);
    g.setColorAt(1, pal::kAmberDeep);
    p.fillPath(shape, g);
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(RoundRect(r.adjusted(s * 0.05, s * 0.04, -s * 0.05, -s * 0.5), s * 0.2), gloss);
    const QSizeF card(s * 0.42, s * 0.58);
    art::DrawCard(p, QRectF(r.center() - QPointF(card.width() * 0.86, card.height() * 0.5), card),
                  QStringLiteral("A"), art::Suit::Spade, true, -12);
    art::DrawCard(p, QRectF(r.center() - QPointF(card.width() * 0.16, card.height() * 0.52), card),
                  QStringLiteral("A"), art::Suit::Heart, true, 12);
    p.restore();
}

namespace {

// The program logo fills the 200 × 80 logo box over the skin's title region, which is dark on
// every skin we ship and blue on the built-in one: light lettering with a soft shadow.
QImage ProgramLogo() {
    QImage img = NewImage(200, 80);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF mark(4, 12, 56, 56);
    art::DropShadow(p, RoundRect(mark, 13), QPointF(0, 2), 3, QColor(0, 0, 0, 110));
    DrawLogoMark(p, mark);
    art::DropShadow(p, [] {
        QPainterPath path;
        path.addText(68, 44, art::textFont(27, QFont::Bold), QStringLiteral("Tembrisk"));
        return path;
    }(), QPointF(0, 1.5), 2, QColor(0, 0, 0, 130));
    QPainterPath word;
    word.addText(68, 44, art::textFont(27, QFont::Bold), QStringLiteral("Tembrisk"));
    p.fillPath(word, art::Vertical(word.boundingRect(), QColor(255, 255, 255), pal::kSlate100));
    p.setFont(art::textFont(13, QFont::Medium));
    p.setPen(pal::kAmberLight);
    p.drawText(QRectF(69, 48, 130, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("小游戏 · 游戏盒"));
    return img;
}

// Navigation pictures: 48 × 48, centred in 80 × 80 buttons over the title region. White glyphs
// with one amber detail and a soft shadow so they hold on the light hover fill too.
QImage TabIcon(int which) {
    QImage img = NewImage(48, 48);
    QPainter p(&img);
    art::Prepare(p);
    const QColor ink(0xfd, 0xfe, 0xff);
    QPainterPath glyph;
    QPainterPath accent;
    switch (which) {
    case 0: { // home
        QPainterPath roof;
        roof.moveTo(24, 5);
        roof.lineTo(44, 22);
        roof.quadTo(45.5, 24.5, 42.5, 24.5);
        roof.lineTo(5.5, 24.5);
        roof.quadTo(2.5, 24.5, 4, 22);
        roof.closeSubpath();
        glyph.addPath(roof);
        glyph.addPath(RoundRect(QRectF(10, 21, 28, 22), 3));
        glyph.setFillRule(Qt::WindingFill);
        glyph = glyph.simplified();
        accent = RoundRect(QRectF(20, 29, 9, 14), 2);
        glyph = glyph.subtracted(accent);
        accent.addPath(RoundRect(QRectF(33, 8, 5, 9), 1));
        break;
    }
    case 1: { // hot: a flame
        QPainterPath flame;
        flame.moveTo(24, 3);
        flame.cubicTo(27, 12, 40, 17, 39, 30);
        flame.cubicTo(38.5, 39, 32, 45, 24, 45);
        flame.cubicTo(16, 45, 9.5, 39, 9.5, 31);
        flame.cubicTo(9.5, 24, 14, 20, 16, 15);
        flame.cubicTo(18, 20, 19, 22, 21, 23);
        flame.cubicTo(21, 15, 21, 9, 24, 3);
        flame.closeSubpath();
        glyph = flame;
        QPainterPath core;
        core.moveTo(24.5, 22);
        core.cubicTo(26, 28, 32, 31, 31, 37);
        core.cubicTo(30.5, 41, 27.5, 43, 24, 43);
        core.cubicTo(20.5, 43, 17.5, 40.5, 17.5, 37);
        core.cubicTo(17.5, 32, 22, 29, 24.5, 22);
        core.closeSubpath();
        accent = core;
        break;
    }
    case 2: { // all games: a gamepad
        QPainterPath pad = RoundRect(QRectF(3, 14, 42, 22), 11);
        pad.addEllipse(QPointF(12, 33), 8.5, 8.5);
        pad.addEllipse(QPointF(36, 33), 8.5, 8.5);
        pad.setFillRule(Qt::WindingFill);
        glyph = pad.simplified();
        QPainterPath cross;
        cross.addRect(QRectF(8, 23.5, 11, 4));
        cross.addRect(QRectF(11.5, 20, 4, 11));
        cross.setFillRule(Qt::WindingFill);
        glyph = glyph.subtracted(cross.simplified());
        accent.addEllipse(QPointF(31, 25.5), 3, 3);
        accent.addEllipse(QPointF(37.5, 21.5), 3, 3);
        break;
    }
    default: { // categories: four tiles, one amber
        glyph.addPath(RoundRect(QRectF(5, 5, 17, 17), 4));
        glyph.addPath(RoundRect(QRectF(5, 26, 17, 17), 4));
        glyph.addPath(RoundRect(QRectF(26, 26, 17, 17), 4));
        accent = RoundRect(QRectF(26, 5, 17, 17), 4);
        break;
    }
    }
    QPainterPath all = glyph;
    all.addPath(accent);
    art::DropShadow(p, all, QPointF(0, 1.5), 2, QColor(5, 15, 35, 150));
    p.fillPath(glyph, art::Vertical(glyph.boundingRect(), ink, pal::kSlate100));
    QLinearGradient warm(0, accent.boundingRect().top(), 0, accent.boundingRect().bottom());
    warm.setColorAt(0, pal::kAmberLight);
    warm.setColorAt(1, which == 1 ? pal::kCoral : pal::kAmberDeep);
    p.fillPath(accent, warm);
    return img;
}

// Hint bubble under the navigation bar; its label is yellow, so the bubble is dark.
QImage Bubble() {
    QImage img = NewImage(168, 32);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF r(1.5, 1.5, 165, 29);
    const QPainterPath shape = RoundRect(r, 9);
    p.fillPath(shape, art::Vertical(r, QColor(0x2a, 0x3d, 0x5c, 240), QColor(0x16, 0x22, 0x36, 245)));
    p.setPen(QPen(QColor(0xf5, 0xa6, 0x23, 150), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    QLinearGradient gloss(0, r.top(), 0, r.center().y());
    gloss.setColorAt(0, QColor(255, 255, 255, 40));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(RoundRect(r.adjusted(1.5, 1, -1.5, -r.height() / 2), 8), gloss);
    return img;
}

// Update notice bar at the bottom of the grid; its label is red, so the bar is a light cream.
QImage updateBar() {
    QImage img = NewImage(300, 18);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF r(0.5, 0.5, 299, 17);
    const QPainterPath shape = RoundRect(r, 8.5);
    p.fillPath(shape, art::Vertical(r, QColor(0xff, 0xfa, 0xee), QColor(0xfd, 0xed, 0xc8)));
    p.setPen(QPen(QColor(0xe8, 0xb8, 0x62), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

// Backdrop of the "hot" web view (766 × 471), seen only until the page has painted.
QImage WebBackdrop() {
    QImage img = NewImage(766, 471);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, 766, 471);
    p.fillRect(all, art::Vertical(all, pal::kSlate50, pal::kSlate100));
    p.setOpacity(0.5);
    DrawLogoMark(p, QRectF(353, 170, 60, 60));
    p.setOpacity(1);
    p.setFont(art::textFont(14));
    p.setPen(pal::kSlate400);
    p.drawText(QRectF(0, 240, 766, 24), Qt::AlignCenter, QStringLiteral("正在打开推荐页面…"));
    return img;
}

// Progress bars: the back picture is the empty track and fixes the control's size; the part of
// the fore picture left of the value is copied over it.
QImage BarBack(int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    const QPainterPath shape = RoundRect(r, (h - 1) / 2.0);
    p.fillPath(shape, art::Vertical(r, QColor(0x0b, 0x13, 0x20, 200), QColor(0x23, 0x33, 0x4d, 200)));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

QImage BarFore(int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    art::Prepare(p);
    const qreal inset = h >= 20 ? 3 : 1.5;
    const QRectF r(inset, inset, w - 2 * inset, h - 2 * inset);
    // The back's track shows around the fill, so the bar reads as sitting inside it.
    p.drawImage(0, 0, BarBack(w, h));
    const QPainterPath shape = RoundRect(r, r.height() / 2);
    p.fillPath(shape, art::Vertical(r, pal::kAmberLight, pal::kAmberDeep));
    // Diagonal stripes, a common and friendly "in progress" cue.
    p.save();
    p.setClipPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    const qreal step = h >= 20 ? 16 : 10;
    for (qreal x = -h; x < w + h; x += step) {
        QPolygonF stripe{QPointF(x, r.bottom()), QPointF(x + step / 2, r.bottom()),
                         QPointF(x + step / 2 + r.height(), r.top()), QPointF(x + r.height(), r.top())};
        p.drawPolygon(stripe);
    }
    QLinearGradient gloss(0, r.top(), 0, r.center().y());
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2), gloss);
    p.restore();
    return img;
}

// The offline page repeats this strip across its top: a deep band of tiles that fades to white,
// so the page below (and the default white of the page) continues it seamlessly.
QImage MetroStrip() {
    const int w = 64, h = 360;
    QImage img = NewImage(w, h, QColor(255, 255, 255));
    QPainter p(&img);
    art::Prepare(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, pal::kNavy700);
    g.setColorAt(0.28, pal::kSlate500);
    g.setColorAt(0.62, QColor(0xe6, 0xed, 0xf6));
    g.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(QRectF(0, 0, w, h), g);
    // Tiles on a 32-pixel grid; the strip is two tiles wide so it repeats without a seam.
    const int alphas[2][4] = {{22, 10, 16, 6}, {8, 18, 6, 12}};
    for (int col = 0; col < 2; ++col) {
        for (int row = 0; row < 4; ++row) {
            p.fillPath(RoundRect(QRectF(col * 32 + 3, row * 32 + 3, 26, 26), 4),
                       QColor(255, 255, 255, alphas[col][row]));
        }
    }
    return img;
}

// The picture under "亲，该功能需要联网使用！": a game pad whose cable has come out of the
// socket. Drawn on the page's own light colour, which becomes the GIF's transparent colour.
QImage OfflinePicture(QColor page) {
    QImage img = NewImage(260, 160, page);
    QPainter p(&img);
    art::Prepare(p);
    // Pad on the left.
    const QRectF pad(18, 44, 120, 72);
    art::DropShadow(p, RoundRect(pad, 30), QPointF(0, 4), 5, QColor(20, 40, 80, 70));
    art::DrawMotif(p, art::Motif::Gamepad, QRectF(14, 20, 128, 128), pal::kSlate500, pal::kAmber, 0);
    // Cable from the pad, ending in a plug that stops short of the socket.
    p.setPen(QPen(pal::kSlate400, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(78, 52);
    cable.cubicTo(90, 10, 140, 20, 150, 70);
    p.drawPath(cable);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::kSlate600);
    p.drawRoundedRect(QRectF(143, 68, 16, 22), 4, 4);
    p.setBrush(pal::kSlate400);
    p.drawRect(QRectF(146, 90, 3, 7));
    p.drawRect(QRectF(153, 90, 3, 7));
    // The socket, with a small spark of amber "gap" marks between.
    p.setBrush(pal::kSlate200);
    p.drawRoundedRect(QRectF(186, 108, 44, 36), 8, 8);
    p.setBrush(pal::kSlate500);
    p.drawRect(QRectF(201, 116, 3, 9));
    p.drawRect(QRectF(211, 116, 3, 9));
    p.setPen(QPen(pal::kAmberDeep, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(164, 100), QPointF(172, 106));
    p.drawLine(QPointF(168, 92), QPointF(178, 94));
    p.drawLine(QPointF(160, 106), QPointF(164, 114));
    // A cloud with a question mark, top right.
    QPainterPath cloud;
    cloud.addEllipse(QPointF(200, 40), 22, 18);
    cloud.addEllipse(QPointF(222, 46), 16, 13);
    cloud.addEllipse(QPointF(182, 48), 14, 11);
    cloud.addRect(QRectF(182, 46, 40, 13));
    cloud.setFillRule(Qt::WindingFill);
    p.fillPath(cloud.simplified(), pal::kSlate200);
    p.setFont(art::textFont(22, QFont::Bold));
    p.setPen(pal::kSlate500);
    p.drawText(QRectF(180, 24, 44, 34), Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

// Instructions panel of the player window (511 × 342): the game's name at (16, 8), "详情" at
// (40, 40) and a white text box from (8, 72) to the bottom; the close picture sits at (474, 0).
QImage PlayerPanel() {
    QImage img = NewImage(511, 342);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, 511, 342);
    p.fillRect(all, art::Vertical(all, pal::kSlate50, pal::kSlate100));
    const QRectF head(0, 0, 511, 34);
    p.fillRect(head, art::Vertical(head, QColor(0xfd, 0xf1, 0xda), QColor(0xfa, 0xe6, 0xc0)));
    p.fillRect(QRectF(0, 34, 511, 1), QColor(0xee, 0xc8, 0x86));
    p.fillPath(RoundRect(QRectF(7, 9, 4, 16), 2), pal::kAmberDeep);
    // Marker before "详情".
    p.fillPath(art::SuitPath(art::Suit::Diamond, QRectF(26, 41, 10, 12)), pal::kAmber);
    // Frame of the text area.
    p.setPen(QPen(pal::kSlate200, 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(5.5, 68.5, 500, 268), 6, 6);
    p.setPen(QPen(pal::kSlate300, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    return img;
}

QImage PlayerClose() {
    QImage img = NewImage(37, 19);
    QPainter p(&img);
    art::Prepare(p);
    QPainterPath tab;
    tab.moveTo(0, 0);
    tab.lineTo(37, 0);
    tab.lineTo(37, 19);
    tab.lineTo(6, 19);
    tab.quadTo(0, 19, 0, 13);
    tab.closeSubpath();
    p.fillPath(tab, art::Vertical(QRectF(0, 0, 37, 19), pal::kCoral, pal::kCoralDeep));
    p.setPen(QPen(QColor(255, 255, 255), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 5), QPointF(23, 13));
    p.drawLine(QPointF(23, 5), QPointF(15, 13));
    return img;
}

// Drawn for 128 × 128 and scaled as a whole, so the desktop's icon sizes match the program's own.
QImage ProgramIcon(int size = 128) {
    const qreal s = size / 128.0;
    QImage img = NewImage(size, size);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF mark(8 * s, 8 * s, 112 * s, 112 * s);
    art::DropShadow(p, RoundRect(mark, 26 * s), QPointF(0, 3 * s), qMax(1.0, 4 * s), QColor(0, 0, 0, 90));
    DrawLogoMark(p, mark);
    return img;
}

} // namespace

void BakeChromePictures(Bake& bake) {
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/tembrisk.png"), ProgramIcon());
    if (!bake.icons.isEmpty()) {
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            const QImage icon = ProgramIcon(size);
            art::SavePng(icon, QStringLiteral("%1/%2x%2/apps/tembrisk.png").arg(bake.icons).arg(size));
            bake.Record(QStringLiteral("icons"), QStringLiteral("hicolor %1").arg(size), icon);
        }
    }
    bake.BoxPng(QStringLiteral("panels"), QStringLiteral("Resources/player/panel.png"), PlayerPanel());
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/player/close.png"), PlayerClose());
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/log.png"), ProgramLogo());
    const char* tabs[] = {"home", "Hot", "new", "list"};
    for (int i = 0; i < 4; ++i) {
        bake.BoxPng(QStringLiteral("chrome"),
                    QStringLiteral("Resources/tab/%1.png").arg(QString::fromLatin1(tabs[i])), TabIcon(i));
    }
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/bubble.png"), Bubble());
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/updatebar.png"), updateBar());
    bake.BoxPng(QStringLiteral("panels"), QStringLiteral("Resources/webback.png"), WebBackdrop());
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/progress/loading_back.png"), BarBack(222, 12));
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/progress/loading_fore.png"), BarFore(222, 12));
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/progress/download_back.png"), BarBack(287, 29));
    bake.BoxPng(QStringLiteral("chrome"), QStringLiteral("Resources/progress/download_fore.png"), BarFore(287, 29));
    bake.BoxPng(QStringLiteral("panels"), QStringLiteral("Resources/weberror/metro_bg.png"), MetroStrip());
    // Qt writes no GIF: ImageMagick converts the picture, the page colour becoming transparent.
    const QColor page(0xf4, 0xf7, 0xfb);
    const QString png = bake.work + QStringLiteral("/bg.png");
    const QString gif = bake.box + QStringLiteral("/Resources/weberror/bg.gif");
    art::SavePng(OfflinePicture(page), png);
    QProcess convert;
    convert.start(bake.convert, {png, QStringLiteral("-transparent"), page.name(), QStringLiteral("GIF:") + gif + QStringLiteral(".part")});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0 || !QFile::exists(gif + QStringLiteral(".part"))) {
        std::fprintf(stderr, "tembrisk-art: %s could not make %s\n", qPrintable(bake.convert), qPrintable(gif));
        std::exit(1);
    }
    QFile::remove(gif);
    QFile::rename(gif + QStringLiteral(".part"), gif);
    bake.Record(QStringLiteral("panels"), QStringLiteral("Resources/weberror/bg.gif"), QImage(gif));
}
