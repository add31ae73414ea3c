#include "controls/PictureCacheName.h"

std::optional<QString> pictureCacheName(const QString& url) {
    const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return std::nullopt;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\')) {
            return std::nullopt;
        }
    }
    return name;
}
