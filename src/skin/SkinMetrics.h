#pragma once

#include <QString>
#include <QtGlobal>

class IniFile;

// The numbers of a skin's "Skin.ini", section "Main": frame-piece sizes in pixels of "main.bmp",
// the background opacity, the caption colour (COLORREF 0x00BBGGRR) and the caption-button metrics.
struct SkinMetrics {
    qint32 BackAlpha = 254;
    qint32 TopLeft = 7;
    qint32 TopRight = 7;
    qint32 TopCeter = 1;
    qint32 TopHeight = 133;
    qint32 CetLeft = 7;
    qint32 CetRight = 7;
    qint32 CetCeter = 1;
    qint32 CetHeight = 2;
    qint32 BotLeft = 7;
    qint32 BotRight = 7;
    qint32 BotCeter = 1;
    qint32 BotHeight = 27;
    quint32 captionColor = 0;
    qint32 SizeX1 = 0;
    qint32 SizeY1 = 0;

    qint32 CmdHeight = 27;     // "Cmd.Height"
    qint32 CmdCloseWidth = 44; // "CmdClose.Width"
    qint32 CmdTop = 1;         // "Cmd.Top"
    double cmdLeft = -1;       // "Cmd.Left": close button's right edge from the window's right edge
    qint32 CmdWidth = 31;      // "Cmd.Width"

    friend bool operator==(const SkinMetrics&, const SkinMetrics&) = default;

    // Reads every key of an existing "Skin.ini" through `ini`. A key that is absent, empty or not a
    // number keeps its default; numbers are rounded to the nearest integer, ties to even.
    static SkinMetrics read(IniFile& ini, const QString& iniPath);
};
