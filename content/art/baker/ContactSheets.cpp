// Contact sheets: every picture of a group at its real pixel size, each shown on a dark and on a
// light ground (translucent pictures must work on both), with its file name underneath.
#include "Bake.h"
#include "Canvas.h"
#include "Palette.h"

#include <QFontMetrics>

namespace pal = art::palette;

void BakeContactSheets(const Bake& bake) {
    // Each group key in bake.sheets gets its own sheet, written as art-<key>.png.
    for (auto it = bake.sheets.constBegin(); it != bake.sheets.constEnd(); ++it) {
        const QList<Bake::Entry>& entries = it.value();
        // Every cell is as wide and tall as the group's largest picture, so any picture fits
        // without scaling.
        int cellW = 0, cellH = 0;
        for (const Bake::Entry& e : entries) {
            cellW = qMax(cellW, e.image.width());
            cellH = qMax(cellH, e.image.height());
        }
        // Pictures wider than 400 get only the dark ground, which keeps the sheet narrow.
        const bool twoGrounds = cellW <= 400;
        const int pad = 10;
        const int labelH = 18;
        // Example: cellW 92 gives unitW 2 * 92 + 10 + 20 = 214, so 1700 / 214 allows 7 columns.
        const int unitW = (twoGrounds ? 2 * cellW + pad : cellW) + 2 * pad;
        const int unitH = cellH + labelH + 2 * pad;
        // At least one column remains when a unit is wider than 1700 or the group is empty; an
        // empty group then has zero rows.
        const int columns = qMax(1, qMin(static_cast<int>(entries.size()), 1700 / unitW));
        // Rounds up so a partly filled last row still gets space.
        const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
        const int titleH = 34;
        QImage sheet = art::NewImage(columns * unitW, titleH + rows * unitH, QColor(0x30, 0x33, 0x3a));
        QPainter p(&sheet);
        art::Prepare(p);
        p.setFont(art::textFont(16, QFont::Bold));
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRect(pad, 0, sheet.width(), titleH), Qt::AlignVCenter,
                   QStringLiteral("Tembrisk art — %1 (%2)").arg(it.key()).arg(entries.size()));
        for (int i = 0; i < entries.size(); ++i) {
            const Bake::Entry& e = entries[i];
            const int x = (i % columns) * unitW + pad;
            const int y = titleH + (i / columns) * unitH + pad;
            const QRect dark(x, y, cellW, cellH);
            p.fillRect(dark, pal::kNavy800);
            p.drawImage(dark.topLeft(), e.image);
            if (twoGrounds) {
                const QRect light(x + cellW + pad, y, cellW, cellH);
                p.fillRect(light, QColor(0xe9, 0xed, 0xf2));
                p.drawImage(light.topLeft(), e.image);
            }
            p.setFont(art::textFont(11));
            p.setPen(QColor(0xdd, 0xe3, 0xea));
            const QString label = QStringLiteral("%1  %2×%3").arg(e.label).arg(e.image.width()).arg(e.image.height());
            // Middle elision keeps the start of the name and the size at the end when the label is
            // too long.
            p.drawText(QRect(x, y + cellH + 2, unitW - pad, labelH), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(label, Qt::ElideMiddle, unitW - pad));
        }
        p.end();
        art::SavePng(sheet, bake.artifacts + QStringLiteral("/art-%1.png").arg(it.key()));
    }
}
