/*
 * Walks a PE file's headers to its resource section, then down the resource tree to icon groups
 * and their images, and hands the chosen image's bytes to IconDecoder. PeFile::parse must run
 * first, because it records the resource section's address and the section table. atRva uses those
 * to turn an image address into file bytes, and directory, data and Type all read through it.
 * readIcon picks a group, ranks that group's images with rankForSize, and tries them in that order
 * until one decodes.
 */
#include "imaging/PeIconReader.h"

#include "imaging/ByteView.h"
#include "imaging/IconDecoder.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// These are the standard type ids of icon and icon-group resources. The value 2 is the index of
// the resource entry among the optional header's data directories.
constexpr quint32 kRtIcon = 3;
constexpr quint32 kRtGroupIcon = 14;
constexpr quint32 kResourceDirectory = 2;
// In a directory entry, the high bit of the target marks a subdirectory and the high bit of the
// name field marks a named entry. The low 31 bits carry the offset or the id.
constexpr quint32 kSubdirectoryBit = 0x80000000u;
constexpr quint32 kNameBit = 0x80000000u;
// A group lists at most this many images; real icons hold a dozen or so.
constexpr quint32 kMaxGroupEntries = 512;

struct Section {
    quint32 virtualAddress = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

struct DirectoryEntry {
    bool named = false;
    quint32 id = 0;
    bool subdirectory = false;
    quint32 offset = 0; // from the start of the resource section
};

// One 14-byte icon-group entry. resourceId is the id of the RT_ICON resource that holds its image.
struct GroupImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    quint32 resourceId = 0;
};

class PeFile final {
  public:
    explicit PeFile(QByteArrayView data) : bytes_(data) {}

    // Checks the MZ header, the PE signature at the offset stored at 0x3C, and the optional
    // header, then keeps the resource RVA and the section table. Any short or unexpected field
    // gives false.
    bool parse() {
        if (!bytes_.has(0, 64) || bytes_.at(0) != 'M' || bytes_.at(1) != 'Z') {
            return false;
        }
        const auto peOffset = bytes_.u32(0x3C);
        if (!peOffset || !bytes_.has(*peOffset, 24)) {
            return false;
        }
        const quint64 pe = *peOffset;
        if (bytes_.at(pe) != 'P' || bytes_.at(pe + 1) != 'E' || bytes_.at(pe + 2) != 0 ||
            bytes_.at(pe + 3) != 0) {
            return false;
        }
        const quint64 coff = pe + 4;
        const auto sectionCount = bytes_.u16(coff + 2);
        const auto optionalSize = bytes_.u16(coff + 16);
        const quint64 optional = coff + 20;
        const auto magic = bytes_.u16(optional);
        if (!sectionCount || !optionalSize || !magic) {
            return false;
        }
        quint64 countField = 0;
        quint64 directories = 0;
        // 0x10B is PE32 and 0x20B is PE32+. In PE32+ the data-directory count and the directory
        // array sit 16 bytes further in.
        if (*magic == 0x10B) {
            countField = 92;
            directories = 96;
        } else if (*magic == 0x20B) {
            countField = 108;
            directories = 112;
        } else {
            return false;
        }
        // Each data-directory entry is 8 bytes (an RVA and a size). The optional header must reach
        // the end of the resource entry and must lie inside the data.
        const quint64 resourceEntry = directories + kResourceDirectory * 8;
        if (*optionalSize < resourceEntry + 8 || !bytes_.has(optional, *optionalSize)) {
            return false;
        }
        const auto directoryCount = bytes_.u32(optional + countField);
        const auto resourceRva = bytes_.u32(optional + resourceEntry);
        if (!directoryCount || *directoryCount <= kResourceDirectory || !resourceRva || *resourceRva == 0) {
            return false;
        }
        resourceRva_ = *resourceRva;

        const quint64 table = optional + *optionalSize;
        // Section headers are 40 bytes each and follow the optional header. The whole table is
        // checked here, so the dereferenced reads in the loop stay in range.
        if (!bytes_.has(table, quint64(*sectionCount) * 40)) {
            return false;
        }
        for (quint32 i = 0; i < *sectionCount; ++i) {
            const quint64 at = table + quint64(i) * 40;
            sections_.push_back({*bytes_.u32(at + 12), *bytes_.u32(at + 16), *bytes_.u32(at + 20)});
        }
        return true;
    }

    // The bytes at [rva, rva + length) when one section's file data holds all of them.
    std::optional<QByteArrayView> atRva(quint64 rva, quint64 length) const {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress) {
                continue;
            }
            // Example: a section at address 0x3000 with 0x200 raw bytes at file offset 0x1000 maps
            // rva 0x3010 with length 16 to file bytes 0x1010 to 0x101F. A range that runs past
            // rawSize is refused, not padded.
            const quint64 into = rva - s.virtualAddress;
            if (into >= s.rawSize || length > s.rawSize - into) {
                continue;
            }
            return bytes_.slice(quint64(s.rawOffset) + into, length);
        }
        return std::nullopt;
    }

    // Reads a 16-byte header whose fields at 12 and 14 count the named and id entries, followed by
    // that many 8-byte entries. The header is read first to learn the count, and then the whole
    // table is checked as one range.
    std::optional<std::vector<DirectoryEntry>> directory(quint32 offset) const {
        const auto head = atRva(quint64(resourceRva_) + offset, 16);
        if (!head) {
            return std::nullopt;
        }
        const ByteView h(*head);
        const quint64 count = quint64(*h.u16(12)) + *h.u16(14);
        const auto whole = atRva(quint64(resourceRva_) + offset, 16 + count * 8);
        if (!whole) {
            return std::nullopt;
        }
        const ByteView d(*whole);
        std::vector<DirectoryEntry> entries;
        entries.reserve(count);
        for (quint64 i = 0; i < count; ++i) {
            const quint32 name = *d.u32(16 + i * 8);
            const quint32 target = *d.u32(16 + i * 8 + 4);
            entries.push_back({(name & kNameBit) != 0, name & ~kNameBit, (target & kSubdirectoryBit) != 0,
                               target & ~kSubdirectoryBit});
        }
        return entries;
    }

    // The data of a resource whose name entry is `entry`: its first language's data.
    std::optional<QByteArrayView> data(const DirectoryEntry& entry) const {
        if (!entry.subdirectory) {
            return std::nullopt;
        }
        const auto languages = directory(entry.offset);
        if (!languages || languages->empty() || languages->front().subdirectory) {
            return std::nullopt;
        }
        // Tree offsets count from the resource section. The data entry's first field, however, is
        // an image address, so it is passed to atRva as it stands; its second field is the length.
        const auto dataEntry = atRva(quint64(resourceRva_) + languages->front().offset, 16);
        if (!dataEntry) {
            return std::nullopt;
        }
        const ByteView d(*dataEntry);
        return atRva(*d.u32(0), *d.u32(4));
    }

    // Finds the root entry with this numeric type id and returns its name-level directory. A named
    // type never matches.
    std::optional<std::vector<DirectoryEntry>> Type(quint32 type) const {
        const auto root = directory(0);
        if (!root) {
            return std::nullopt;
        }
        for (const DirectoryEntry& e : *root) {
            if (!e.named && e.id == type && e.subdirectory) {
                return directory(e.offset);
            }
        }
        return std::nullopt;
    }

  private:
    ByteView bytes_;
    quint32 resourceRva_ = 0;
    std::vector<Section> sections_;
};

// An icon group is a 6-byte header (reserved 0, type 1, count) followed by count 14-byte entries,
// with the bit count at 6 and the icon id at 12. A count over kMaxGroupEntries, or a table that
// runs past the data, gives nothing.
std::optional<std::vector<GroupImage>> parseGroup(QByteArrayView data) {
    const ByteView g(data);
    const auto reserved = g.u16(0);
    const auto type = g.u16(2);
    const auto count = g.u16(4);
    if (!reserved || *reserved != 0 || !type || *type != 1 || !count || *count > kMaxGroupEntries ||
        !g.has(6, quint64(*count) * 14)) {
        return std::nullopt;
    }
    std::vector<GroupImage> images;
    for (quint32 i = 0; i < *count; ++i) {
        const quint64 at = 6 + quint64(i) * 14;
        // A width or height byte of 0 means 256.
        const int width = g.at(at) == 0 ? 256 : g.at(at);
        const int height = g.at(at + 1) == 0 ? 256 : g.at(at + 1);
        images.push_back({width, height, int(*g.u16(at + 6)), *g.u16(at + 12)});
    }
    return images;
}

// Best first: the exact size, then the smallest larger size, then the largest smaller one; among
// equal sizes, more bits per pixel.
void rankForSize(std::vector<GroupImage>& images, int size) {
    // Ranking uses the larger side. Example for size 32 with sides 16, 48, 32 and 256: the ranks
    // are (2,-16), (1,48), (0,0) and (1,256), so the order becomes 32, 48, 256, 16.
    auto rank = [size](const GroupImage& i) {
        const int side = std::max(i.width, i.height);
        if (side == size) {
            return std::pair(0, 0);
        }
        if (side > size) {
            return std::pair(1, side);
        }
        return std::pair(2, -side);
    };
    std::stable_sort(images.begin(), images.end(), [&](const GroupImage& a, const GroupImage& b) {
        const auto ra = rank(a);
        const auto rb = rank(b);
        if (ra != rb) {
            return ra < rb;
        }
        return a.bitCount > b.bitCount;
    });
}

} // namespace

QImage PeIconReader::readIcon(QByteArrayView data, int iconIndex, int size) {
    if (size < 1 || size > IconDecoder::kMaxSide) {
        return {};
    }
    PeFile pe(data);
    if (!pe.parse()) {
        return {};
    }
    const auto groups = pe.Type(kRtGroupIcon);
    const auto icons = pe.Type(kRtIcon);
    if (!groups || !icons) {
        return {};
    }
    const DirectoryEntry* group = nullptr;
    // Example: index 2 takes the third group in directory order, and index −5 takes the unnamed
    // group with id 5. The negation goes through qint64 so that the lowest int still becomes
    // positive.
    if (iconIndex >= 0) {
        if (quint64(iconIndex) < groups->size()) {
            group = &(*groups)[size_t(iconIndex)];
        }
    } else {
        const quint64 id = quint64(-qint64(iconIndex));
        for (const DirectoryEntry& e : *groups) {
            if (!e.named && e.id == id) {
                group = &e;
                break;
            }
        }
    }
    if (!group) {
        return {};
    }
    const auto groupData = pe.data(*group);
    if (!groupData) {
        return {};
    }
    auto images = parseGroup(*groupData);
    if (!images) {
        return {};
    }
    rankForSize(*images, size);
    // Each candidate is looked up among the RT_ICON entries by id. If its bytes cannot be read or
    // decoded, the inner loop breaks and the next-ranked candidate is tried.
    for (const GroupImage& candidate : *images) {
        for (const DirectoryEntry& e : *icons) {
            if (e.named || e.id != candidate.resourceId) {
                continue;
            }
            const auto iconData = pe.data(e);
            if (!iconData) {
                break;
            }
            const QImage image = IconDecoder::decode(*iconData);
            if (image.isNull()) {
                break;
            }
            // An image that is already size × size is returned as decoded. Any other is smoothly
            // scaled to a square, without keeping its aspect ratio.
            if (image.width() == size && image.height() == size) {
                return image;
            }
            return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    return {};
}
