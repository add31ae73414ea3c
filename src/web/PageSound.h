#pragma once

#include <QString>

// The script a web game's page gets at the start of every document (main world, every frame) so
// that its sound follows the player's volume: each audio and video element plays at the volume the
// page set times the gain, and whatever the page connects to an AudioContext's destination goes
// through one gain node of ours. Run again on a page that has it, it only changes the gain.
// OfflineAudioContext renders are left alone (they are played later through a real context).
namespace PageSound {

QString script(double gain);

} // namespace PageSound
