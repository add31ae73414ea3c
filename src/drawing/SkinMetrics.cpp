/*
 * Reads a skin's metrics from section Main through IniFile, starting from the struct's defaults.
 * number() turns one key into a finite double or nothing. readInt() rounds and clamps that number
 * into an integer field, and leaves the field unchanged when number() gives nothing. read() points
 * ini at iniPath before any key is read.
 */
#include "drawing/SkinMetrics.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kSection = QStringLiteral("Main");
// Values are read as strings of up to 100 characters.
constexpr int kValueBuffer = 101;

// Frame pieces are cut from a picture and laid on a window; none needs to be larger than this.
constexpr double kMaxPiece = 1024;
// Caption buttons, their offsets and the corner ellipse stay small, so the buttons' minimum width
// never outgrows a window.
constexpr double kMaxButton = 100;

std::optional<double> number(IniFile& ini, const QString& key) {
    // Surrounding whitespace is trimmed, so a value made only of spaces counts as absent.
    const QString text = ini.readString(kSection, key, kValueBuffer).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Non-finite results are rejected as well, so the clamps below only ever see a real number.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void readInt(IniFile& ini, const QString& key, qint32& field, double low, double high) {
    if (auto v = number(ini, key)) {
        // nearbyint uses the current rounding mode, ties to even by default: 2.5 becomes 2 and 3.5
        // becomes 4. The clamp holds the result to [low, high] before the cast, so the cast cannot
        // overflow.
        field = static_cast<qint32>(std::clamp(std::nearbyint(*v), low, high));
    }
}

} // namespace

SkinMetrics SkinMetrics::read(IniFile& ini, const QString& iniPath) {
    ini.specifyIni(iniPath);
    SkinMetrics m;
    readInt(ini, QStringLiteral("BackAlpha"), m.backAlpha, 0, 255);
    // Each frame-piece size is held to 0..1024, so a value of 5000 reads as 1024.
    readInt(ini, QStringLiteral("TopLeft"), m.topLeft, 0, kMaxPiece);
    readInt(ini, QStringLiteral("TopRight"), m.topRight, 0, kMaxPiece);
    readInt(ini, QStringLiteral("TopCeter"), m.topCenter, 0, kMaxPiece);
    readInt(ini, QStringLiteral("TopHeight"), m.topHeight, 0, kMaxPiece);
    readInt(ini, QStringLiteral("CetLeft"), m.middleLeft, 0, kMaxPiece);
    readInt(ini, QStringLiteral("CetRight"), m.middleRight, 0, kMaxPiece);
    readInt(ini, QStringLiteral("CetCeter"), m.middleCenter, 0, kMaxPiece);
    readInt(ini, QStringLiteral("CetHeight"), m.middleHeight, 0, kMaxPiece);
    readInt(ini, QStringLiteral("BotLeft"), m.bottomLeft, 0, kMaxPiece);
    readInt(ini, QStringLiteral("BotRight"), m.bottomRight, 0, kMaxPiece);
    readInt(ini, QStringLiteral("BotCeter"), m.bottomCenter, 0, kMaxPiece);
    readInt(ini, QStringLiteral("BotHeight"), m.bottomHeight, 0, kMaxPiece);
    if (auto v = number(ini, QStringLiteral("CaptionColor"))) {
        // The number is clamped to the int32 range, its bits reread as unsigned, and cut to the
        // low 24 bits: -1 becomes 0x00FFFFFF and 16777216 becomes 0.
        const double colour = std::clamp(std::nearbyint(*v), -2147483648.0, 2147483647.0);
        m.captionColor = static_cast<quint32>(static_cast<qint32>(colour)) & 0x00FFFFFFu;
    }
    readInt(ini, QStringLiteral("SizeX1"), m.cornerWidth, 0, kMaxButton);
    readInt(ini, QStringLiteral("SizeY1"), m.cornerHeight, 0, kMaxButton);
    readInt(ini, QStringLiteral("Cmd.Height"), m.buttonHeight, 0, kMaxButton);
    readInt(ini, QStringLiteral("CmdClose.Width"), m.closeButtonWidth, 0, kMaxButton);
    // Cmd.Top may be negative, down to -100.
    readInt(ini, QStringLiteral("Cmd.Top"), m.buttonTop, -kMaxButton, kMaxButton);
    if (auto v = number(ini, QStringLiteral("Cmd.Left"))) {
        // Cmd.Left stays a double, clamped but not rounded: 2.7 stays 2.7.
        m.closeRightOffset = std::clamp(*v, -kMaxButton, kMaxButton);
    }
    readInt(ini, QStringLiteral("Cmd.Width"), m.buttonWidth, 0, kMaxButton);
    return m;
}
