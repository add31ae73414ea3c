// Draws the built-in skin: the 15 x 162 frame picture (101.bmp) and the 168 x 81 caption-button
// strip (102.bmp). Both come from one caption-band gradient, so the buttons sit seamlessly on the
// frame. Usage: tembrisk-skin-art <output folder>
//
// Frame layout (default metrics): rows 0-132 the caption band, rows 133-134 the body, rows 135-161
// the bottom band; columns 0-6 left piece, 7 centre, 8-14 right piece.
// Strip layout: help, minimise, maximise, restore (31 wide each), close (44 wide); rows 0-26 normal,
// 27-53 hover, 54-80 pressed. Pure white is the transparent colour, so no drawn pixel is pure white.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int kFrameWidth = 15;
constexpr int kFrameHeight = 162;
constexpr int kTopHeight = 133;
constexpr int kBodyRows = 2;
constexpr int kStripWidth = 168;
constexpr int kRowHeight = 27;
constexpr int kNarrow = 31;
constexpr int kClose = 44;
constexpr int kButtonTop = 1; // window row of the strip's first row

const QColor kBorderTop(0x2E, 0x45, 0x66);
const QColor kBorderBody(0x8A, 0x9B, 0xB3);
const QColor kBody(0xF3, 0xF6, 0xFA);
const QColor kGlyph(0x1F, 0x30, 0x4A);
const QColor kGlyphOnRed(0xFD, 0xFD, 0xFD);
const QColor kCloseHover(0xD6, 0x45, 0x4B);
const QColor kClosePressed(0xB0, 0x34, 0x3A);

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The caption band: light steel blue where the caption text sits, deepening into the header.
QColor Band(int row) {
    const QColor top(0xCB, 0xD9, 0xEB);
    const QColor caption(0xA9, 0xBF, 0xDB);
    const QColor deep(0x3F, 0x5F, 0x8C);
    if (row <= 0) {
        return QColor(0xDD, 0xE7, 0xF3);
    }
    if (row <= 30) {
        return Mix(top, caption, (row - 1) / 29.0);
    }
    return Mix(caption, deep, (row - 30) / double(kTopHeight - 1 - 30));
}

QColor BottomBand(int row) { // row within the 27-row band
    if (row == 0) {
        return QColor(0xB9, 0xCB, 0xE0);
    }
    return Mix(QColor(0xE2, 0xEB, 0xF6), QColor(0xCF, 0xDD, 0xEE), (row - 1) / 25.0);
}

QImage Frame() {
    QImage img(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    for (int y = 0; y < kFrameHeight; ++y) {
        QColor fill;
        QColor edge;
        if (y < kTopHeight) {
            fill = Band(y);
            edge = kBorderTop;
        } else if (y < kTopHeight + kBodyRows) {
            fill = kBody;
            edge = kBorderBody;
        } else {
            const int r = y - kTopHeight - kBodyRows;
            fill = r == kFrameHeight - kTopHeight - kBodyRows - 1 ? kBorderBody : BottomBand(r);
            edge = kBorderBody;
        }
        for (int x = 0; x < kFrameWidth; ++x) {
            img.setPixel(x, y, (x == 0 || x == kFrameWidth - 1) ? edge.rgb() : fill.rgb());
        }
    }
    // Soften the two top corners of the outline.
    img.setPixel(0, 0, Mix(kBorderTop, Band(0), 0.5).rgb());
    img.setPixel(kFrameWidth - 1, 0, Mix(kBorderTop, Band(0), 0.5).rgb());
    // A faint inner highlight along the caption band's left and right edges.
    for (int y = 1; y < kTopHeight; ++y) {
        img.setPixel(1, y, Mix(Band(y), QColor(Qt::white), 0.18).rgb());
        img.setPixel(kFrameWidth - 2, y, Mix(Band(y), QColor(Qt::white), 0.18).rgb());
    }
    return img;
}

using GlyphFn = std::function<void(QPainter&, const QColor&)>;

QPen GlyphPen(const QColor& c, double width = 1.0) {
    QPen pen(c, width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void Help(QPainter& p, const QColor& c) {
    QPainterPath path;
    path.moveTo(12.6, 10.6);
    path.cubicTo(12.6, 7.4, 18.6, 7.2, 18.6, 10.4);
    path.cubicTo(18.6, 12.6, 15.6, 12.8, 15.6, 15.2);
    QPen pen(c, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.strokePath(path, pen);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(15.6, 18.4), 1.0, 1.0);
}

void Minimise(QPainter& p, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(10, 14, 11, 1), c);
}

void Maximise(QPainter& p, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(GlyphPen(c));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(10, 8, 10, 10));
}

void Restore(QPainter& p, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(GlyphPen(c));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(10, 10, 8, 8));
    p.drawLine(12, 8, 20, 8);
    p.drawLine(20, 8, 20, 16);
    p.drawLine(12, 8, 12, 9);
    p.drawLine(19, 16, 19, 16);
}

void Close(QPainter& p, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(c, 1.35);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(17.5, 8.5), QPointF(26.5, 17.5));
    p.drawLine(QPointF(26.5, 8.5), QPointF(17.5, 17.5));
}

enum class Look { Normal, Hover, Pressed };

// One cell: its shapes are drawn on a transparent layer, then laid over the caption band. Pixels the
// layer leaves untouched become white (transparent) unless the cell must be opaque.
void Cell(QImage& strip, int x0, int width, int row, Look look, bool close, const GlyphFn& glyph) {
    QImage layer(width, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        QColor glyphColour = kGlyph;
        if (close && look != Look::Normal) {
            p.fillRect(layer.rect(), look == Look::Hover ? kCloseHover : kClosePressed);
            glyphColour = kGlyphOnRed;
        } else if (!close && look != Look::Normal) {
            QColor shade = kGlyph;
            shade.setAlphaF(look == Look::Hover ? 0.14 : 0.26);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(QRectF(2.5, 2.0, width - 5.0, kRowHeight - 4.0), 4.0, 4.0);
        }
        if (look == Look::Pressed) {
            p.translate(0, 1); // the glyph sinks a pixel while pressed
        }
        glyph(p, glyphColour);
    }
    for (int y = 0; y < kRowHeight; ++y) {
        const QColor under = Band(kButtonTop + y);
        for (int x = 0; x < width; ++x) {
            const QRgb l = layer.pixel(x, y);
            QRgb out;
            if (qAlpha(l) == 0) {
                out = close && look == Look::Normal ? under.rgb() : 0xFFFFFFFFu;
            } else {
                const double a = qAlpha(l) / 255.0;
                // The layer is premultiplied.
                out =
                    qRgb(qRound(qRed(l) + under.red() * (1 - a)), qRound(qGreen(l) + under.green() * (1 - a)),
                         qRound(qBlue(l) + under.blue() * (1 - a)));
                if ((out & 0xFFFFFFu) == 0xFFFFFFu) {
                    out = qRgb(0xFE, 0xFE, 0xFE);
                }
            }
            strip.setPixel(x0 + x, row * kRowHeight + y, out);
        }
    }
}

QImage Strip() {
    QImage img(kStripWidth, 3 * kRowHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed};
    for (int row = 0; row < 3; ++row) {
        Cell(img, 0 * kNarrow, kNarrow, row, looks[row], false, Help);
        Cell(img, 1 * kNarrow, kNarrow, row, looks[row], false, Minimise);
        Cell(img, 2 * kNarrow, kNarrow, row, looks[row], false, Maximise);
        Cell(img, 3 * kNarrow, kNarrow, row, looks[row], false, Restore);
        Cell(img, 4 * kNarrow, kClose, row, looks[row], true, Close);
    }
    return img;
}

bool Save(const QImage& img, const QString& path) {
    if (!img.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    const bool ok =
        Save(Frame(), dir + QStringLiteral("/101.bmp")) && Save(Strip(), dir + QStringLiteral("/102.bmp"));
    return ok ? 0 : 1;
}
