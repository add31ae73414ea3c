#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

#include <functional>
#include <vector>

// Small Windows icon, program and shortcut files made in code, so tests never need a real one.
namespace IconFixtures {

// One image of an icon group: the bytes of its RT_ICON resource and what the group says of it.
struct IconImage {
    QByteArray data;
    int width = 0;
    int height = 0;
    int bitCount = 32;
};

// A 32-bit dib icon image of `image` (ARGB, straight alpha) with an all-opaque AND mask.
IconImage Dib32(const QImage& image);
// A palette dib (1, 4 or 8 bits) of w × h: `index` gives each pixel's palette index and
// `transparent` its AND-mask bit.
IconImage DibPalette(int bitCount, int w, int h, const QList<QRgb>& palette,
                     const std::function<int(int, int)>& index,
                     const std::function<bool(int, int)>& transparent);
// An icon image stored as a PNG stream.
IconImage Png(const QImage& image);

// Where the interesting fields of a built program file are, so tests can damage them.
struct PeFile {
    QByteArray bytes;
    int peHeaderOffsetField = 0x3C; // e_lfanew
    int sectionHeader = 0;          // the .rsrc section's 40-byte header
    int resourceStart = 0;          // file offset of the resource section
    int resourceEnd = 0;            // end of the last resource byte
    int firstGroupBlob = 0;         // GRPICONDIR of group 0
    int firstIconDataEntry = 0;     // IMAGE_RESOURCE_DATA_ENTRY of icon 1
    int firstIconBlob = 0;          // RT_ICON data of icon 1
};

// A minimal PE32 (or PE32+) program whose resources hold the given icon groups in order; icon
// resources are numbered from 1 in the order the groups list them.
PeFile BuildPe(const std::vector<std::vector<IconImage>>& groups, bool pe32Plus = false);

// A Windows shortcut with location information (local path `target`), and, when not empty, an icon
// location and index.
QByteArray BuildLnk(const QString& target, const QString& iconLocation, int iconIndex);

} // namespace IconFixtures
