/*
 * Writes skin folders under Skin/<name>/ inside a temporary program folder, namely a Skin.ini file
 * and pictures. The file also builds a complete dark skin whose picture sizes match the numbers in
 * its ini. Tests call makeSlateSkin, or the writeIni and writePicture pair, before a SkinnedFrame
 * is pointed at the folder.
 */
#include "SkinTestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

void SkinTestFolder::writeIni(const QString& name, const QByteArray& ini) const {
    // The path is relative to the temporary folder, and the bytes are written as given, with no
    // section header added.
    folder_.write(QStringLiteral("Skin/") + name + QStringLiteral("/Skin.ini"), ini);
}

QString SkinTestFolder::writePicture(const QString& name, const QString& file, const QImage& picture) const {
    const QString path = folder_.File(QStringLiteral("Skin/") + name + QLatin1Char('/') + file);
    // QImage::save does not create folders, so the picture's directory is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    picture.save(path);
    return path;
}

// Format_RGB32 stores no alpha, so the result is opaque whatever colour is passed.
QImage solidPicture(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

void SkinTestFolder::makeSlateSkin(const QString& name) const {
    // Frame: 21 x 80 = 10 + 1 + 10 wide, 40 + 2 + 38 high.
    QImage frame(21, 80, QImage::Format_RGB32);
    {
        // The sizes match the ini below: TopLeft 10 + TopCeter 1 + TopRight 10 make 21 columns,
        // and TopHeight 40 + CetHeight 2 + BotHeight 38 make 80 rows.
        QPainter p(&frame);
        QLinearGradient top(0, 0, 0, 40);
        top.setColorAt(0, QColor(0x2B, 0x2F, 0x3A));
        top.setColorAt(1, QColor(0x1C, 0x1F, 0x27));
        p.fillRect(QRect(0, 0, 21, 40), top);
        p.fillRect(QRect(0, 40, 21, 2), QColor(0x24, 0x27, 0x30));
        p.fillRect(QRect(0, 42, 21, 38), QColor(0x1A, 0x1C, 0x22));
        p.fillRect(QRect(0, 0, 1, 80), QColor(0x0E, 0x10, 0x14));
        p.fillRect(QRect(20, 0, 1, 80), QColor(0x0E, 0x10, 0x14));
        p.fillRect(QRect(0, 79, 21, 1), QColor(0x0E, 0x10, 0x14));
        // This is drawn last so that it runs across the side border columns.
        p.fillRect(QRect(0, 31, 21, 1), QColor(0xE0, 0x8A, 0x2E)); // an amber rule under the caption
    }
    writePicture(name, QStringLiteral("main.bmp"), frame);

    // Strip: help, min, max, restore 30 wide, close 40 wide; rows 24 high; white is transparent.
    QImage strip(160, 72, QImage::Format_RGB32);
    // The white fill is kept wherever nothing is drawn, which is the part the skin treats as
    // transparent.
    strip.fill(Qt::white);
    {
        QPainter p(&strip);
        const QColor glyph(0xD8, 0xDC, 0xE4);
        for (int row = 0; row < 3; ++row) {
            // The strip has three rows of Cmd.Height 24, giving 72. Across, four 30-wide cells
            // (Cmd.Width) and one 40-wide close cell (CmdClose.Width) give 160.
            const int y = row * 24;
            if (row > 0) {
                // Row 0 keeps white behind the four 30-wide buttons, while the close cell at x 120
                // gets a fill in every row.
                p.fillRect(QRect(0, y, 120, 24),
                           row == 1 ? QColor(0x3A, 0x40, 0x4E) : QColor(0x50, 0x58, 0x6A));
            }
            p.fillRect(QRect(120, y, 40, 24), row == 0   ? QColor(0x24, 0x27, 0x30)
                                              : row == 1 ? QColor(0xE0, 0x8A, 0x2E)
                                                         : QColor(0xB8, 0x6A, 0x1C));
            p.setPen(glyph);
            p.drawText(QRect(0, y, 30, 24), Qt::AlignCenter, QStringLiteral("?"));
            p.drawLine(40, y + 14, 49, y + 14);
            p.drawRect(QRect(70, y + 7, 9, 9));
            p.drawRect(QRect(100, y + 9, 7, 7));
            p.drawLine(136, y + 8, 144, y + 16);
            p.drawLine(144, y + 8, 136, y + 16);
        }
    }
    writePicture(name, QStringLiteral("SysButton.bmp"), strip);

    QImage back(900, 700, QImage::Format_RGB32);
    {
        QPainter p(&back);
        QLinearGradient g(0, 0, 900, 700);
        g.setColorAt(0, QColor(0x22, 0x33, 0x4A));
        g.setColorAt(1, QColor(0x12, 0x16, 0x20));
        p.fillRect(back.rect(), g);
    }
    writePicture(name, QStringLiteral("bkg.jpg"), back);

    // The key spellings and the \r\n line ends are written exactly as the skin reader is expected
    // to look them up.
    writeIni(name, "[Main]\r\nBackAlpha=90\r\nTopLeft=10\r\nTopRight=10\r\nTopCeter=1\r\nTopHeight=40\r\n"
                   "CetLeft=10\r\nCetRight=10\r\nCetCeter=1\r\nCetHeight=2\r\nBotLeft=10\r\nBotRight=10\r\n"
                   "BotCeter=1\r\nBotHeight=38\r\nCaptionColor=15266008\r\nSizeX1=12\r\nSizeY1=12\r\n"
                   "Cmd.Height=24\r\nCmdClose.Width=40\r\nCmd.Top=2\r\nCmd.Left=-2\r\nCmd.Width=30\r\n");
}
