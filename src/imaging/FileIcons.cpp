#include "imaging/FileIcons.h"

#include "imaging/PeIconReader.h"
#include "imaging/ImageFiles.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// liblnk declares its file-IO-handle functions only with libbfio's headers, which Debian ships in a
// package of its own; we open shortcuts by name and need none of them.
#include <liblnk/features.h>
#undef LIBLNK_HAVE_BFIO
#include <liblnk.h>

#include <memory>
#include <optional>
#include <vector>

namespace FileIcons {
namespace {

// The file a name given in a program's own terms refers to: "\" separates names like "/", letter
// case does not matter for names that exist.
QString localFile(const QString& name) {
    if (name.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\'))) {
        return QDir::cleanPath(AppFolder::resolve(QStringLiteral("/"), name));
    }
    return AppFolder::resolve(QDir::currentPath(), name);
}

std::optional<QByteArray> readSmallFile(const QString& path, qint64 limit) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > limit || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Read one byte past the limit so a file that grew after the size check is still refused.
    QByteArray data = file.read(limit + 1);
    if (data.size() > limit) {
        return std::nullopt;
    }
    return data;
}

struct LnkFileDeleter {
    void operator()(liblnk_file_t* file) const {
        liblnk_file_close(file, nullptr);
        liblnk_file_free(&file, nullptr);
    }
};
using LnkFile = std::unique_ptr<liblnk_file_t, LnkFileDeleter>;

using SizeGetter = int (*)(liblnk_file_t*, size_t*, liblnk_error_t**);
using TextGetter = int (*)(liblnk_file_t*, uint8_t*, size_t, liblnk_error_t**);

// One UTF-8 string of the shortcut; empty when it has none or it cannot be read.
QString lnkText(liblnk_file_t* file, SizeGetter size, TextGetter text) {
    size_t length = 0;
    if (size(file, &length, nullptr) != 1 || length < 2 || length > size_t(kMaxShortcutFileSize) * 3) {
        return {};
    }
    std::vector<uint8_t> buffer(length, 0);
    if (text(file, buffer.data(), buffer.size(), nullptr) != 1) {
        return {};
    }
    buffer.back() = 0;
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()));
}

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

// liblnk sets aside the link information at the size the file declares for it (up to 4 GB) before
// reading any of it; that size must fit in what is left of the file.
bool declaredSizesFit(const QByteArray& bytes) {
    constexpr quint32 kHasIdList = 0x1, kHasLinkInfo = 0x2;
    const qsizetype size = bytes.size();
    const quint32 flags = littleEndian(bytes, 0x14, 4);
    qsizetype at = 0x4C;
    if (flags & kHasIdList) {
        if (at + 2 > size) {
            return false;
        }
        at += 2 + qsizetype(littleEndian(bytes, at, 2));
    }
    if (!(flags & kHasLinkInfo)) {
        return true;
    }
    // The size counts its own four bytes.
    return at + 4 <= size && littleEndian(bytes, at, 4) <= quint64(size - at);
}

LnkFile openShortcut(const QString& path) {
    const auto bytes = readSmallFile(path, kMaxShortcutFileSize);
    // The header is 76 bytes and starts with its own size; anything else is not a shortcut.
    static constexpr char kHeaderSize[] = {0x4C, 0, 0, 0};
    if (!bytes || bytes->size() < 76 || !bytes->startsWith(QByteArrayView(kHeaderSize, 4)) ||
        !declaredSizesFit(*bytes)) {
        return nullptr;
    }
    liblnk_file_t* raw = nullptr;
    if (liblnk_file_initialize(&raw, nullptr) != 1) {
        return nullptr;
    }
    if (liblnk_file_set_ascii_codepage(raw, LIBLNK_CODEPAGE_WINDOWS_936, nullptr) != 1 ||
        liblnk_file_open(raw, QFile::encodeName(path).constData(), LIBLNK_OPEN_READ, nullptr) != 1) {
        liblnk_file_free(&raw, nullptr);
        return nullptr;
    }
    return LnkFile(raw);
}

} // namespace

void resolveShortcut(const QString& folder, const QString& itemName, ShortcutInfo& info) {
    if (folder.isEmpty() || itemName.isEmpty()) {
        return;
    }
    const QString base = localFile(folder);
    QString path = AppFolder::resolve(base, itemName);
    if (!QFileInfo(path).isFile()) {
        path = AppFolder::resolve(base, itemName + QStringLiteral(".lnk"));
    }
    const LnkFile file = openShortcut(path);
    if (!file) {
        return;
    }
    QString target =
        lnkText(file.get(), liblnk_file_get_utf8_local_path_size, liblnk_file_get_utf8_local_path);
    if (target.isEmpty()) {
        target =
            lnkText(file.get(), liblnk_file_get_utf8_network_path_size, liblnk_file_get_utf8_network_path);
    }
    if (target.isEmpty()) {
        // A shortcut without location information still names its target relative to itself.
        const QString relative =
            lnkText(file.get(), liblnk_file_get_utf8_relative_path_size, liblnk_file_get_utf8_relative_path);
        if (!relative.isEmpty()) {
            target = AppFolder::resolve(QFileInfo(path).absolutePath(), relative);
        }
    }
    info.targetPath = target;

    uint32_t iconIndex = 0;
    if (liblnk_file_get_icon_index(file.get(), &iconIndex, nullptr) == 1) {
        info.iconIndex = qint32(iconIndex);
    }
    const QString iconFile =
        lnkText(file.get(), liblnk_file_get_utf8_icon_location_size, liblnk_file_get_utf8_icon_location);
    info.iconFile = iconFile.isEmpty() ? info.targetPath : iconFile;
}

void shortcutIcon(const ShortcutInfo& info, SizedImage& img) {
    extractFileIcon(info.iconFile, info.iconIndex, img);
}

void extractFileIcon(const QString& fileName, int iconIndex, SizedImage& img) {
    img.image = QImage();
    const auto bytes = readSmallFile(localFile(fileName), kMaxProgramFileSize);
    if (!bytes) {
        return;
    }
    const QImage icon = PeIconReader::readIcon(*bytes, iconIndex, kIconSize);
    if (icon.isNull()) {
        return;
    }
    img.image = icon.convertToFormat(ImageFiles::kPixelFormat);
    img.width = img.image.width();
    img.height = img.image.height();
}

} // namespace FileIcons
