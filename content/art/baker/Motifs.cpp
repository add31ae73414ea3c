/*
 * Chooses and draws small vector pictograms for game tiles. MotifForName maps a game name to a
 * Motif by keyword, MotifColor gives each motif its colour, and DrawMotif paints a motif into the
 * largest square centred in a box, using an ink colour and an accent colour. The playing-card
 * helpers SuitPath, SuitColor and DrawCard are public and are also reused by the Cards and Heart
 * motifs and by the card back. Geometry is written as fractions of the box side, so shapes scale
 * with the box. Each drawing function that changes painter state saves and restores it around its
 * work.
 */
#include "Motifs.h"

#include "Canvas.h"
#include "Palette.h"

#include <QtMath>

#include <array>

namespace art {

namespace pal = palette;

Motif MotifForName(const QString& name, int fallbackIndex) {
    struct Rule {
        // Alternative substrings separated by '|'; a name matches the rule when it contains any
        // one of them.
        const char* keys;
        Motif motif;
    };
    // Checked in order: the first rule with a key contained in the name wins.
    static const std::array<Rule, 18> kRules{{
        {"麻将", Motif::Tile},
        {"消除|消消|宝石|连连看", Motif::Gem},
        {"经典|怀旧", Motif::Crown},
        {"纸牌|扑克|牌|接龙|斗地主", Motif::Cards},
        {"棋|象棋|围棋", Motif::Chess},
        {"益智|智力|解谜|拼图|谜", Motif::Puzzle},
        {"动作|格斗|闯关|跑酷", Motif::Bolt},
        {"射击|枪|飞机|空战", Motif::Target},
        {"体育|球|运动", Motif::Ball},
        {"赛车|竞速|车|驾驶", Motif::Flag},
        {"冒险|探险|寻宝|解密", Motif::Compass},
        {"策略|塔防|经营|战争|模拟", Motif::Castle},
        {"休闲|消除|泡泡|钓鱼", Motif::Balloon},
        {"儿童|宝宝|女孩|换装|可爱", Motif::Star},
        {"网页|网游|在线", Motif::Globe},
        {"骰|桌游", Motif::Dice},
        {"音乐|节奏", Motif::Note},
        {"爱|情侣|心", Motif::Heart},
    }};
    // Rules are tried in table order and substrings are matched anywhere in the name, so the
    // earlier rule wins when several match. For example, "经典二十一点" yields Crown rather than Cards,
    // and "麻将接龙" yields Tile. The keys are split anew on every call.
    for (const Rule& rule : kRules) {
        for (const QString& key : QString::fromUtf8(rule.keys).split(QLatin1Char('|'))) {
            if (name.contains(key)) return rule.motif;
        }
    }
    // Used only when no keyword matches, an empty name included.
    static const std::array<Motif, 8> kGeneric{Motif::Gamepad, Motif::Star, Motif::Puzzle,
                                               Motif::Balloon, Motif::Bolt, Motif::Dice,
                                               Motif::Globe, Motif::Ball};
    // qAbs before the modulo keeps the index inside 0–7 for negative values: −11 gives 11 % 8 = 3,
    // Balloon; 13 gives 5, Dice.
    return kGeneric[static_cast<size_t>(qAbs(fallbackIndex) % static_cast<int>(kGeneric.size()))];
}

QColor MotifColor(Motif motif) {
    // Every named Motif returns a colour here; Count and any other value fall through to the slate
    // colour after the switch.
    switch (motif) {
    case Motif::Cards: return pal::kFelt;
    case Motif::Chess: return QColor(0x8a, 0x5a, 0x3c);
    case Motif::Puzzle: return pal::kViolet;
    case Motif::Bolt: return QColor(0xe2, 0x6c, 0x2c);
    case Motif::Target: return pal::kSkyDeep;
    case Motif::Ball: return QColor(0xd6, 0x96, 0x1c);
    case Motif::Flag: return pal::kTeal;
    case Motif::Compass: return QColor(0x7c, 0x8a, 0x2e);
    case Motif::Castle: return pal::kIndigo;
    case Motif::Balloon: return pal::kBerry;
    case Motif::Star: return QColor(0x5a, 0xa8, 0x3a);
    case Motif::Globe: return QColor(0x2f, 0x8f, 0x9d);
    case Motif::Gamepad: return pal::kSlate500;
    case Motif::Dice: return QColor(0xa8, 0x4a, 0x6c);
    case Motif::Heart: return pal::kCoralDeep;
    case Motif::Note: return QColor(0x6a, 0x4f, 0xb8);
    case Motif::Tile: return QColor(0xb5, 0x47, 0x3a);
    case Motif::Gem: return QColor(0x24, 0x93, 0xb0);
    case Motif::Crown: return QColor(0x3b, 0x4c, 0x86);
    case Motif::Count: break;
    }
    return pal::kSlate500;
}

QPainterPath SuitPath(Suit suit, const QRectF& b) {
    const qreal x = b.x(), y = b.y(), w = b.width(), h = b.height();
    // Maps unit coordinates into b: for b = (10, 20, 40, 50), P(0.5, 0.28) = (10 + 20, 20 + 14) =
    // (30, 34). All suit shapes below are drawn in this 0–1 space.
    auto P = [&](qreal u, qreal v) { return QPointF(x + u * w, y + v * h); };
    QPainterPath path;
    switch (suit) {
    case Suit::Heart:
        // Four cubic curves run from the notch at (0.5, 0.28) round the left lobe to the tip at
        // (0.5, 0.98), then back up the right lobe to the notch.
        path.moveTo(P(0.5, 0.28));
        path.cubicTo(P(0.42, 0.04), P(0.0, 0.04), P(0.02, 0.36));
        path.cubicTo(P(0.04, 0.62), P(0.36, 0.78), P(0.5, 0.98));
        path.cubicTo(P(0.64, 0.78), P(0.96, 0.62), P(0.98, 0.36));
        path.cubicTo(P(1.0, 0.04), P(0.58, 0.04), P(0.5, 0.28));
        break;
    case Suit::Diamond:
        // Each quad's control point lies nearer the centre than the midpoint of its side; for the
        // first side, the midpoint is (0.71, 0.25) against the control point (0.7, 0.3). This bows
        // all four sides inward.
        path.moveTo(P(0.5, 0.0));
        path.quadTo(P(0.7, 0.3), P(0.92, 0.5));
        path.quadTo(P(0.7, 0.7), P(0.5, 1.0));
        path.quadTo(P(0.3, 0.7), P(0.08, 0.5));
        path.quadTo(P(0.3, 0.3), P(0.5, 0.0));
        break;
    case Suit::Spade:
        // Mirror-symmetric about u = 0.5: two lobes from the top point meet at (0.54, 0.72) and
        // (0.46, 0.72), with a flared stem between them running down to the base line at v = 1.0.
        path.moveTo(P(0.5, 0.0));
        path.cubicTo(P(0.64, 0.2), P(0.98, 0.36), P(0.98, 0.6));
        path.cubicTo(P(0.98, 0.86), P(0.66, 0.9), P(0.54, 0.72));
        path.quadTo(P(0.58, 0.9), P(0.72, 1.0));
        path.lineTo(P(0.28, 1.0));
        path.quadTo(P(0.42, 0.9), P(0.46, 0.72));
        path.cubicTo(P(0.34, 0.9), P(0.02, 0.86), P(0.02, 0.6));
        path.cubicTo(P(0.02, 0.36), P(0.36, 0.2), P(0.5, 0.0));
        break;
    case Suit::Club: {
        // Three circles, each with radius 0.22 of the width and height, form the lobes. The stem
        // and a small rounded square over the centre are united with them, so the gap between the
        // lobes is filled.
        const qreal r = 0.22;
        path.addEllipse(P(0.5, 0.25), r * w, r * h);
        path.addEllipse(P(0.25, 0.56), r * w, r * h);
        path.addEllipse(P(0.75, 0.56), r * w, r * h);
        QPainterPath stem;
        stem.moveTo(P(0.46, 0.5));
        stem.quadTo(P(0.44, 0.86), P(0.28, 1.0));
        stem.lineTo(P(0.72, 1.0));
        stem.quadTo(P(0.56, 0.86), P(0.54, 0.5));
        stem.closeSubpath();
        path = path.united(stem);
        path = path.united(RoundRect(QRectF(P(0.36, 0.36), P(0.64, 0.62)), 0.05 * w));
        break;
    }
    }
    // Winding fill followed by simplified() merges overlapping subpaths into one outline, so
    // overlaps are filled instead of cancelling out as they would under odd-even fill. A Suit
    // value outside the four cases leaves an empty path.
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

QColor SuitColor(Suit suit) {
    // Hearts and diamonds are red; spades, clubs and any other value are black.
    return (suit == Suit::Heart || suit == Suit::Diamond) ? pal::kCardRed : pal::kCardBlack;
}

void DrawCard(QPainter& p, const QRectF& card, const QString& rank, Suit suit, bool faceUp,
              qreal rotationDegrees) {
    p.save();
    // Drawing in a rectangle centred on the origin after translate and rotate makes the card turn
    // about its own centre.
    p.translate(card.center());
    p.rotate(rotationDegrees);
    const QRectF r(-card.width() / 2, -card.height() / 2, card.width(), card.height());
    // The corner radius is 12% of the width; for a 50-wide card it is 6, the shadow offset below
    // is 2 and the back's inner frame inset is 5.
    const qreal radius = card.width() * 0.12;
    const QPainterPath shape = RoundRect(r, radius);
    // Shadow drawn in the rotated frame, so it follows the card.
    p.fillPath(shape.translated(0, card.width() * 0.04), QColor(0, 0, 0, 60));
    if (faceUp) {
        p.fillPath(shape, QColor(0xff, 0xff, 0xfd));
        // The pen width has a floor of 0.6, so very small cards still get a visible edge.
        p.setPen(QPen(QColor(0, 0, 0, 40), qMax(0.6, card.width() * 0.015)));
        p.drawPath(shape);
        const QColor ink = SuitColor(suit);
        const qreal w = card.width();
        // Rank and small suit in the top-left corner, one large suit in the middle.
        QFont font = textFont(w * 0.30, QFont::Bold);
        p.setFont(font);
        p.setPen(ink);
        const QRectF rankBox(r.left() + w * 0.06, r.top() + w * 0.02, w * 0.42, w * 0.34);
        p.drawText(rankBox, Qt::AlignHCenter | Qt::AlignTop, rank);
        const QRectF small(rankBox.center().x() - w * 0.09, rankBox.bottom() + w * 0.0, w * 0.18,
                           w * 0.18);
        p.fillPath(SuitPath(suit, small), ink);
        const qreal big = w * 0.46;
        const QRectF centre(r.center().x() - big / 2 + w * 0.06, r.center().y() - big / 2 + w * 0.1,
                            big, big * 1.05);
        p.fillPath(SuitPath(suit, centre), ink);
    } else {
        // The diagonal gradient runs from the top-left to the bottom-right corner of the unrotated
        // card rectangle, so it turns with the card.
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, pal::kSkyDeep);
        g.setColorAt(1, pal::kNavy700);
        p.fillPath(shape, g);
        p.setPen(QPen(QColor(255, 255, 255, 230), qMax(0.8, card.width() * 0.05)));
        const qreal inset = card.width() * 0.1;
        p.drawPath(RoundRect(r.adjusted(inset, inset, -inset, -inset), radius * 0.6));
        // A small amber diamond in the middle of the back.
        const qreal d = card.width() * 0.28;
        // The diamond is centred on the origin and is 1.2 times taller than wide; for a 50-wide
        // card it is 14 × 16.8.
        p.fillPath(SuitPath(Suit::Diamond, QRectF(-d / 2, -d * 0.6, d, d * 1.2)), pal::kAmber);
    }
    p.restore();
}

namespace {

// Changes pen and brush without saving them, so it depends on DrawMotif's save and restore.
void Gamepad(QPainter& p, const QRectF& b, QColor ink, QColor accent) {
    const qreal w = b.width(), h = b.height();
    const QRectF body(b.left() + w * 0.04, b.top() + h * 0.26, w * 0.92, h * 0.5);
    QPainterPath pad = RoundRect(body, h * 0.25);
    // The two grips are circles at the lower ends of the body; winding fill and simplified() join
    // them with the body into one silhouette.
    pad.addEllipse(QPointF(b.left() + w * 0.24, b.top() + h * 0.66), w * 0.2, h * 0.2);
    pad.addEllipse(QPointF(b.left() + w * 0.76, b.top() + h * 0.66), w * 0.2, h * 0.2);
    pad.setFillRule(Qt::WindingFill);
    p.fillPath(pad.simplified(), ink);
    // Cross on the left, two buttons on the right.
    const qreal c = w * 0.06;
    const QPointF cross(b.left() + w * 0.28, b.top() + h * 0.5);
    p.fillRect(QRectF(cross.x() - 2.6 * c, cross.y() - c * 0.8, 5.2 * c, 1.6 * c), accent.darker(140));
    p.fillRect(QRectF(cross.x() - c * 0.8, cross.y() - 2.6 * c, 1.6 * c, 5.2 * c), accent.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QPointF(b.left() + w * 0.68, b.top() + h * 0.5), c * 1.1, c * 1.1);
    p.setBrush(accent.lighter(130));
    p.drawEllipse(QPointF(b.left() + w * 0.8, b.top() + h * 0.42), c * 1.1, c * 1.1);
}

// inner is the ratio of inner to outer radius; the default 0.45 gives a 20-radius star inner
// vertices at 9.
void Star(QPainter& p, const QRectF& b, QColor ink, qreal inner = 0.45) {
    QPainterPath star;
    // The centre is nudged down by 4% of the height.
    const QPointF c = b.center() + QPointF(0, b.height() * 0.04);
    const qreal R = qMin(b.width(), b.height()) * 0.5;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices 36° apart start at the top (−π/2), alternating between outer and inner
        // radius.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rad = (i % 2 == 0) ? R : R * inner;
        const QPointF pt = c + QPointF(std::cos(a) * rad, std::sin(a) * rad);
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.save();
    // A stroke of 16% of R with round joins and caps rounds off the points; for R = 20 the pen is
    // 3.2 wide.
    p.setPen(QPen(ink, R * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(star);
    p.restore();
}

} // namespace

void DrawMotif(QPainter& p, Motif motif, const QRectF& box, QColor ink, QColor accent,
               int variant) {
    p.save();
    // Fits the largest centred square in box: for (0, 0, 100, 60), s = 60 and b = (20, 0, 60, 60).
    // All motifs are drawn in b, so a non-square box never stretches them.
    const qreal s = qMin(box.width(), box.height());
    const QRectF b(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    const qreal w = s;
    // Only the Note motif uses this, at 0.7 times, giving 6.3% of the side.
    const qreal pen = w * 0.09;
    switch (motif) {
    case Motif::Cards: {
        static const std::array<const char*, 6> kRanks{"A", "K", "Q", "J", "7", "10"};
        // variant picks the suits and the front rank through its absolute value. For example, 7
        // gives suit 3, other suit 0 and rank kRanks[1] = "K". Only Cards and Ball read variant.
        const Suit suit = static_cast<Suit>(qAbs(variant) % 4);
        const Suit other = static_cast<Suit>((qAbs(variant) + 1) % 4);
        const QString rank = QString::fromLatin1(kRanks[static_cast<size_t>(qAbs(variant) % 6)]);
        const QSizeF card(w * 0.52, w * 0.72);
        // The back card is always an "A" of the other suit, tilted −14°; the front card is drawn
        // second, at +10°, so it overlaps the back one. Each is 52% × 72% of the square.
        DrawCard(p, QRectF(b.center() - QPointF(card.width() * 0.82, card.height() * 0.48), card),
                 QStringLiteral("A"), other, true, -14);
        DrawCard(p, QRectF(b.center() - QPointF(card.width() * 0.2, card.height() * 0.52), card),
                 rank, suit, true, 10);
        break;
    }
    case Motif::Chess: {
        // A pawn: head, collar, flared base.
        QPainterPath pawn;
        // Head, tapered body, base and collar are added as separate subpaths, then merged by
        // winding fill and simplified() before a single fill.
        pawn.addEllipse(QPointF(b.center().x(), b.top() + w * 0.26), w * 0.14, w * 0.14);
        QPainterPath body;
        body.moveTo(b.left() + w * 0.38, b.top() + w * 0.42);
        body.lineTo(b.left() + w * 0.62, b.top() + w * 0.42);
        body.quadTo(b.left() + w * 0.58, b.top() + w * 0.62, b.left() + w * 0.7, b.top() + w * 0.78);
        body.lineTo(b.left() + w * 0.3, b.top() + w * 0.78);
        body.quadTo(b.left() + w * 0.42, b.top() + w * 0.62, b.left() + w * 0.38, b.top() + w * 0.42);
        pawn.addPath(body);
        pawn.addPath(RoundRect(QRectF(b.left() + w * 0.22, b.top() + w * 0.76, w * 0.56, w * 0.12), w * 0.04));
        pawn.addPath(RoundRect(QRectF(b.left() + w * 0.34, b.top() + w * 0.39, w * 0.32, w * 0.07), w * 0.03));
        pawn.setFillRule(Qt::WindingFill);
        p.fillPath(pawn.simplified(), ink);
        p.setPen(QPen(accent, w * 0.035));
        // The accent line marks where the body meets the base, at 76% of the height.
        p.drawLine(QPointF(b.left() + w * 0.3, b.top() + w * 0.76), QPointF(b.left() + w * 0.7, b.top() + w * 0.76));
        break;
    }
    case Motif::Puzzle: {
        const qreal u = w * 0.2;
        const QRectF sq(b.left() + w * 0.2, b.top() + w * 0.28, w * 0.56, w * 0.56);
        QPainterPath piece = RoundRect(sq, w * 0.06);
        // Two knobs, each with radius 0.124 of the side, sit on the top and right edges. The
        // left-edge circle, radius 0.11, is subtracted after the union so it cuts a socket.
        piece.addEllipse(QPointF(sq.center().x(), sq.top()), u * 0.62, u * 0.62);
        piece.addEllipse(QPointF(sq.right(), sq.center().y()), u * 0.62, u * 0.62);
        QPainterPath hole;
        hole.addEllipse(QPointF(sq.left(), sq.center().y()), u * 0.55, u * 0.55);
        piece.setFillRule(Qt::WindingFill);
        p.fillPath(piece.simplified().subtracted(hole), ink);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(sq.center() + QPointF(w * 0.02, w * 0.04), w * 0.07, w * 0.07);
        break;
    }
    case Motif::Bolt: {
        QPainterPath bolt;
        bolt.moveTo(b.left() + w * 0.58, b.top() + w * 0.08);
        bolt.lineTo(b.left() + w * 0.22, b.top() + w * 0.56);
        bolt.lineTo(b.left() + w * 0.48, b.top() + w * 0.56);
        bolt.lineTo(b.left() + w * 0.38, b.top() + w * 0.92);
        bolt.lineTo(b.left() + w * 0.8, b.top() + w * 0.4);
        bolt.lineTo(b.left() + w * 0.54, b.top() + w * 0.4);
        bolt.closeSubpath();
        // The round-joined stroke in the fill colour softens the six sharp corners of the polygon.
        p.setPen(QPen(ink, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        p.drawPath(bolt);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QPointF(b.left() + w * 0.2, b.top() + w * 0.24), w * 0.05, w * 0.05);
        p.drawEllipse(QPointF(b.left() + w * 0.82, b.top() + w * 0.76), w * 0.04, w * 0.04);
        break;
    }
    case Motif::Target: {
        const QPointF c = b.center();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Discs drawn largest first, alternating ink and accent at radii 38%, 27%, 16% and 6%,
        // leave visible rings.
        p.drawEllipse(c, w * 0.38, w * 0.38);
        p.setBrush(accent);
        p.drawEllipse(c, w * 0.27, w * 0.27);
        p.setBrush(ink);
        p.drawEllipse(c, w * 0.16, w * 0.16);
        p.setBrush(accent);
        p.drawEllipse(c, w * 0.06, w * 0.06);
        p.setPen(QPen(ink, w * 0.05, Qt::SolidLine, Qt::RoundCap));
        // Four ticks each run from 2% to 14% in from the square's edge, at top, bottom, left and
        // right.
        p.drawLine(QPointF(c.x(), b.top() + w * 0.02), QPointF(c.x(), b.top() + w * 0.14));
        p.drawLine(QPointF(c.x(), b.bottom() - w * 0.02), QPointF(c.x(), b.bottom() - w * 0.14));
        p.drawLine(QPointF(b.left() + w * 0.02, c.y()), QPointF(b.left() + w * 0.14, c.y()));
        p.drawLine(QPointF(b.right() - w * 0.02, c.y()), QPointF(b.right() - w * 0.14, c.y()));
        break;
    }
    case Motif::Ball: {
        const QPointF c = b.center();
        const qreal r = w * 0.36;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(accent, w * 0.045, Qt::SolidLine, Qt::RoundCap));
        // The test is on the signed value, so any odd variant, negative ones included, gives the
        // football.
        if (variant % 2 == 0) {
            // Basketball seams.
            p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
            // QPainter arc angles are in sixteenths of a degree; these two 120° arcs bulge inward
            // from the ball's left and right sides.
            p.drawArc(QRectF(c.x() - r * 1.5, c.y() - r, r, r * 2), -60 * 16, 120 * 16);
            p.drawArc(QRectF(c.x() + r * 0.5, c.y() - r, r, r * 2), 120 * 16, 120 * 16);
        } else {
            // Football: a pentagon in the middle and spokes.
            QPolygonF pent;
            for (int i = 0; i < 5; ++i) {
                const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
                // Pentagon radius is 0.34r; the spokes reach 2.6 times that, 0.884r, and so end
                // inside the ball.
                pent << c + QPointF(std::cos(a), std::sin(a)) * r * 0.34;
            }
            p.setBrush(accent);
            p.drawPolygon(pent);
            for (const QPointF& v : pent) p.drawLine(v, c + (v - c) * 2.6);
        }
        break;
    }
    case Motif::Flag: {
        const qreal left = b.left() + w * 0.24, top = b.top() + w * 0.14;
        p.setPen(QPen(ink, w * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(left, top), QPointF(left, b.top() + w * 0.9));
        // A 4 × 3 checker; cells with an even (i + j) use ink, the others a darker accent.
        const int n = 4, m = 3;
        const qreal cw = w * 0.14, ch = w * 0.12;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < m; ++j) {
                // The offset varies only by column: about 1.3% of the side for column 0, 2.9% for
                // column 1, 2.3% for column 2 and almost 0 for column 3.
                const qreal wave = std::sin((i + 0.5) * 0.9) * w * 0.03;
                const QRectF cell(left + w * 0.03 + i * cw, top + j * ch + wave, cw, ch);
                p.fillRect(cell, ((i + j) % 2 == 0) ? ink : accent.darker(170));
            }
        }
        break;
    }
    case Motif::Compass: {
        const QPointF c = b.center();
        p.setPen(QPen(ink, w * 0.07));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, w * 0.36, w * 0.36);
        QPolygonF north{c + QPointF(0, -w * 0.28), c + QPointF(w * 0.09, 0), c + QPointF(-w * 0.09, 0)};
        QPolygonF south{c + QPointF(0, w * 0.28), c + QPointF(w * 0.09, 0), c + QPointF(-w * 0.09, 0)};
        p.setPen(Qt::NoPen);
        // The translate, rotate, translate sequence turns the needle 35° about the dial's centre;
        // save and restore confine the turn, so the hub is drawn unrotated.
        p.save();
        p.translate(c);
        p.rotate(35);
        p.translate(-c);
        p.setBrush(accent);
        p.drawPolygon(north);
        p.setBrush(ink);
        p.drawPolygon(south);
        p.restore();
        p.setBrush(ink);
        p.drawEllipse(c, w * 0.04, w * 0.04);
        break;
    }
    case Motif::Castle: {
        const qreal base = b.top() + w * 0.86;
        QPainterPath castle;
        castle.addRect(QRectF(b.left() + w * 0.2, b.top() + w * 0.42, w * 0.6, base - b.top() - w * 0.42));
        // Four merlons at 20%, 36%, 52% and 68% across, each 12% wide, stand on the wall top at
        // 42%.
        for (int i = 0; i < 4; ++i)
            castle.addRect(QRectF(b.left() + w * (0.2 + i * 0.16), b.top() + w * 0.32, w * 0.12, w * 0.12));
        castle.addRect(QRectF(b.left() + w * 0.38, b.top() + w * 0.2, w * 0.24, w * 0.3));
        castle.setFillRule(Qt::WindingFill);
        QPainterPath gate;
        gate.addRoundedRect(QRectF(b.left() + w * 0.42, b.top() + w * 0.62, w * 0.16, w * 0.26), w * 0.08, w * 0.08);
        // The gate is subtracted after the wall, merlons and keep are merged, so it cuts through
        // all of them.
        p.fillPath(castle.simplified().subtracted(gate), ink);
        p.setPen(QPen(ink, w * 0.03));
        p.drawLine(QPointF(b.center().x(), b.top() + w * 0.2), QPointF(b.center().x(), b.top() + w * 0.06));
        QPolygonF pennant{QPointF(b.center().x(), b.top() + w * 0.06), QPointF(b.center().x() + w * 0.16, b.top() + w * 0.1),
                          QPointF(b.center().x(), b.top() + w * 0.14)};
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawPolygon(pennant);
        break;
    }
    case Motif::Balloon: {
        const QPointF c(b.center().x(), b.top() + w * 0.4);
        QPainterPath balloon;
        // The highlight, knot triangle and S-shaped string are placed from the balloon's centre,
        // with the knot just below the ellipse's 0.3 bottom.
        balloon.addEllipse(c, w * 0.26, w * 0.3);
        p.fillPath(balloon, ink);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(c + QPointF(-w * 0.09, -w * 0.11), w * 0.06, w * 0.08);
        QPolygonF knot{c + QPointF(0, w * 0.29), c + QPointF(w * 0.05, w * 0.36), c + QPointF(-w * 0.05, w * 0.36)};
        p.setBrush(ink);
        p.drawPolygon(knot);
        p.setPen(QPen(ink, w * 0.025, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath string;
        string.moveTo(c + QPointF(0, w * 0.36));
        string.cubicTo(c + QPointF(w * 0.1, w * 0.44), c + QPointF(-w * 0.1, w * 0.5), c + QPointF(0, w * 0.56));
        p.drawPath(string);
        break;
    }
    case Motif::Star:
        // The star is inset 12% on each side; the two accent dots are placed after it so they sit
        // on top.
        Star(p, b.adjusted(w * 0.12, w * 0.12, -w * 0.12, -w * 0.12), ink);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(b.center() + QPointF(-w * 0.08, w * 0.02), w * 0.035, w * 0.035);
        p.drawEllipse(b.center() + QPointF(w * 0.08, w * 0.02), w * 0.035, w * 0.035);
        break;
    case Motif::Globe: {
        const QPointF c = b.center();
        const qreal r = w * 0.36;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, r, r);
        p.setPen(QPen(accent, w * 0.04));
        p.setBrush(Qt::NoBrush);
        // The narrow ellipse is a meridian; together with the equator, the axis and the two arcs,
        // it forms the grid lines.
        p.drawEllipse(c, r * 0.42, r);
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        p.drawArc(QRectF(c.x() - r, c.y() - r * 1.6, r * 2, r * 1.5), -150 * 16, 120 * 16);
        p.drawArc(QRectF(c.x() - r, c.y() + r * 0.1, r * 2, r * 1.5), 30 * 16, 120 * 16);
        break;
    }
    case Motif::Gamepad:
        Gamepad(p, b, ink, accent);
        break;
    case Motif::Dice: {
        // Each die turns about its own centre, and its corner radius is 20% of its width. Face 5
        // draws five pips; any other face draws three on the diagonal.
        auto die = [&](QRectF r, qreal angle, int face) {
            p.save();
            p.translate(r.center());
            p.rotate(angle);
            const QRectF d(-r.width() / 2, -r.height() / 2, r.width(), r.height());
            p.fillPath(RoundRect(d, r.width() * 0.2), ink);
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            const qreal q = r.width() * 0.26, dot = r.width() * 0.09;
            QList<QPointF> dots;
            if (face == 5) dots = {{-q, -q}, {q, -q}, {0, 0}, {-q, q}, {q, q}};
            else dots = {{-q, -q}, {0, 0}, {q, q}};
            for (const QPointF& d2 : dots) p.drawEllipse(d2, dot, dot);
            p.restore();
        };
        // The larger die, 44%, shows five pips at −12°; the smaller one, 38%, shows three at 16°
        // and is drawn second, so it overlaps the first.
        die(QRectF(b.left() + w * 0.1, b.top() + w * 0.3, w * 0.44, w * 0.44), -12, 5);
        die(QRectF(b.left() + w * 0.48, b.top() + w * 0.2, w * 0.38, w * 0.38), 16, 3);
        break;
    }
    case Motif::Heart:
        // Reuses the card heart path, inset more at the top than at the bottom.
        p.fillPath(SuitPath(Suit::Heart, b.adjusted(w * 0.14, w * 0.16, -w * 0.14, -w * 0.12)), ink);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QPointF(b.left() + w * 0.36, b.top() + w * 0.36), w * 0.06, w * 0.05);
        break;
    case Motif::Note: {
        p.setPen(QPen(ink, pen * 0.7, Qt::SolidLine, Qt::FlatCap));
        const QPointF h1(b.left() + w * 0.34, b.top() + w * 0.7), h2(b.left() + w * 0.7, b.top() + w * 0.62);
        // Each stem rises from the right side of its note head to the beam; the second stem is
        // taller because its head and beam end are higher.
        p.drawLine(h1 + QPointF(w * 0.09, 0), QPointF(h1.x() + w * 0.09, b.top() + w * 0.22));
        p.drawLine(h2 + QPointF(w * 0.09, 0), QPointF(h2.x() + w * 0.09, b.top() + w * 0.14));
        QPolygonF beam{QPointF(h1.x() + w * 0.06, b.top() + w * 0.2), QPointF(h2.x() + w * 0.12, b.top() + w * 0.12),
                       QPointF(h2.x() + w * 0.12, b.top() + w * 0.24), QPointF(h1.x() + w * 0.06, b.top() + w * 0.32)};
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(beam);
        p.drawEllipse(h1, w * 0.11, w * 0.085);
        p.drawEllipse(h2, w * 0.11, w * 0.085);
        p.setBrush(accent);
        p.drawEllipse(h1 + QPointF(-w * 0.03, -w * 0.02), w * 0.03, w * 0.02);
        break;
    }
    case Motif::Tile: {
        // A mahjong tile: ivory face on a green back, the red character 中.
        const QRectF tile(b.left() + w * 0.22, b.top() + w * 0.1, w * 0.56, w * 0.78);
        // A shadow offset by (4%, 5%) in the darkened accent is drawn first, then the face in ink,
        // then a faint inner rim.
        p.fillPath(RoundRect(tile.translated(w * 0.04, w * 0.05), w * 0.08), accent.darker(160));
        p.fillPath(RoundRect(tile, w * 0.08), ink);
        p.setPen(QPen(QColor(0, 0, 0, 40), w * 0.012));
        p.drawPath(RoundRect(tile.adjusted(w * 0.04, w * 0.04, -w * 0.04, -w * 0.04), w * 0.05));
        QPainterPath zhong;
        // addText puts the glyph's baseline at y = 0, so the path's bounding box, not the origin,
        // is used to centre the character on the tile.
        zhong.addText(0, 0, textFont(w * 0.42, QFont::Black), QStringLiteral("中"));
        const QRectF zr = zhong.boundingRect();
        // The character is filled in card red whatever the ink colour.
        p.fillPath(zhong.translated(tile.center() - zr.center()), pal::kCardRed);
        break;
    }
    case Motif::Gem: {
        // A brilliant cut seen from the side: crown over pavilion, facets in the accent colour.
        const qreal t = b.top() + w * 0.22, m = b.top() + w * 0.42, bot = b.top() + w * 0.88;
        const qreal l = b.left() + w * 0.1, r = b.right() - w * 0.1, cx = b.center().x();
        QPolygonF outline{QPointF(l + w * 0.16, t), QPointF(r - w * 0.16, t), QPointF(r, m),
                          QPointF(cx, bot), QPointF(l, m)};
        p.setPen(QPen(ink, w * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        p.drawPolygon(outline);
        p.setPen(QPen(accent, w * 0.028, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Accent lines draw the girdle, a zig-zag of crown facets through k1, the top centre and
        // k2, and two pavilion lines meeting at the tip.
        const QPointF gl(l, m), gr(r, m), k1(l + w * 0.27, m), k2(r - w * 0.27, m), tip(cx, bot);
        p.drawLine(gl, gr);
        p.drawPolyline(QPolygonF{QPointF(l + w * 0.16, t), k1, QPointF(cx, t), k2, QPointF(r - w * 0.16, t)});
        p.drawLine(k1, tip);
        p.drawLine(k2, tip);
        break;
    }
    case Motif::Crown: {
        // Seven points: three peaks at 30%, 20% and 30% of the height, two valleys at 50%, and a
        // base at 74%.
        QPolygonF crown{QPointF(b.left() + w * 0.14, b.top() + w * 0.3), QPointF(b.left() + w * 0.34, b.top() + w * 0.5),
                        QPointF(b.center().x(), b.top() + w * 0.2), QPointF(b.right() - w * 0.34, b.top() + w * 0.5),
                        QPointF(b.right() - w * 0.14, b.top() + w * 0.3), QPointF(b.right() - w * 0.2, b.top() + w * 0.74),
                        QPointF(b.left() + w * 0.2, b.top() + w * 0.74)};
        p.setPen(QPen(ink, w * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        p.drawPolygon(crown);
        p.fillPath(RoundRect(QRectF(b.left() + w * 0.2, b.top() + w * 0.78, w * 0.6, w * 0.09), w * 0.03), ink);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // Three jewels sit at 34%, 50% and 66% across, at 62% of the height.
        for (qreal x : {0.34, 0.5, 0.66}) p.drawEllipse(QPointF(b.left() + w * x, b.top() + w * 0.62), w * 0.045, w * 0.045);
        break;
    }
    // Nothing is drawn; the restore below still runs.
    case Motif::Count:
        break;
    }
    p.restore();
}

} // namespace art
