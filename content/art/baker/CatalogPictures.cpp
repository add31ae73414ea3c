// Pictures of the catalog: one per game for the server (site/pictures/<id>.jpg), one per category
// and tag in the program folder, and the eight featured card games of the home view.
#include "Bake.h"
#include "Canvas.h"
#include "Motifs.h"
#include "Palette.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QtMath>

#include <cmath>
#include <cstdio>

namespace pal = art::palette;
using art::NewImage;
using art::RoundRect;

namespace {

// Slot-0 pictures are drawn at 43 × 44 (60 × 62 in the large style); they are made at twice the
// small size so they stay sharp when scaled down and readable on the server's own pages.
constexpr int kPicW = 86;
constexpr int kPicH = 88;

// One catalog row. Every list reads `category`, but only the games' values are used. Rows whose id
// is 0 or below are dropped on load, so every stored id is positive.
struct Named {
    int id = 0;
    QString name;
    int category = 0;
};

// `fromFile` is set whenever the file parsed as a JSON object, even one holding none of the three
// lists. It only changes the summary line.
struct Catalog {
    QList<Named> categories;
    QList<Named> tags;
    QList<Named> games;
    bool fromFile = false;
};

Catalog LoadCatalog(const QString& path) {
    Catalog c;
    QFile file(path);
    // An empty path, or a file that cannot be opened, falls straight through to the generic
    // catalog without a message.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (doc.isObject()) {
            const QJsonObject root = doc.object();
            auto list = [&](const char* key, QList<Named>& into) {
                for (const QJsonValue& v : root.value(QLatin1String(key)).toArray()) {
                    const QJsonObject o = v.toObject();
                    Named n;
                    n.id = o.value(QLatin1String("id")).toInt();
                    n.name = o.value(QLatin1String("name")).toString();
                    const QJsonValue cat = o.value(QLatin1String("category"));
                    // A category may arrive as a number or as a numeric string. A missing or
                    // non-numeric value gives 0, which matches no category. A missing id also
                    // reads as 0, so that row is skipped.
                    n.category = cat.isString() ? cat.toString().toInt() : cat.toInt();
                    if (n.id > 0) into.append(n);
                }
            };
            list("categories", c.categories);
            list("tags", c.tags);
            list("games", c.games);
            // A missing key yields an empty array and so an empty list, yet the catalog still
            // counts as read from the file.
            c.fromFile = true;
            return c;
        }
        // Reached when the file opened but did not parse as a JSON object; the generic catalog is
        // used instead.
        std::fprintf(stderr, "tembrisk-art: %s is not a catalog (%s); drawing generic pictures\n",
                     qPrintable(path), qPrintable(error.errorString()));
    }
    // No catalog yet: generic pictures for the ids a demo catalog is likely to use.
    const char* cats[] = {"扑克牌", "麻将", "益智", "休闲", "棋类", "消除", "动作", "射击", "体育", "冒险"};
    // The generic catalog has 10 categories and 20 tags with ids from 1, and 80 games (ids 1 to
    // 80) whose category is 0. Each game therefore later picks its motif from its own name and id.
    for (int i = 0; i < 10; ++i) c.categories.append({i + 1, QString::fromUtf8(cats[i]), 0});
    const char* tags[] = {"纸牌", "单人", "双人", "多人", "记忆", "数学", "策略", "反应", "休闲", "经典",
                          "益智", "手速", "闯关", "限时", "儿童", "女生", "男生", "新品", "热门", "推荐"};
    for (int i = 0; i < 20; ++i) c.tags.append({i + 1, QString::fromUtf8(tags[i]), 0});
    for (int i = 1; i <= 80; ++i) c.games.append({i, QStringLiteral("小游戏 %1").arg(i), 0});
    return c;
}

QColor CategoryColor(const Named& category, art::Motif motif) {
    // Ids up to 12 keep the motif colour unchanged. Above that the hue turns 23° per id: hue 200
    // with id 13 gives (200 + 299) % 360 = 139.
    QColor c = art::MotifColor(motif);
    // Two categories with the same motif still get told apart by a small hue step.
    if (category.id > 12) c = QColor::fromHsv((c.hsvHue() + category.id * 23) % 360, c.hsvSaturation(), c.value());
    return c;
}

void PaintTileBackground(QPainter& p, const QRectF& r, QColor base) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    // A diagonal gradient runs from a lighter to a darker shade of the base colour.
    g.setColorAt(0, base.lighter(128));
    g.setColorAt(1, base.darker(118));
    p.fillRect(r, g);
    // A soft light from the top-left, the same on every picture.
    QRadialGradient light(r.topLeft() + QPointF(r.width() * 0.25, r.height() * 0.1), r.width() * 0.9);
    light.setColorAt(0, QColor(255, 255, 255, 60));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, light);
}

// A white glyph with a soft shadow on the tile background, as every category picture has.
template <typename DrawGlyph> QImage GlyphPicture(QColor base, DrawGlyph drawGlyph) {
    // The glyph is drawn on its own transparent layer so its outline can become a shadow. The
    // callback receives a 60 × 60 box centred across the tile, a near-white ink, and an accent one
    // shade darker than the base.
    QImage img = NewImage(kPicW, kPicH);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, kPicW, kPicH);
    PaintTileBackground(p, all, base);
    const QRectF box(13, 12, 60, 60);
    QImage glyph = NewImage(kPicW, kPicH);
    {
        QPainter gp(&glyph);
        art::Prepare(gp);
        drawGlyph(gp, box, QColor(0xfd, 0xfe, 0xff), base.darker(115));
    }
    QImage shadow = glyph;
    {
        QPainter sp(&shadow);
        // SourceIn keeps only the glyph's coverage and recolours every painted pixel to
        // translucent black.
        sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        sp.fillRect(shadow.rect(), QColor(0, 0, 0, 70));
    }
    // A blur radius of 3 runs three box passes of window 3. The blurred shadow is drawn two pixels
    // lower, then the glyph on top of it.
    art::Blur(shadow, 3);
    p.drawImage(QPointF(0, 2), shadow);
    p.drawImage(QPointF(0, 0), glyph);
    return img;
}

QImage CategoryPicture(const Named& category, art::Motif motif, QColor base) {
    return GlyphPicture(base, [&](QPainter& p, const QRectF& box, QColor ink, QColor accent) {
        // Categories show the plainest variant (a basketball reads as a sport better than a football).
        art::DrawMotif(p, motif, box, ink, accent, motif == art::Motif::Ball ? 0 : category.id);
    });
}

// "最近玩过": a clock face at ten past ten with a turning arrow round its rim, the sign for "lately".
QImage RecentPicture() {
    return GlyphPicture(pal::kSkyDeep, [](QPainter& p, const QRectF& box, QColor ink, QColor accent) {
        // The face sits one pixel below the box centre. With the 60-pixel box its radius is 24,
        // and the arrow ring's is 30.
        const QPointF c = box.center() + QPointF(0, 1);
        const qreal r = box.width() * 0.40;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, r, r);
        p.setBrush(Qt::NoBrush);
        // The arrow: an open arc outside the face ending in a head, turning back (anticlockwise).
        QPen arc(ink, 4.5, Qt::SolidLine, Qt::RoundCap);
        p.setPen(arc);
        const qreal ar = r + 6;
        // Qt angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The
        // arc runs from 100° round to 330°, leaving a gap at the upper right.
        p.drawArc(QRectF(c.x() - ar, c.y() - ar, 2 * ar, 2 * ar), 100 * 16, 230 * 16);
        QPainterPath head;
        // The tip lies on the ring at 100°, where the arc starts. It is written with the negated
        // cosine and sine of 80° because screen y grows downward.
        const QPointF tip = c + QPointF(-ar * std::cos(qDegreesToRadians(80.0)), -ar * std::sin(qDegreesToRadians(80.0)));
        head.moveTo(tip + QPointF(8, -1));
        head.lineTo(tip + QPointF(-4, -8));
        head.lineTo(tip + QPointF(-3, 7));
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
        // Ticks at twelve, three, six and nine, then the hands.
        p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
        // Angles 0°, 90°, 180° and 270° give ticks running from 20 to 16 pixels out from the
        // centre.
        for (int i = 0; i < 4; ++i) {
            const qreal a = qDegreesToRadians(90.0 * i);
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (r - 4), c + QPointF(std::cos(a), std::sin(a)) * (r - 8));
        }
        // In screen coordinates, −150° points the 12-pixel hour hand at ten, and −30° points the
        // roughly 17-pixel minute hand at two.
        p.setPen(QPen(accent.darker(130), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(std::cos(qDegreesToRadians(-150.0)), std::sin(qDegreesToRadians(-150.0))) * (r * 0.5));
        p.setPen(QPen(accent.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(std::cos(qDegreesToRadians(-30.0)), std::sin(qDegreesToRadians(-30.0))) * (r * 0.72));
        p.setPen(Qt::NoPen);
        // A coral hub covers the point where the two hands meet.
        p.setBrush(pal::kCoralDeep);
        p.drawEllipse(c, 3.5, 3.5);
    });
}

// "我的收藏": the heart motif on its own coral, with a small star for "kept".
QImage FavouritesPicture() {
    return GlyphPicture(art::MotifColor(art::Motif::Heart), [](QPainter& p, const QRectF& box, QColor ink, QColor accent) {
        art::DrawMotif(p, art::Motif::Heart, box, ink, accent, 0);
        QPainterPath star;
        // With the 60-pixel box at (13, 12), the star is centred at (66, 21), near the tile's
        // top-right corner.
        const QPointF c = box.topRight() + QPointF(-7, 9);
        // Ten points alternate between radius 10 and radius 4.2 every 36°, starting straight up,
        // which closes into a five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
            const qreal rr = i % 2 == 0 ? 10.0 : 4.2;
            const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
            i == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(accent, 1.2));
        p.setBrush(pal::kAmberLight);
        p.drawPath(star);
    });
}

// "已下载": an arrow coming down into a tray, on green: what is already on this machine.
QImage DownloadedPicture() {
    return GlyphPicture(pal::kLeaf, [](QPainter& p, const QRectF& box, QColor ink, QColor accent) {
        const QPointF c = box.center();
        const qreal w = box.width();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // In the 60-pixel box the shaft is about 9.6 wide and runs from 3 to 25.8 below the box
        // top. The head's base at 24 overlaps the shaft's end.
        p.drawRect(QRectF(c.x() - w * 0.08, box.top() + w * 0.05, w * 0.16, w * 0.38));
        QPainterPath head;
        head.moveTo(c.x() - w * 0.26, box.top() + w * 0.40);
        head.lineTo(c.x() + w * 0.26, box.top() + w * 0.40);
        head.lineTo(c.x(), box.top() + w * 0.68);
        head.closeSubpath();
        p.drawPath(head);
        // The tray is a round-capped open U from 37.2 to 51.6 below the box top, inset 6 pixels
        // from each side, so the arrow head dips into it.
        QPen tray(accent, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tray);
        p.setBrush(Qt::NoBrush);
        QPainterPath t;
        t.moveTo(box.left() + w * 0.10, box.top() + w * 0.62);
        t.lineTo(box.left() + w * 0.10, box.top() + w * 0.86);
        t.lineTo(box.right() - w * 0.10, box.top() + w * 0.86);
        t.lineTo(box.right() - w * 0.10, box.top() + w * 0.62);
        p.drawPath(t);
    });
}

// Tags: a white price tag on the tag's colour, carrying the first character of the tag's name so
// tags stay apart even at 43 pixels.
QImage TagPicture(const Named& tag) {
    static const QColor kHues[] = {pal::kSkyDeep, pal::kTeal, pal::kViolet, pal::kBerry, pal::kAmberDeep,
                                   pal::kIndigo, pal::kCoral, QColor(0x2f, 0x8f, 0x9d), pal::kLeaf,
                                   QColor(0xb0, 0x7a, 0x2e)};
    // Ten colours repeat by id: ids 1 and 11 both take the first, and ids 10 and 20 the last.
    // Adding 10 sends id 0 to index 9 instead of a negative index.
    const QColor base = kHues[(tag.id - 1 + 10) % 10];
    QImage img = NewImage(kPicW, kPicH);
    QPainter p(&img);
    art::Prepare(p);
    PaintTileBackground(p, QRectF(0, 0, kPicW, kPicH), base);
    // Drawing moves to (43, 45) and turns 12° anticlockwise, so the tag below is written around
    // its own origin.
    p.translate(43, 45);
    p.rotate(-12);
    QPainterPath tagShape;
    // The body spans x −30 to 32 and y −22 to 22, with a point on the right and small rounded
    // corners on the left.
    tagShape.moveTo(-26, -22);
    tagShape.lineTo(16, -22);
    tagShape.lineTo(32, 0);
    tagShape.lineTo(16, 22);
    tagShape.lineTo(-26, 22);
    tagShape.quadTo(-30, 22, -30, 18);
    tagShape.lineTo(-30, -18);
    tagShape.quadTo(-30, -22, -26, -22);
    tagShape.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(18, 0), 4, 4);
    // Subtracting the hole leaves it truly empty, so both the shadow and the white fill let the
    // background show through.
    const QPainterPath shape = tagShape.subtracted(hole);
    // The shadow is the same shape 2.5 pixels lower, painted first so the tag covers all of it but
    // the lower fringe.
    p.fillPath(shape.translated(0, 2.5), QColor(0, 0, 0, 60));
    p.fillPath(shape, QColor(0xff, 0xff, 0xfd));
    // An empty name shows # instead of a character.
    const QString first = tag.name.isEmpty() ? QStringLiteral("#") : tag.name.left(1);
    p.setFont(art::textFont(27, QFont::Bold));
    p.setPen(base.darker(115));
    // The character sits in the body, left of the hole and the point (x −30 to 16).
    p.drawText(QRectF(-30, -22, 46, 44), Qt::AlignCenter, first);
    return img;
}

// Checks run in order and the first match wins, so a name holding both 接龙 and 红心 gets K♠. An empty
// result means no badge is drawn.
QString BadgeFor(const QString& name) {
    if (name.contains(QStringLiteral("二十一点"))) return QStringLiteral("21");
    if (name.contains(QStringLiteral("二十四点"))) return QStringLiteral("24");
    if (name.contains(QStringLiteral("猜大小"))) return QStringLiteral("大小");
    if (name.contains(QStringLiteral("接龙")) || name.contains(QStringLiteral("空当"))) return QStringLiteral("K♠");
    if (name.contains(QStringLiteral("红心"))) return QStringLiteral("♥");
    if (name.contains(QStringLiteral("蜘蛛"))) return QStringLiteral("♠♠");
    if (name.contains(QStringLiteral("翻")) || name.contains(QStringLiteral("配对")) ||
        name.contains(QStringLiteral("记忆")))
        return QStringLiteral("?");
    return {};
}

// A game's picture: its category's colour and pictogram, a badge naming the kind of game, and the
// game's name on a band along the bottom.
QImage GamePicture(const Named& game, art::Motif motif, QColor base) {
    QImage img = NewImage(kPicW, kPicH);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, kPicW, kPicH);
    // Each game leans its category's colour a little, so neighbours differ.
    const int shift = (game.id * 37) % 24 - 12;
    const QColor tinted = QColor::fromHsv((base.hsvHue() + shift + 360) % 360, base.hsvSaturation(), base.value());
    PaintTileBackground(p, all, tinted);
    // Soft rings behind the pictogram.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    // Two translucent rings centred at (43, 34) sit behind the 48-pixel motif box, whose centre is
    // (43, 32).
    p.drawEllipse(QPointF(43, 34), 34, 34);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(43, 34), 24, 24);
    art::DrawMotif(p, motif, QRectF(19, 8, 48, 48), QColor(0xfd, 0xfe, 0xff), tinted.darker(120), game.id);
    const QString badge = BadgeFor(game.name);
    if (!badge.isEmpty()) {
        // The badge is a full pill (radius half its 18-pixel height) in the top-right corner, with
        // a one-pixel shadow beneath it. Its text shrinks from 12 to 8 pixels.
        const QRectF b(54, 4, 28, 18);
        p.fillPath(RoundRect(b.translated(0, 1), 9), QColor(0, 0, 0, 60));
        p.fillPath(RoundRect(b, 9), art::Vertical(b, pal::kAmberLight, pal::kAmber));
        art::FitText(p, b.adjusted(2, 0, -2, 0), badge, 12, 8, QFont::Bold, pal::kNavy900);
    }
    // The bottom 26 pixels carry the name on a darkening band with a one-pixel light rule along
    // its top. Names shrink from 12.5 to 9 pixels before they are elided.
    const QRectF band(0, 62, kPicW, 26);
    p.fillRect(band, art::Vertical(band, QColor(0, 0, 0, 80), QColor(0, 0, 0, 140)));
    p.fillRect(QRectF(0, 62, kPicW, 1), QColor(255, 255, 255, 50));
    art::FitText(p, band.adjusted(3, 0, -3, 0), game.name, 12.5, 9, QFont::Bold, QColor(255, 255, 255));
    return img;
}

// ---- featured card games of the home view (drawn at 60 × 62; made at 120 × 124) ----

constexpr int kAppW = 120;
constexpr int kAppH = 124;

void FeltBackground(QPainter& p, const QRectF& r, QColor base) {
    // The felt's light centre sits 15% of the height above the middle and fades to a darker rim at
    // 0.8 of the width.
    QRadialGradient g(r.center() - QPointF(0, r.height() * 0.15), r.width() * 0.8);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base.darker(125));
    p.fillRect(r, g);
}

void Title(QPainter& p, const QString& text) {
    // The band covers the bottom 32 of the 124 pixels. Titles shrink from 19 to 12 pixels, then
    // elide.
    const QRectF band(0, 92, kAppW, 32);
    p.fillRect(band, art::Vertical(band, QColor(0, 0, 0, 60), QColor(0, 0, 0, 150)));
    art::FitText(p, band.adjusted(4, 0, -4, 0), text, 19, 12, QFont::Bold, QColor(255, 255, 255));
}

void BigNumber(QPainter& p, const QRectF& box, const QString& text) {
    QPainterPath path;
    // addText puts the baseline at y 0, so the path is measured and then moved until its
    // bounding-box centre meets the box centre. The font's pixel size equals the box height.
    path.addText(0, 0, art::textFont(box.height(), QFont::Black), text);
    const QRectF br = path.boundingRect();
    path.translate(box.center() - br.center());
    // Painted as a translucent black copy two pixels lower, then an amber gradient fill, then a
    // thin dark brown outline.
    p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 90));
    p.fillPath(path, art::Vertical(path.boundingRect(), pal::kAmberLight, pal::kAmber));
    p.setPen(QPen(QColor(0x7a, 0x3d, 0x08, 160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QImage Featured(const QString& key, const QString& title) {
    QImage img = NewImage(kAppW, kAppH);
    QPainter p(&img);
    art::Prepare(p);
    const QRectF all(0, 0, kAppW, kAppH);
    using art::Suit;
    const QSizeF card(40, 56);
    // The key picks one of eight scenes. Any key not matched below falls through to the hearts
    // scene.
    if (key == QLatin1String("blackjack")) {
        FeltBackground(p, all, pal::kFelt);
        art::DrawCard(p, QRectF(QPointF(14, 22), card), QStringLiteral("A"), Suit::Spade, true, -12);
        art::DrawCard(p, QRectF(QPointF(40, 18), card), QStringLiteral("K"), Suit::Heart, true, 8);
        BigNumber(p, QRectF(72, 8, 44, 34), QStringLiteral("21"));
    } else if (key == QLatin1String("point24")) {
        FeltBackground(p, all, QColor(0x2a, 0x5d, 0x8f));
        const char* ranks[] = {"3", "8", "6", "Q"};
        for (int i = 0; i < 4; ++i)
            art::DrawCard(p, QRectF(QPointF(6 + i * 20, 30 + (i % 2) * 4), QSizeF(34, 48)),
                          QString::fromLatin1(ranks[i]), static_cast<Suit>(i), true, -9 + i * 6);
        BigNumber(p, QRectF(70, 4, 46, 30), QStringLiteral("24"));
    } else if (key == QLatin1String("memory")) {
        FeltBackground(p, all, QColor(0x5d, 0x4a, 0x9e));
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                const QRectF r(12 + col * 34, 8 + row * 42, 28, 38);
                // Of the six cards in the 2 × 3 grid, only two are passed as up.
                const bool up = (row == 0 && col == 1) || (row == 1 && col == 2);
                art::DrawCard(p, r, QStringLiteral("Q"), Suit::Diamond, up, 0);
            }
        }
    } else if (key == QLatin1String("hilo")) {
        FeltBackground(p, all, QColor(0x8a, 0x3b, 0x4f));
        art::DrawCard(p, QRectF(QPointF(34, 16), QSizeF(46, 66)), QStringLiteral("7"), Suit::Club, true, 0);
        // Each arrow is a 24-wide triangle with its tip at `tip` and an 8 × 12 stem on the side
        // away from the tip. The pairs frame the card on both sides, amber pointing up and light
        // blue pointing down.
        auto arrow = [&](QPointF tip, bool up, QColor c) {
            QPolygonF a = up ? QPolygonF{tip, tip + QPointF(12, 14), tip + QPointF(-12, 14)}
                             : QPolygonF{tip, tip + QPointF(12, -14), tip + QPointF(-12, -14)};
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(a);
            p.fillRect(QRectF(tip.x() - 4, up ? tip.y() + 13 : tip.y() - 25, 8, 12), c);
        };
        arrow(QPointF(100, 22), true, pal::kAmberLight);
        arrow(QPointF(100, 86), false, QColor(0x9f, 0xd8, 0xf5));
        arrow(QPointF(18, 22), true, pal::kAmberLight);
        arrow(QPointF(18, 86), false, QColor(0x9f, 0xd8, 0xf5));
    } else if (key == QLatin1String("klondike")) {
        FeltBackground(p, all, pal::kFelt);
        for (int col = 0; col < 4; ++col) {
            // Column `col` holds col + 1 cards stepped 12 pixels down, ten cards in all, with only
            // the last card of each column up. The columns show K, Q, J and A.
            for (int k = 0; k <= col; ++k) {
                const bool up = k == col;
                art::DrawCard(p, QRectF(QPointF(6 + col * 28, 6 + k * 12), QSizeF(26, 36)),
                              QStringLiteral("KQJA").mid(col, 1), static_cast<Suit>((col + 1) % 4), up, 0);
            }
        }
    } else if (key == QLatin1String("freecell")) {
        FeltBackground(p, all, QColor(0x1f, 0x6a, 0x78));
        for (int i = 0; i < 4; ++i) {
            // Four dashed empty cells run along the top at x 6, 34, 62 and 90. The ace is then
            // drawn exactly over the second cell.
            const QRectF cell(6 + i * 28, 6, 24, 32);
            p.setPen(QPen(QColor(255, 255, 255, 120), 1.2, Qt::DashLine));
            p.setBrush(QColor(0, 0, 0, 40));
            p.drawRoundedRect(cell, 4, 4);
        }
        art::DrawCard(p, QRectF(QPointF(34, 6), QSizeF(24, 32)), QStringLiteral("A"), Suit::Heart, true, 0);
        // Three cards step down and to the right below the cells.
        for (int k = 0; k < 3; ++k)
            art::DrawCard(p, QRectF(QPointF(20 + k * 26, 44 + k * 6), QSizeF(32, 44)),
                          QStringLiteral("9").repeated(1), static_cast<Suit>(k % 4), true, 0);
    } else if (key == QLatin1String("spider")) {
        FeltBackground(p, all, QColor(0x3b, 0x46, 0x63));
        const char* ranks[] = {"K", "Q", "J", "10"};
        for (int k = 0; k < 4; ++k)
            art::DrawCard(p, QRectF(QPointF(10 + k * 8, 14 + k * 10), QSizeF(40, 56)),
                          QString::fromLatin1(ranks[k]), Suit::Spade, true, 0);
        // The spider: body, head and eight legs.
        const QPointF c(86, 40);
        p.setPen(QPen(pal::kCardBlack, 3, Qt::SolidLine, Qt::RoundCap));
        // Legs are drawn before the body so their inner ends are hidden under it. Each side has
        // four legs starting at y 31, 37, 43 and 49, curving out to 24 pixels from the centre
        // line.
        for (int side : {-1, 1}) {
            for (int i = 0; i < 4; ++i) {
                const qreal y = c.y() - 9 + i * 6;
                QPainterPath leg;
                leg.moveTo(c.x(), y);
                leg.quadTo(c.x() + side * 16, y - 10 + i * 3, c.x() + side * 24, y + 6 + i * 3);
                p.drawPath(leg);
            }
        }
        p.setPen(QPen(QColor(255, 255, 255, 160), 1));
        p.setBrush(pal::kCardBlack);
        p.drawEllipse(c + QPointF(0, 6), 10, 13);
        p.drawEllipse(c + QPointF(0, -10), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(pal::kCardRed);
        p.drawEllipse(c + QPointF(0, 7), 3.5, 5);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(c + QPointF(-2.5, -11), 1.6, 1.6);
        p.drawEllipse(c + QPointF(2.5, -11), 1.6, 1.6);
        // A thread to the top edge.
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        // The thread runs from the top of the head (y 23) to the picture's top edge.
        p.drawLine(c + QPointF(0, -17), QPointF(c.x(), 0));
    } else { // hearts
        FeltBackground(p, all, QColor(0x9e, 0x2f, 0x3f));
        // A large faint heart sits behind the three cards.
        p.fillPath(art::SuitPath(Suit::Heart, QRectF(58, 6, 56, 52)), QColor(255, 255, 255, 40));
        art::DrawCard(p, QRectF(QPointF(10, 26), card), QStringLiteral("Q"), Suit::Spade, true, -14);
        art::DrawCard(p, QRectF(QPointF(36, 20), card), QStringLiteral("A"), Suit::Heart, true, 0);
        art::DrawCard(p, QRectF(QPointF(62, 26), card), QStringLiteral("K"), Suit::Heart, true, 14);
    }
    Title(p, title);
    // A fine light edge so the picture sits well inside the icon frame.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the one-pixel pen lands on whole pixels instead of being split
    // across two.
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    return img;
}

} // namespace

void BakeCatalogPictures(Bake& bake) {
    // An absent or unreadable catalog file yields the generic catalog, so pictures are made either
    // way.
    const Catalog catalog = LoadCatalog(bake.catalog);
    QHash<int, art::Motif> motifOf;
    QHash<int, QColor> colorOf;
    // Categories are baked first because the games look up their motif and colour in these two
    // tables.
    for (const Named& c : catalog.categories) {
        const art::Motif motif = art::MotifForName(c.name, c.id);
        const QColor color = CategoryColor(c, motif);
        motifOf.insert(c.id, motif);
        colorOf.insert(c.id, color);
        bake.BoxPng(QStringLiteral("categories"), QStringLiteral("Resources/category/%1.png").arg(c.id),
                    CategoryPicture(c, motif, color));
    }
    // The player's own lists that lead the categories page.
    bake.BoxPng(QStringLiteral("categories"), QStringLiteral("Resources/category/recent.png"), RecentPicture());
    bake.BoxPng(QStringLiteral("categories"), QStringLiteral("Resources/category/favourites.png"), FavouritesPicture());
    bake.BoxPng(QStringLiteral("categories"), QStringLiteral("Resources/category/downloaded.png"), DownloadedPicture());
    for (const Named& t : catalog.tags)
        bake.BoxPng(QStringLiteral("tags"), QStringLiteral("Resources/tag/%1.png").arg(t.id), TagPicture(t));
    for (const Named& g : catalog.games) {
        // A game whose category is not in the list falls back to a motif chosen from its own name
        // and id, and to that motif's plain colour. This is always the case with the generic
        // catalog, whose games carry category 0.
        const art::Motif motif = motifOf.value(g.category, art::MotifForName(g.name, g.id));
        const QColor color = colorOf.value(g.category, art::MotifColor(motif));
        const QImage picture = GamePicture(g, motif, color);
        // Game pictures go to the server's folder rather than the program folder, so they are
        // saved directly and only recorded for the contact sheet.
        art::SaveJpg(picture, bake.site + QStringLiteral("/pictures/%1.jpg").arg(g.id), 92);
        bake.Record(QStringLiteral("games"), QStringLiteral("%1 %2").arg(g.id).arg(g.name), picture);
    }
    // The file names double as keys into Featured, and the titles are what its bottom band shows.
    const struct {
        const char* file;
        const char* title;
    } featured[] = {
        {"blackjack", "二十一点"}, {"point24", "二十四点"}, {"memory", "翻牌配对"}, {"hilo", "猜大小"},
        {"klondike", "接龙"},      {"freecell", "空当接龙"}, {"spider", "蜘蛛纸牌"}, {"hearts", "红心大战"},
    };
    for (const auto& f : featured) {
        bake.BoxJpg(QStringLiteral("featured"),
                    QStringLiteral("Resources/app/%1.jpg").arg(QString::fromLatin1(f.file)),
                    Featured(QString::fromLatin1(f.file), QString::fromUtf8(f.title)));
    }
    // A summary line on standard output. The last field names the catalog file only when it was
    // read as a JSON object.
    std::printf("tembrisk-art: %lld games, %lld categories, %lld tags (%s)\n",
                static_cast<long long>(catalog.games.size()), static_cast<long long>(catalog.categories.size()),
                static_cast<long long>(catalog.tags.size()),
                catalog.fromFile ? qPrintable(bake.catalog) : "no catalog file: generic pictures");
}
