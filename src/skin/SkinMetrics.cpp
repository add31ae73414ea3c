/*
 * Reads SkinMetrics from section "Main" of an ini file. Each value goes through Number, which
 * trims it and requires a finite double. readInt then rounds and clamps it into a qint32 field. A
 * key that gives nothing keeps the field's default. Cmd.Left alone stays a double. CaptionColor is
 * masked to its low 24 bits.
 */
#include "skin/SkinMetrics.h"

#include "app/IniFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kSection = QStringLiteral("Main");
// Values are read as strings of up to 100 characters.
constexpr int kValueBuffer = 101;

std::optional<double> Number(IniFile& ini, const QString& key) {
    const QString text = ini.readString(kSection, key, kValueBuffer).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that parses to infinity or NaN counts as absent, just like non-numeric text.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void readInt(IniFile& ini, const QString& key, qint32& field) {
    if (auto v = Number(ini, key)) {
        // Out-of-range numbers are clamped rather than wrapped.
        const double r = std::nearbyint(*v);
        field = static_cast<qint32>(std::clamp(r, -2147483648.0, 2147483647.0));
    }
}

} // namespace

SkinMetrics SkinMetrics::read(IniFile& ini, const QString& iniPath) {
    // Points the reader at this file before any key is read.
    ini.specifyIni(iniPath);
    SkinMetrics m;
    readInt(ini, QStringLiteral("BackAlpha"), m.BackAlpha);
    readInt(ini, QStringLiteral("TopLeft"), m.TopLeft);
    readInt(ini, QStringLiteral("TopRight"), m.TopRight);
    readInt(ini, QStringLiteral("TopCeter"), m.TopCeter);
    readInt(ini, QStringLiteral("TopHeight"), m.TopHeight);
    readInt(ini, QStringLiteral("CetLeft"), m.CetLeft);
    readInt(ini, QStringLiteral("CetRight"), m.CetRight);
    readInt(ini, QStringLiteral("CetCeter"), m.CetCeter);
    readInt(ini, QStringLiteral("CetHeight"), m.CetHeight);
    readInt(ini, QStringLiteral("BotLeft"), m.BotLeft);
    readInt(ini, QStringLiteral("BotRight"), m.BotRight);
    readInt(ini, QStringLiteral("BotCeter"), m.BotCeter);
    readInt(ini, QStringLiteral("BotHeight"), m.BotHeight);
    qint32 colour = static_cast<qint32>(m.captionColor);
    readInt(ini, QStringLiteral("CaptionColor"), colour);
    // Read through a signed temporary, so -1 becomes 0xFFFFFFFF and is masked to 0x00FFFFFF.
    m.captionColor = static_cast<quint32>(colour) & 0x00FFFFFFu;
    readInt(ini, QStringLiteral("SizeX1"), m.SizeX1);
    readInt(ini, QStringLiteral("SizeY1"), m.SizeY1);
    readInt(ini, QStringLiteral("Cmd.Height"), m.CmdHeight);
    readInt(ini, QStringLiteral("CmdClose.Width"), m.CmdCloseWidth);
    readInt(ini, QStringLiteral("Cmd.Top"), m.CmdTop);
    // Kept unrounded: -1.5 with W 400 and close width 44 gives 354.5, which layoutButtons rounds
    // to 354.
    if (auto v = Number(ini, QStringLiteral("Cmd.Left"))) {
        m.cmdLeft = *v;
    }
    readInt(ini, QStringLiteral("Cmd.Width"), m.CmdWidth);
    return m;
}
