/*
 * Builds icon, program and shortcut files byte by byte, in little-endian order, for tests. Dib32,
 * DibPalette and Png each produce one IconImage holding the bytes of a single icon resource.
 * BuildPe flattens groups of these into the resource section of a minimal program and records the
 * file offsets of key fields so tests can damage them. BuildLnk writes a shortcut with a LinkInfo
 * block and an optional icon location. All the builders share the helpers: Put overwrites bytes
 * already reserved, while Append grows the array first.
 */
#include "IconFixtures.h"

#include <QBuffer>
#include <QtEndian>

namespace IconFixtures {
namespace {

// Only the low 16 bits of v are written, and the caller must already have reserved two bytes at
// `at`.
void Put16(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}
void Put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}
void Append16(QByteArray& b, quint32 v) {
    b.append(2, '\0');
    Put16(b, int(b.size()) - 2, v);
}
void Append32(QByteArray& b, quint32 v) {
    b.append(4, '\0');
    Put32(b, int(b.size()) - 4, v);
}

// The stored height is twice the image height because an icon bitmap counts its colour rows and
// its AND-mask rows together. Compression stays zero, and colorsUsed gives the palette length (0
// for 32-bit images).
QByteArray BitmapInfoHeader(int w, int h, int bitCount, int colorsUsed) {
    QByteArray b;
    Append32(b, 40);
    Append32(b, quint32(w));
    Append32(b, quint32(h * 2));
    Append16(b, 1);
    Append16(b, quint32(bitCount));
    Append32(b, 0); // BI_RGB
    Append32(b, 0);
    Append32(b, 0);
    Append32(b, 0);
    Append32(b, quint32(colorsUsed));
    Append32(b, 0);
    return b;
}

// Each mask row is padded to a multiple of four bytes: for w = 48, (48 + 31) / 32 * 4 = 8 bytes.
// Rows are stored bottom-up, so row 0 holds y = h - 1. Within each byte the most significant bit
// comes first, and a set bit marks a transparent pixel.
QByteArray Mask(int w, int h, const std::function<bool(int, int)>& transparent) {
    const int stride = (w + 31) / 32 * 4;
    QByteArray mask(stride * h, '\0');
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            if (transparent(x, y)) {
                mask[row * stride + x / 8] = char(quint8(mask[row * stride + x / 8]) | (0x80 >> (x % 8)));
            }
        }
    }
    return mask;
}

} // namespace

IconImage Dib32(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray b = BitmapInfoHeader(w, h, 32, 0);
    // Pixels are written bottom-up in blue, green, red, alpha order with no row padding, since
    // four bytes per pixel already keep rows aligned.
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            b.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
        }
    }
    // An all-clear mask leaves the transparency of every pixel to the alpha channel.
    b.append(Mask(w, h, [](int, int) { return false; }));
    return {b, w, h, 32};
}

IconImage DibPalette(int bitCount, int w, int h, const QList<QRgb>& palette,
                     const std::function<int(int, int)>& index,
                     const std::function<bool(int, int)>& transparent) {
    // Each palette entry takes four bytes, and the fourth is always zero.
    QByteArray b = BitmapInfoHeader(w, h, bitCount, int(palette.size()));
    for (const QRgb c : palette) {
        b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
    // Rows pad to four bytes: 4-bit pixels at w = 48 give (192 + 31) / 32 * 4 = 24 bytes.
    const int stride = (w * bitCount + 31) / 32 * 4;
    QByteArray pixels(stride * h, '\0');
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const int bit = x * bitCount;
            // Pixels pack from the high bits of a byte. For 4 bits, x = 0 gets shift 4 and x = 1
            // gets shift 8 - 4 - 4 = 0; with 8 bits the shift is always 0. The index is ORed in
            // unmasked, so it must fit in bitCount bits.
            const int shift = 8 - bitCount - bit % 8;
            char& byte = pixels[row * stride + bit / 8];
            byte = char(quint8(byte) | quint8(index(x, y) << shift));
        }
    }
    b.append(pixels);
    b.append(Mask(w, h, transparent));
    return {b, w, h, bitCount};
}

// The whole PNG stream becomes the resource, and the bit count reported to the group is always 32.
IconImage Png(const QImage& image) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return {bytes, image.width(), image.height(), 32};
}

// The headers fill a zero-filled 0x200-byte block. The pointer at 0x3C leads to the PE signature
// at 0x40, and the file header follows it. The optional header starts 24 bytes after the signature
// and is 224 or 240 bytes long, depending on pe32Plus. The single .rsrc section header comes right
// after it. Fields not set stay zero.
PeFile BuildPe(const std::vector<std::vector<IconImage>>& groups, bool pe32Plus) {
    constexpr quint32 kRva = 0x1000;
    constexpr int kPe = 0x40;
    const int optionalSize = pe32Plus ? 240 : 224;
    PeFile file;
    QByteArray& b = file.bytes;
    b = QByteArray(0x200, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, kPe);
    b.replace(kPe, 4, QByteArray("PE\0\0", 4));
    Put16(b, kPe + 4, pe32Plus ? 0x8664 : 0x14C);
    Put16(b, kPe + 6, 1); // one section
    Put16(b, kPe + 20, quint32(optionalSize));
    Put16(b, kPe + 22, 0x0102);
    const int optional = kPe + 24;
    Put16(b, optional, pe32Plus ? 0x20B : 0x10B);
    // In both formats the data directories start four bytes after their count field. The resource
    // directory is entry 2, hence the +16 used below.
    const int countField = pe32Plus ? 108 : 92;
    const int directories = pe32Plus ? 112 : 96;
    Put32(b, optional + countField, 16);
    file.sectionHeader = optional + optionalSize;
    b.replace(file.sectionHeader, 5, ".rsrc");

    // Resource section: directories, then data entries, then data.
    std::vector<IconImage> icons;
    // Icons are flattened in group order, so icon i gets resource id i + 1. The ids that `id`
    // writes into each group directory below match them.
    for (const auto& group : groups) {
        icons.insert(icons.end(), group.begin(), group.end());
    }
    const int nIcons = int(icons.size());
    const int nGroups = int(groups.size());
    QByteArray r;
    // Appends a resource directory with `count` id entries (a 16-byte header with the entry count
    // at offset 14, then 8 bytes per entry, filled in later) and returns its offset within r.
    auto directory = [&](int count) {
        const int at = int(r.size());
        r.append(16, '\0');
        Put16(r, at + 14, quint32(count));
        r.append(count * 8, '\0');
        return at;
    };
    const int root = directory(2);
    const int iconType = directory(nIcons);
    const int groupType = directory(nGroups);
    // The root lists type 3 and then type 14. Each points at its type directory with the high bit
    // set, which marks the offset as a subdirectory rather than a data entry.
    Put32(r, root + 16, 3);
    Put32(r, root + 20, 0x80000000u | quint32(iconType));
    Put32(r, root + 24, 14);
    Put32(r, root + 28, 0x80000000u | quint32(groupType));
    std::vector<int> iconLang;
    std::vector<int> groupLang;
    // Each icon and each group gets its own one-entry language directory, placed after the three
    // upper directories. Offsets stored earlier stay valid because r only grows.
    for (int i = 0; i < nIcons; ++i) {
        iconLang.push_back(directory(1));
        Put32(r, iconType + 16 + i * 8, quint32(i + 1));
        Put32(r, iconType + 20 + i * 8, 0x80000000u | quint32(iconLang.back()));
    }
    for (int g = 0; g < nGroups; ++g) {
        groupLang.push_back(directory(1));
        Put32(r, groupType + 16 + g * 8, quint32(g + 1));
        Put32(r, groupType + 20 + g * 8, 0x80000000u | quint32(groupLang.back()));
    }
    std::vector<int> iconEntry;
    std::vector<int> groupEntry;
    // Data entries follow all the directories, and each language directory's single entry points
    // at its data entry without the high bit.
    for (int i = 0; i < nIcons; ++i) {
        iconEntry.push_back(int(r.size()));
        r.append(16, '\0');
        Put32(r, iconLang[size_t(i)] + 16, 0x409);
        Put32(r, iconLang[size_t(i)] + 20, quint32(iconEntry.back()));
    }
    for (int g = 0; g < nGroups; ++g) {
        groupEntry.push_back(int(r.size()));
        r.append(16, '\0');
        Put32(r, groupLang[size_t(g)] + 16, 0x409);
        Put32(r, groupLang[size_t(g)] + 20, quint32(groupEntry.back()));
    }
    // Aligns r to four bytes, appends the data, and fills the entry's RVA and size. The RVA adds
    // kRva because offsets in r are relative to the section start, which is mapped at kRva.
    auto blob = [&](const QByteArray& data, int entry) {
        while (r.size() % 4 != 0) {
            r.append('\0');
        }
        const int at = int(r.size());
        r.append(data);
        Put32(r, entry, kRva + quint32(at));
        Put32(r, entry + 4, quint32(data.size()));
        return at;
    };
    // All icon data is written before any group directory, so the group directories are the last
    // bytes of the section.
    std::vector<int> iconBlob;
    for (int i = 0; i < nIcons; ++i) {
        iconBlob.push_back(blob(icons[size_t(i)].data, iconEntry[size_t(i)]));
    }
    int id = 1;
    std::vector<int> groupBlob;
    for (int g = 0; g < nGroups; ++g) {
        QByteArray dir;
        Append16(dir, 0);
        Append16(dir, 1);
        Append16(dir, quint32(groups[size_t(g)].size()));
        for (const IconImage& image : groups[size_t(g)]) {
            // Sides of 256 or more are written as 0. The colour count comes from bitCount: 1 bit
            // gives 2, 4 gives 16, 8 gives 256 % 256 = 0, and above 8 bits it is 0.
            dir.append(char(image.width >= 256 ? 0 : image.width));
            dir.append(char(image.height >= 256 ? 0 : image.height));
            dir.append(char(image.bitCount <= 8 ? (1 << image.bitCount) % 256 : 0));
            dir.append('\0');
            Append16(dir, 1);
            Append16(dir, quint32(image.bitCount));
            Append32(dir, quint32(image.data.size()));
            Append16(dir, quint32(id++));
        }
        groupBlob.push_back(blob(dir, groupEntry[size_t(g)]));
    }
    // resourceSize is the used length; the section is then padded to a multiple of 0x200. Only the
    // raw size at sectionHeader + 16 takes the padded length.
    const int resourceSize = int(r.size());
    while (r.size() % 0x200 != 0) {
        r.append('\0');
    }
    // Section data starts right after the 0x200-byte header block, so each file offset below is
    // start plus an offset within r.
    const int start = int(b.size());
    Put32(b, optional + directories + 16, kRva);
    Put32(b, optional + directories + 20, quint32(resourceSize));
    Put32(b, file.sectionHeader + 8, quint32(resourceSize));
    Put32(b, file.sectionHeader + 12, kRva);
    Put32(b, file.sectionHeader + 16, quint32(r.size()));
    Put32(b, file.sectionHeader + 20, quint32(start));
    b.append(r);
    file.resourceStart = start;
    file.resourceEnd = start + resourceSize;
    // With no groups, or no icons, these offsets stay 0.
    file.firstGroupBlob = nGroups > 0 ? start + groupBlob[0] : 0;
    file.firstIconDataEntry = nIcons > 0 ? start + iconEntry[0] : 0;
    file.firstIconBlob = nIcons > 0 ? start + iconBlob[0] : 0;
    return file;
}

// The fixed header is 0x4C bytes. Its flags always include LinkInfo and Unicode, and include the
// icon-location flag only when iconLocation is not empty. iconIndex is stored in the header
// whether or not a location is given.
QByteArray BuildLnk(const QString& target, const QString& iconLocation, int iconIndex) {
    constexpr quint32 kHasLinkInfo = 0x2;
    constexpr quint32 kHasIconLocation = 0x40;
    constexpr quint32 kIsUnicode = 0x80;
    QByteArray b;
    Append32(b, 0x4C);
    b.append(QByteArray::fromHex("0114020000000000c000000000000046"));
    Append32(b, kHasLinkInfo | kIsUnicode | (iconLocation.isEmpty() ? 0 : kHasIconLocation));
    Append32(b, 0x20);  // archive
    b.append(24, '\0'); // times
    Append32(b, 1234);  // file size
    Append32(b, quint32(iconIndex));
    Append32(b, 1); // show normal
    Append16(b, 0);
    b.append(10, '\0');

    // LinkInfo: header, volume id, local base path, common path suffix.
    QByteArray volume;
    // The volume id block is 17 bytes: four 32-bit fields, the last a label offset of 0x10
    // pointing at the single zero byte appended next, which gives an empty label.
    Append32(volume, 0x11);
    Append32(volume, 3); // fixed drive
    Append32(volume, 0x12345678);
    Append32(volume, 0x10);
    volume.append('\0');
    // For target "C:\a", volume is 17 bytes and local is 5 bytes with its terminating zero. So
    // localAt = 28 + 17 = 45, suffixAt = 50 and the block size is 51, ending in a one-byte empty
    // suffix.
    const QByteArray local = target.toUtf8() + '\0';
    const int header = 0x1C;
    const int volumeAt = header;
    const int localAt = volumeAt + int(volume.size());
    const int suffixAt = localAt + int(local.size());
    const int size = suffixAt + 1;
    QByteArray info;
    Append32(info, quint32(size));
    Append32(info, header);
    Append32(info, 1); // VolumeIDAndLocalBasePath
    Append32(info, quint32(volumeAt));
    Append32(info, quint32(localAt));
    Append32(info, 0);
    Append32(info, quint32(suffixAt));
    info.append(volume).append(local).append('\0');
    b.append(info);

    // The icon location is written as a count of UTF-16 code units followed by those units, with
    // no terminator. It is the only string present because no other string flags are set.
    if (!iconLocation.isEmpty()) {
        Append16(b, quint32(iconLocation.size()));
        for (const QChar c : iconLocation) {
            Append16(b, c.unicode());
        }
    }
    Append32(b, 0); // terminal extra data block
    return b;
}

} // namespace IconFixtures
