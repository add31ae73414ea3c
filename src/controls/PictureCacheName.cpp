/*
 * Derives the cache file name from a picture address, giving nullopt whenever DownloadFileName
 * refuses that name.
 */
#include "controls/PictureCacheName.h"

#include "net/DownloadFileName.h"

std::optional<QString> pictureCacheName(const QString& url) {
    const QString name = DownloadFileName::nameFromAddress(url);
    if (DownloadFileName::refusalOf(name)) {
        return std::nullopt;
    }
    return name;
}
