/*
 * Reads the Player section into PlayerPreferences one field at a time, so a bad or missing key
 * keeps only its own default. write puts all four keys back into a single settings file, and
 * gainFor maps the 0-100 volume onto an exponential gain.
 */
#include "settings/PlayerPreferences.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kSection = QStringLiteral("Player");
const QString kVolume = QStringLiteral("Volume");
const QString kMuted = QStringLiteral("Muted");
const QString kQuality = QStringLiteral("Quality");
const QString kPause = QStringLiteral("PauseWhenMinimised");

std::optional<int> readNumber(IniFile& config, const QString& key) {
    bool ok = false;
    // An empty or non-numeric value fails toInt and gives nullopt, so both "" and "loud" keep the
    // default.
    const int value = config.readString(kSection, key, 16).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

PlayerPreferences PlayerPreferences::read(IniFile& config) {
    PlayerPreferences p;
    if (const auto volume = readNumber(config, kVolume)) {
        p.volume = std::clamp(*volume, 0, 100);
    }
    if (const auto muted = readNumber(config, kMuted)) {
        p.muted = *muted != 0;
    }
    if (const auto pause = readNumber(config, kPause)) {
        p.pauseWhenMinimised = *pause != 0;
    }
    const QString quality = config.readString(kSection, kQuality, 16).trimmed().toLower();
    // An unknown quality name matches none of the three names and leaves High.
    for (const Quality q : {Quality::High, Quality::Medium, Quality::Low}) {
        if (quality == qualityName(q)) {
            p.quality = q;
        }
    }
    return p;
}

bool PlayerPreferences::write(const QString& settingsFile) const {
    IniFile file;
    file.specifyIni(settingsFile);
    // Each write replaces the file whole (QSaveFile), so a failed one leaves the old file standing.
    return file.writeString(kSection, kVolume, QString::number(volume)) &&
           file.writeString(kSection, kMuted, muted ? QStringLiteral("1") : QStringLiteral("0")) &&
           file.writeString(kSection, kQuality, qualityName(quality)) &&
           file.writeString(kSection, kPause, pauseWhenMinimised ? QStringLiteral("1") : QStringLiteral("0"));
}

QString PlayerPreferences::qualityName(Quality quality) {
    switch (quality) {
    case Quality::Medium:
        return QStringLiteral("medium");
    case Quality::Low:
        return QStringLiteral("low");
    case Quality::High:
        break;
    }
    return QStringLiteral("high");
}

double PlayerPreferences::gainFor(int volume) {
    const int v = std::clamp(volume, 0, 100);
    // Zero is made exact silence; otherwise the gain is 10^((v-100)/50). 100 gives 1, 50 gives 0.1
    // (-20 dB) and 1 gives about 0.0105 (-39.6 dB), 0.4 dB per step.
    if (v == 0) {
        return 0.0;
    }
    // 40 dB of range: the quietest step is -40 dB, each step the same loudness change.
    return std::pow(10.0, (v - 100) / 50.0);
}

QString PlayerPreferences::settingsFileFor(const IniFile& config) {
    // The per-user override path wins whenever one was given, even if that file does not exist
    // yet.
    return config.overridePath().isEmpty() ? config.filePath() : config.overridePath();
}
