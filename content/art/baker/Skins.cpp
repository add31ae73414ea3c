// Named skins: each is a folder under Skin/ with the frame picture (main.bmp), the caption-button
// strip (SysButton.bmp), the metrics (Skin.ini, GBK) and optionally a background (bkg.jpg) and a
// logo (log.png). A skin is designed as one ideal window picture; the frame picture is cut from
// it with the nine-piece metrics, so the frame redraws the ideal exactly at 770 × 570 and
// stretches gracefully at other sizes (the player window is 800 × 600 and may be maximised).
#include "Bake.h"
#include "Canvas.h"
#include "Motifs.h"
#include "Palette.h"
#include "platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace pal = art::palette;
using art::NewImage;
using art::RoundRect;

namespace {

constexpr int kMainW = 770;
constexpr int kMainH = 570;

struct Metrics {
    int backAlpha = 254;
    int topLeft = 7, topRight = 7, topCeter = 1, topHeight = 133;
    int cetLeft = 7, cetRight = 7, cetCeter = 1, cetHeight = 2;
    int botLeft = 7, botRight = 7, botCeter = 1, botHeight = 27;
    quint32 captionColor = 0; // COLORREF 0x00BBGGRR
    int sizeX1 = 0, sizeY1 = 0;
    int cmdHeight = 27, cmdCloseWidth = 44, cmdTop = 1;
    double cmdLeft = -1;
    int cmdWidth = 31;
};

quint32 ColorRef(QColor c) {
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
           (static_cast<quint32>(c.blue()) << 16);
}

struct ButtonStyle {
    QColor glyph;        // glyph colour in the normal row
    QColor hoverFill;    // hover plate of the narrow buttons
    QColor pressFill;
    QColor closeHover;   // close button plate, hover
    QColor closePress;
};

struct SkinDesign {
    QString name;
    QString note; // one line written at the top of Skin.ini
    Metrics m;
    ButtonStyle buttons;
    // The ideal window: must be uniform along every stretched direction of the nine pieces.
    std::function<void(QPainter&, QSize)> paintBase;
    // Detail only the background picture can carry (it is not cut into pieces); empty = no bkg.jpg.
    std::function<void(QPainter&, QSize)> paintDetail;
    // The skin's own logo (80 × 32); empty = the program logo is used.
    std::function<QImage()> logo;
};

// ---- 星夜蓝: deep blue-slate, rounded, with a starry background and its own logo ----

void NightBase(QPainter& p, QSize s) {
    const qreal W = s.width(), H = s.height();
    // Title region: vertical gradient only (the top-centre piece is stretched sideways).
    p.fillRect(QRectF(0, 0, W, 96), art::Vertical(QRectF(0, 0, W, 96), QColor(0x27, 0x3e, 0x63),
                                                  QColor(0x17, 0x26, 0x3e)));
    p.fillRect(QRectF(0, 96, W, H - 96), QColor(0x14, 0x21, 0x36));
    // Content panel under the grid: flat in the middle, lit along its top edge.
    const QRectF panel(4.5, 99.5, W - 9, H - 99 - 6);
    const QPainterPath shape = RoundRect(panel, 10);
    p.fillPath(shape, QColor(0x22, 0x35, 0x54));
    QLinearGradient lit(0, panel.top(), 0, panel.top() + 12);
    lit.setColorAt(0, QColor(0x30, 0x49, 0x70));
    lit.setColorAt(1, QColor(0x22, 0x35, 0x54));
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(0, panel.top(), W, 12), lit);
    p.restore();
    p.setPen(QPen(QColor(0x5b, 0x78, 0xa6, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // Warm hairline under the title region.
    p.fillRect(QRectF(16, 95, W - 32, 1), QColor(0xf5, 0xa6, 0x23, 70));
    // Window edge: a light line inside the rounded outline.
    p.setPen(QPen(QColor(0x6f, 0x8c, 0xb8, 160), 1));
    p.drawPath(RoundRect(QRectF(0.5, 0.5, W - 1, H - 1), 8));
}

void NightDetail(QPainter& p, QSize s) {
    const qreal W = s.width();
    // A soft glow behind the navigation bar and a sprinkle of stars in the title region, kept
    // away from the caption buttons so their keyed edges match.
    QRadialGradient glow(QPointF(W * 0.58, 10), 300);
    glow.setColorAt(0, QColor(0x5a, 0x8c, 0xd0, 70));
    glow.setColorAt(1, QColor(0x5a, 0x8c, 0xd0, 0));
    p.fillRect(QRectF(0, 0, W, 95), glow);
    QRadialGradient warm(QPointF(70, 60), 140);
    warm.setColorAt(0, QColor(0xf5, 0xa6, 0x23, 36));
    warm.setColorAt(1, QColor(0xf5, 0xa6, 0x23, 0));
    p.fillRect(QRectF(0, 0, 260, 95), warm);
    quint32 seed = 20240613u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / static_cast<double>(1u << 24);
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const qreal x = 8 + next() * (W - 190);
        const qreal y = 4 + next() * 86;
        const qreal r = 0.5 + next() * 0.9;
        p.setBrush(QColor(255, 255, 255, 60 + static_cast<int>(next() * 140)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // A faint constellation of card suits in the lower right of the panel.
    p.setOpacity(0.05);
    const art::Suit suits[] = {art::Suit::Spade, art::Suit::Heart, art::Suit::Club, art::Suit::Diamond};
    for (int i = 0; i < 4; ++i)
        p.fillPath(art::SuitPath(suits[i], QRectF(W - 250 + i * 56, s.height() - 80 - (i % 2) * 14, 40, 44)),
                   QColor(255, 255, 255));
    p.setOpacity(1);
}

QImage NightLogo() {
    QImage img = NewImage(80, 32);
    QPainter p(&img);
    art::Prepare(p);
    DrawLogoMark(p, QRectF(1, 2, 28, 28));
    QPainterPath word;
    const QFont font = art::textFont(13.5, QFont::Bold);
    word.addText(32, 16, font, QStringLiteral("Tembrisk"));
    const qreal width = word.boundingRect().width();
    if (width > 47) {
        QTransform t;
        t.translate(32, 0);
        t.scale(47 / width, 1);
        t.translate(-32, 0);
        word = t.map(word);
    }
    p.fillPath(word, QColor(0xfd, 0xfe, 0xff));
    p.setFont(art::textFont(9.5, QFont::Medium));
    p.setPen(pal::kAmberLight);
    p.drawText(QRectF(32, 17, 48, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("星夜游戏盒"));
    return img;
}

SkinDesign NightSkin() {
    SkinDesign d;
    d.name = QStringLiteral("星夜蓝");
    d.note = QStringLiteral("; 星夜蓝：深蓝石板色，圆角，星空背景");
    Metrics& m = d.m;
    m.backAlpha = 230;
    m.topLeft = 240, m.topCeter = 4, m.topRight = 200, m.topHeight = 112;
    m.cetLeft = 14, m.cetCeter = 4, m.cetRight = 14, m.cetHeight = 4;
    m.botLeft = 16, m.botCeter = 4, m.botRight = 16, m.botHeight = 18;
    m.captionColor = ColorRef(QColor(0xe8, 0xee, 0xf6));
    m.sizeX1 = 16, m.sizeY1 = 16;
    m.cmdHeight = 24, m.cmdCloseWidth = 34, m.cmdTop = 5, m.cmdLeft = -8, m.cmdWidth = 30;
    d.buttons = {QColor(0xdd, 0xe6, 0xf3), QColor(0x7e, 0xa6, 0xdc, 80), QColor(0x05, 0x0c, 0x18, 90),
                 pal::kCoral, pal::kCoralDeep};
    d.paintBase = NightBase;
    d.paintDetail = NightDetail;
    d.logo = NightLogo;
    return d;
}

// ---- 牌桌绿: a card table, felt green with a gold rim, gently rounded, frame picture only ----

void FeltBase(QPainter& p, QSize s) {
    const qreal W = s.width(), H = s.height();
    p.fillRect(QRectF(0, 0, W, 96), art::Vertical(QRectF(0, 0, W, 96), QColor(0x1b, 0x45, 0x33),
                                                  QColor(0x0e, 0x2a, 0x1f)));
    p.fillRect(QRectF(0, 96, W, H - 96), QColor(0x0c, 0x24, 0x1a));
    const QRectF table(4.5, 99.5, W - 9, H - 99 - 6);
    const QPainterPath shape = RoundRect(table, 12);
    p.fillPath(shape, pal::kFelt);
    // Vignette toward the rim: horizontal within the side pieces, vertical within the top and
    // bottom rows, so every stretched piece stays uniform along its stretch.
    p.save();
    p.setClipPath(shape);
    QLinearGradient left(table.left(), 0, table.left() + 9, 0);
    left.setColorAt(0, QColor(0, 0, 0, 70));
    left.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(table.left(), table.top(), 9, table.height()), left);
    QLinearGradient right(table.right(), 0, table.right() - 9, 0);
    right.setColorAt(0, QColor(0, 0, 0, 70));
    right.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(table.right() - 9, table.top(), 9, table.height()), right);
    QLinearGradient top(0, table.top(), 0, table.top() + 12);
    top.setColorAt(0, QColor(0, 0, 0, 80));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(table.left(), table.top(), table.width(), 12), top);
    QLinearGradient bottom(0, table.bottom(), 0, table.bottom() - 8);
    bottom.setColorAt(0, QColor(0, 0, 0, 70));
    bottom.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(table.left(), table.bottom() - 8, table.width(), 8), bottom);
    p.restore();
    p.setPen(QPen(QColor(0xd9, 0xb4, 0x5a, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.fillRect(QRectF(14, 95, W - 28, 1), QColor(0xd9, 0xb4, 0x5a, 90));
    p.setPen(QPen(QColor(0x4d, 0x8a, 0x6a, 170), 1));
    p.drawPath(RoundRect(QRectF(0.5, 0.5, W - 1, H - 1), 5));
    // Four faint suits in the title region's right corner piece, left of the caption buttons' row.
    p.setOpacity(0.16);
    const art::Suit suits[] = {art::Suit::Spade, art::Suit::Heart, art::Suit::Club, art::Suit::Diamond};
    for (int i = 0; i < 4; ++i)
        p.fillPath(art::SuitPath(suits[i], QRectF(W - 96 + i * 21, 58, 15, 17)), pal::kGold);
    p.setOpacity(1);
}

SkinDesign FeltSkin() {
    SkinDesign d;
    d.name = QStringLiteral("牌桌绿");
    d.note = QStringLiteral("; 牌桌绿：绒面牌桌绿，金色描边，小圆角");
    Metrics& m = d.m;
    m.backAlpha = 255; // no background picture; the value only matters if one is added later
    m.topLeft = 120, m.topCeter = 4, m.topRight = 200, m.topHeight = 114;
    m.cetLeft = 16, m.cetCeter = 4, m.cetRight = 16, m.cetHeight = 4;
    m.botLeft = 18, m.botCeter = 4, m.botRight = 18, m.botHeight = 18;
    m.captionColor = ColorRef(QColor(0xf6, 0xec, 0xd2));
    m.sizeX1 = 10, m.sizeY1 = 10;
    m.cmdHeight = 24, m.cmdCloseWidth = 36, m.cmdTop = 4, m.cmdLeft = -6, m.cmdWidth = 30;
    d.buttons = {QColor(0xf3, 0xe6, 0xc4), QColor(0xd9, 0xb4, 0x5a, 80), QColor(0, 0, 0, 90),
                 pal::kCoral, pal::kCoralDeep};
    d.paintBase = FeltBase;
    return d;
}

// ---- cutting and composing ----

QImage RenderIdeal(const SkinDesign& d, QSize size, bool withDetail) {
    QImage img = NewImage(size.width(), size.height(), QColor(0, 0, 0));
    QPainter p(&img);
    art::Prepare(p);
    d.paintBase(p, size);
    if (withDetail && d.paintDetail) d.paintDetail(p, size);
    return img;
}

// The frame picture is exactly TopLeft + TopCeter + TopRight wide and TopHeight + CetHeight +
// BotHeight high, so pieces addressed from either edge agree; the middle and bottom rows hold
// their pieces from the left and the unused columns stay black.
QImage CutFrame(const SkinDesign& d, const QImage& ideal) {
    const Metrics& m = d.m;
    const int PW = m.topLeft + m.topCeter + m.topRight;
    const int PH = m.topHeight + m.cetHeight + m.botHeight;
    const int W = ideal.width(), H = ideal.height();
    QImage out = NewImage(PW, PH, QColor(0, 0, 0));
    QPainter p(&out);
    auto copy = [&](int dx, int dy, int sx, int sy, int w, int h) {
        p.drawImage(QPoint(dx, dy), ideal, QRect(sx, sy, w, h));
    };
    const int midX = W / 2, midY = (m.topHeight + H - m.botHeight) / 2;
    copy(0, 0, 0, 0, m.topLeft, m.topHeight);
    copy(m.topLeft, 0, midX, 0, m.topCeter, m.topHeight);
    copy(PW - m.topRight, 0, W - m.topRight, 0, m.topRight, m.topHeight);
    copy(0, m.topHeight, 0, midY, m.cetLeft, m.cetHeight);
    copy(m.cetLeft, m.topHeight, midX, midY, m.cetCeter, m.cetHeight);
    copy(m.cetLeft + m.cetCeter, m.topHeight, W - m.cetRight, midY, m.cetRight, m.cetHeight);
    copy(0, PH - m.botHeight, 0, H - m.botHeight, m.botLeft, m.botHeight);
    copy(m.botLeft, m.topHeight + m.cetHeight, midX, H - m.botHeight, m.botCeter, m.botHeight);
    copy(PW - m.botRight, PH - m.botHeight, W - m.botRight, H - m.botHeight, m.botRight, m.botHeight);
    return out;
}

// The nine-piece stretch exactly as the frame paints it.
QImage drawSkinFrame(const QImage& pic, const Metrics& m, int W, int H) {
    const int PW = pic.width(), PH = pic.height();
    QImage out = NewImage(W, H, QColor(0, 0, 0));
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    auto blit = [&](QRect dst, QRect src) { p.drawImage(dst, pic, src); };
    blit({W - m.cetRight, m.topHeight, m.cetRight, H - m.topHeight}, {m.cetLeft + m.cetCeter, m.topHeight, m.cetRight, m.cetHeight});
    blit({m.cetLeft, m.topHeight, W - m.cetLeft - m.cetRight, H - m.topHeight - m.botHeight}, {m.cetLeft, m.topHeight, m.cetCeter, m.cetHeight});
    blit({0, m.topHeight, m.cetLeft, H - m.topHeight}, {0, m.topHeight, m.cetLeft, m.cetHeight});
    blit({m.botLeft, H - m.botHeight, W - m.botLeft - m.botRight, m.botHeight}, {m.botLeft, m.topHeight + m.cetHeight, m.botCeter, m.botHeight});
    blit({W - m.botRight, H - m.botHeight, m.botRight, m.botHeight}, {PW - m.botRight, PH - m.botHeight, m.botRight, m.botHeight});
    blit({0, H - m.botHeight, m.botLeft, m.botHeight}, {0, PH - m.botHeight, m.botLeft, m.botHeight});
    blit({m.topLeft, 0, W - m.topLeft - m.topRight, m.topHeight}, {m.topLeft, 0, m.topCeter, m.topHeight});
    blit({W - m.topRight, 0, m.topRight, m.topHeight}, {PW - m.topRight, 0, m.topRight, m.topHeight});
    blit({0, 0, m.topLeft, m.topHeight}, {0, 0, m.topLeft, m.topHeight});
    return out;
}

struct ButtonBoxes {
    QRect close, max, min, help;
};

// Caption buttons laid out from the right like the frame does. A hidden maximise button still
// gets its box: the strip is matted against the frame where the button would sit.
ButtonBoxes LayButtons(const Metrics& m, int W, bool maxVisible) {
    ButtonBoxes b;
    const int left = qRound(W + m.cmdLeft - m.cmdCloseWidth);
    b.close = QRect(left, m.cmdTop, m.cmdCloseWidth, m.cmdHeight);
    b.max = QRect(left - m.cmdWidth, m.cmdTop, m.cmdWidth, m.cmdHeight);
    const int prev = maxVisible ? left - m.cmdWidth : left;
    b.min = QRect(prev - m.cmdWidth, m.cmdTop, m.cmdWidth, m.cmdHeight);
    b.help = QRect(prev - 2 * m.cmdWidth, m.cmdTop, m.cmdWidth, m.cmdHeight);
    return b;
}

// Frame plus background, before the caption buttons: what lies under every button.
QImage ComposeBackdrop(const QImage& frame, const Metrics& m, const QImage& bkg, int W, int H) {
    QImage out = drawSkinFrame(frame, m, W, H);
    if (!bkg.isNull()) {
        QPainter p(&out);
        p.setOpacity(m.backAlpha / 255.0);
        const QRect src(0, 0, qMin(bkg.width(), W), qMin(bkg.height(), H));
        p.drawImage(QRect(1, 1, W - 2, H - 2), bkg, src);
    }
    return out;
}

enum class Glyph { Help, Min, Max, Restore, Close };

QPainterPath GlyphPath(Glyph g, const QRectF& cell) {
    const QPointF c = cell.center();
    QPainterPath path;
    switch (g) {
    case Glyph::Help: {
        QPainterPath text;
        QFont font = art::textFont(15, QFont::Bold);
        text.addText(0, 0, font, QStringLiteral("?"));
        const QRectF br = text.boundingRect();
        path = text.translated(c - br.center());
        break;
    }
    case Glyph::Min:
        path.addRoundedRect(QRectF(c.x() - 5.5, c.y() + 2, 11, 2), 1, 1);
        break;
    case Glyph::Max: {
        QPainterPath outer = RoundRect(QRectF(c.x() - 5.5, c.y() - 5, 11, 10), 1.5);
        path = outer.subtracted(QPainterPath(RoundRect(QRectF(c.x() - 4, c.y() - 2.5, 8, 6), 0.5)));
        break;
    }
    case Glyph::Restore: {
        QPainterPath back = RoundRect(QRectF(c.x() - 3, c.y() - 6, 9, 8), 1.5)
                                .subtracted(RoundRect(QRectF(c.x() - 1.5, c.y() - 3.5, 6, 4), 0.5));
        QPainterPath front = RoundRect(QRectF(c.x() - 6, c.y() - 2, 9, 8), 1.5);
        path = back.subtracted(front).united(front.subtracted(RoundRect(QRectF(c.x() - 4.5, c.y() + 0.5, 6, 4), 0.5)));
        break;
    }
    case Glyph::Close: {
        QPainterPathStroker stroker;
        stroker.setWidth(2.0);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath x;
        x.moveTo(c + QPointF(-5, -5));
        x.lineTo(c + QPointF(5, 5));
        x.moveTo(c + QPointF(5, -5));
        x.lineTo(c + QPointF(-5, 5));
        path = stroker.createStroke(x);
        // The two strokes overlap in the middle: fill by winding so the crossing stays solid.
        path.setFillRule(Qt::WindingFill);
        path = path.simplified();
        break;
    }
    }
    return path;
}

// One cell of the strip. Narrow buttons are drawn with white as the transparent colour, so the
// cell is painted on its real backdrop (for clean antialiased edges) and every untouched pixel is
// then set to pure white; close is copied as it is, so it is painted opaque on its backdrop.
QImage ButtonCell(const SkinDesign& d, Glyph g, int state, const QImage& backdrop, const QRect& at) {
    const ButtonStyle& st = d.buttons;
    const bool close = g == Glyph::Close;
    QImage layer = NewImage(at.width(), at.height());
    {
        QPainter p(&layer);
        art::Prepare(p);
        const QRectF cell(0, 0, at.width(), at.height());
        const QRectF plate = cell.adjusted(1, 1, -1, -1);
        QColor ink = st.glyph;
        if (state == 1) {
            p.fillPath(RoundRect(plate, 5), close ? st.closeHover : st.hoverFill);
            ink = close ? pal::kSnow : ink.lighter(110);
        } else if (state == 2) {
            p.fillPath(RoundRect(plate, 5), close ? st.closePress : st.pressFill);
            ink = close ? pal::kSnow : ink;
        }
        const QPointF shift = state == 2 ? QPointF(0.5, 1) : QPointF(0, 0);
        const QPainterPath glyph = GlyphPath(g, cell).translated(shift);
        p.fillPath(glyph.translated(0, 1), QColor(0, 0, 0, state == 0 ? 70 : 40));
        p.fillPath(glyph, ink);
    }
    QImage out(at.width(), at.height(), QImage::Format_RGB32);
    for (int y = 0; y < at.height(); ++y) {
        for (int x = 0; x < at.width(); ++x) {
            const QRgb src = reinterpret_cast<const QRgb*>(layer.constScanLine(y))[x];
            const QRgb under = backdrop.pixel(at.x() + x, at.y() + y);
            QRgb result;
            if (!close && qAlpha(src) == 0) {
                result = qRgb(255, 255, 255);
            } else {
                // Premultiplied source over the opaque backdrop.
                const QRgb pm = reinterpret_cast<const QRgb*>(layer.constScanLine(y))[x];
                const int a = qAlpha(pm);
                result = qRgb(qRed(pm) + qRed(under) * (255 - a) / 255,
                              qGreen(pm) + qGreen(under) * (255 - a) / 255,
                              qBlue(pm) + qBlue(under) * (255 - a) / 255);
                if (!close && (result & 0xFFFFFF) == 0xFFFFFF) result = qRgb(254, 255, 255);
            }
            out.setPixel(x, y, result);
        }
    }
    return out;
}

QImage buttonStrip(const SkinDesign& d, const QImage& backdrop) {
    const Metrics& m = d.m;
    const ButtonBoxes boxes = LayButtons(m, backdrop.width(), false);
    const int SW = 4 * m.cmdWidth + m.cmdCloseWidth;
    QImage strip(SW, 3 * m.cmdHeight, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    const struct {
        Glyph glyph;
        int x;
        QRect at;
    } cells[] = {
        {Glyph::Help, 0, boxes.help},
        {Glyph::Min, m.cmdWidth, boxes.min},
        {Glyph::Max, 2 * m.cmdWidth, boxes.max},
        {Glyph::Restore, 3 * m.cmdWidth, boxes.max},
        {Glyph::Close, 4 * m.cmdWidth, boxes.close},
    };
    for (const auto& c : cells) {
        for (int state = 0; state < 3; ++state)
            p.drawImage(c.x, state * m.cmdHeight, ButtonCell(d, c.glyph, state, backdrop, c.at));
    }
    return strip;
}

void WriteIni(const SkinDesign& d, const QString& path) {
    const Metrics& m = d.m;
    QString text;
    QTextStream out(&text);
    out << d.note << "\r\n";
    out << "[Main]\r\n";
    auto key = [&](const char* k, const QString& v) { out << k << '=' << v << "\r\n"; };
    auto num = [&](const char* k, long long v) { key(k, QString::number(v)); };
    num("BackAlpha", m.backAlpha);
    num("TopLeft", m.topLeft);
    num("TopRight", m.topRight);
    num("TopCeter", m.topCeter);
    num("TopHeight", m.topHeight);
    num("CetLeft", m.cetLeft);
    num("CetRight", m.cetRight);
    num("CetCeter", m.cetCeter);
    num("CetHeight", m.cetHeight);
    num("BotLeft", m.botLeft);
    num("BotRight", m.botRight);
    num("BotCeter", m.botCeter);
    num("BotHeight", m.botHeight);
    num("CaptionColor", m.captionColor);
    num("SizeX1", m.sizeX1);
    num("SizeY1", m.sizeY1);
    num("Cmd.Height", m.cmdHeight);
    num("CmdClose.Width", m.cmdCloseWidth);
    num("Cmd.Top", m.cmdTop);
    key("Cmd.Left", QString::number(m.cmdLeft));
    num("Cmd.Width", m.cmdWidth);
    out.flush();
    // A skin description must read back exactly as written: refuse text GBK cannot hold.
    const QByteArray gbk = Gbk::fromUnicode(text);
    if (Gbk::toUnicode(gbk) != text) {
        std::fprintf(stderr, "tembrisk-art: text not representable in GBK: %s\n", qPrintable(text));
        std::exit(1);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(gbk) < 0) {
        std::fprintf(stderr, "tembrisk-art: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The window as the frame paints it (frame, background, caption buttons, rounded region), for
// people to look at. Mirrors the frame's painting order.
QImage PaintedWindow(const SkinDesign& d, const QImage& frame, const QImage& bkg, const QImage& strip,
                     int W, int H, bool maxVisible) {
    const Metrics& m = d.m;
    QImage out = ComposeBackdrop(frame, m, bkg, W, H);
    const ButtonBoxes b = LayButtons(m, W, maxVisible);
    const int SW = strip.width();
    QImage keyed = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if ((keyed.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) keyed.setPixel(x, y, 0);
    QPainter p(&out);
    p.drawImage(b.close.topLeft(), strip, QRect(SW - m.cmdCloseWidth, 0, m.cmdCloseWidth, m.cmdHeight));
    if (maxVisible)
        p.drawImage(b.max.topLeft(), keyed, QRect(SW - m.cmdCloseWidth - 2 * m.cmdWidth, 0, m.cmdWidth, m.cmdHeight));
    p.drawImage(b.min.topLeft(), keyed, QRect(SW - m.cmdCloseWidth - 3 * m.cmdWidth, 0, m.cmdWidth, m.cmdHeight));
    p.drawImage(b.help.topLeft(), keyed, QRect(SW - m.cmdCloseWidth - 4 * m.cmdWidth, 0, m.cmdWidth, m.cmdHeight));
    p.end();
    if (m.sizeX1 > 0 && m.sizeY1 > 0) {
        // The window region is hard-edged, like the system's round-rectangle region.
        QImage mask(W, H, QImage::Format_ARGB32);
        mask.fill(0);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing, false);
        mp.setBrush(Qt::black);
        mp.setPen(Qt::NoPen);
        mp.drawRoundedRect(QRect(0, 0, W, H), m.sizeX1 / 2.0, m.sizeY1 / 2.0);
        mp.end();
        QImage cut = out.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (qAlpha(mask.pixel(x, y)) == 0) cut.setPixel(x, y, 0);
        out = cut;
    }
    return out;
}

void BakeSkin(Bake& bake, const SkinDesign& d) {
    const QString folder = bake.box + QStringLiteral("/Skin/") + d.name;
    const QImage ideal = RenderIdeal(d, QSize(kMainW, kMainH), false);
    const QImage frame = CutFrame(d, ideal);
    art::SaveBmp24(frame, folder + QStringLiteral("/main.bmp"));
    QImage bkg;
    if (d.paintDetail) {
        const QImage full = RenderIdeal(d, QSize(kMainW, kMainH), true);
        art::SaveJpg(full.copy(1, 1, kMainW - 2, kMainH - 2), folder + QStringLiteral("/bkg.jpg"), 93);
        // Matte the buttons against what the window will really show: the saved, compressed file.
        bkg = QImage(folder + QStringLiteral("/bkg.jpg"));
    }
    const QImage frameAsSaved(folder + QStringLiteral("/main.bmp"));
    const QImage backdrop = ComposeBackdrop(frameAsSaved, d.m, bkg, kMainW, kMainH);
    const QImage strip = buttonStrip(d, backdrop);
    art::SaveBmp24(strip, folder + QStringLiteral("/SysButton.bmp"));
    WriteIni(d, folder + QStringLiteral("/Skin.ini"));
    if (d.logo) art::SavePng(d.logo(), folder + QStringLiteral("/log.png"));

    const QString sheet = QStringLiteral("skins");
    bake.Record(sheet, d.name + QStringLiteral("/main.bmp"), frameAsSaved);
    bake.Record(sheet, d.name + QStringLiteral("/SysButton.bmp"), QImage(folder + QStringLiteral("/SysButton.bmp")));
    if (!bkg.isNull()) bake.Record(sheet, d.name + QStringLiteral("/bkg.jpg"), bkg);
    if (d.logo) bake.Record(sheet, d.name + QStringLiteral("/log.png"), QImage(folder + QStringLiteral("/log.png")));
    const QImage strip24(folder + QStringLiteral("/SysButton.bmp"));
    const QImage painted = PaintedWindow(d, frameAsSaved, bkg, strip24, kMainW, kMainH, false);
    bake.Record(QStringLiteral("windows"), d.name + QStringLiteral(" 770×570"), painted);
    bake.Record(QStringLiteral("screens"), d.name + QStringLiteral(" 首页"), MockMainWindow(bake, painted, d.name, 0));
    bake.Record(QStringLiteral("screens"), d.name + QStringLiteral(" 全部游戏"), MockMainWindow(bake, painted, d.name, 1));
    const QImage player = PaintedWindow(d, frameAsSaved, bkg, strip24, 800, 600, true);
    bake.Record(QStringLiteral("windows"), d.name + QStringLiteral(" 800×600 player"), player);
    bake.Record(QStringLiteral("screens"), d.name + QStringLiteral(" 离线页"), MockMainWindow(bake, painted, d.name, 2));
    const quint32 ref = d.m.captionColor;
    bake.Record(QStringLiteral("screens"), d.name + QStringLiteral(" 游戏窗口"),
                MockPlayerWindow(bake, player, QColor(ref & 0xff, (ref >> 8) & 0xff, (ref >> 16) & 0xff)));
}

} // namespace

void BakeSkins(Bake& bake) {
    BakeSkin(bake, NightSkin());
    BakeSkin(bake, FeltSkin());
}
