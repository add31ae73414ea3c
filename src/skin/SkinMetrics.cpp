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
    const QString text = ini.ReadString(kSection, key, kValueBuffer).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void ReadInt(IniFile& ini, const QString& key, qint32& field) {
    if (auto v = Number(ini, key)) {
        // Out-of-range numbers are clamped rather than wrapped.
        const double r = std::nearbyint(*v);
        field = static_cast<qint32>(std::clamp(r, -2147483648.0, 2147483647.0));
    }
}

} // namespace

SkinMetrics SkinMetrics::Read(IniFile& ini, const QString& iniPath) {
    ini.SpecifyIni(iniPath);
    SkinMetrics m;
    ReadInt(ini, QStringLiteral("BackAlpha"), m.BackAlpha);
    ReadInt(ini, QStringLiteral("TopLeft"), m.TopLeft);
    ReadInt(ini, QStringLiteral("TopRight"), m.TopRight);
    ReadInt(ini, QStringLiteral("TopCeter"), m.TopCeter);
    ReadInt(ini, QStringLiteral("TopHeight"), m.TopHeight);
    ReadInt(ini, QStringLiteral("CetLeft"), m.CetLeft);
    ReadInt(ini, QStringLiteral("CetRight"), m.CetRight);
    ReadInt(ini, QStringLiteral("CetCeter"), m.CetCeter);
    ReadInt(ini, QStringLiteral("CetHeight"), m.CetHeight);
    ReadInt(ini, QStringLiteral("BotLeft"), m.BotLeft);
    ReadInt(ini, QStringLiteral("BotRight"), m.BotRight);
    ReadInt(ini, QStringLiteral("BotCeter"), m.BotCeter);
    ReadInt(ini, QStringLiteral("BotHeight"), m.BotHeight);
    qint32 colour = static_cast<qint32>(m.CaptionColor);
    ReadInt(ini, QStringLiteral("CaptionColor"), colour);
    m.CaptionColor = static_cast<quint32>(colour) & 0x00FFFFFFu;
    ReadInt(ini, QStringLiteral("SizeX1"), m.SizeX1);
    ReadInt(ini, QStringLiteral("SizeY1"), m.SizeY1);
    ReadInt(ini, QStringLiteral("Cmd.Height"), m.CmdHeight);
    ReadInt(ini, QStringLiteral("CmdClose.Width"), m.CmdCloseWidth);
    ReadInt(ini, QStringLiteral("Cmd.Top"), m.CmdTop);
    if (auto v = Number(ini, QStringLiteral("Cmd.Left"))) {
        m.CmdLeft = *v;
    }
    ReadInt(ini, QStringLiteral("Cmd.Width"), m.CmdWidth);
    return m;
}
