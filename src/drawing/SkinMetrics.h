#pragma once

#include <QString>
#include <QtGlobal>

class IniFile;

// The numbers of a skin's "Skin.ini", section "Main": frame-piece sizes in pixels of "main.bmp",
// the background opacity, the caption colour (0x00BBGGRR) and the caption-button metrics. The ini key
// of each field is in its comment.
struct SkinMetrics {
    qint32 backAlpha = 254;       // BackAlpha
    qint32 topLeft = 7;           // TopLeft
    qint32 topRight = 7;          // TopRight
    qint32 topCenter = 1;         // TopCeter
    qint32 topHeight = 133;       // TopHeight
    qint32 middleLeft = 7;        // CetLeft
    qint32 middleRight = 7;       // CetRight
    qint32 middleCenter = 1;      // CetCeter
    qint32 middleHeight = 2;      // CetHeight
    qint32 bottomLeft = 7;        // BotLeft
    qint32 bottomRight = 7;       // BotRight
    qint32 bottomCenter = 1;      // BotCeter
    qint32 bottomHeight = 27;     // BotHeight
    quint32 captionColor = 0;     // CaptionColor
    qint32 cornerWidth = 0;       // SizeX1: the ellipse that rounds the window's corners
    qint32 cornerHeight = 0;      // SizeY1
    qint32 buttonHeight = 27;     // Cmd.Height
    qint32 closeButtonWidth = 44; // CmdClose.Width
    qint32 buttonTop = 1;         // Cmd.Top
    double closeRightOffset = -1; // Cmd.Left: close button's right edge from the window's right edge
    qint32 buttonWidth = 31;      // Cmd.Width

    friend bool operator==(const SkinMetrics&, const SkinMetrics&) = default;

    // Reads every key of an existing "Skin.ini" through `ini`. A key that is absent, empty or not a
    // number keeps its default; numbers are rounded to the nearest integer, ties to even, and held
    // to a range a frame can be drawn with, so a broken or hostile skin cannot blow a window up.
    static SkinMetrics read(IniFile& ini, const QString& iniPath);
};
