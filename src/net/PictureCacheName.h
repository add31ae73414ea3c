#pragma once

#include <QString>

#include <optional>

// The name a downloaded tile picture has in the picture cache folder: exactly the name the downloader
// saves it under (the part of its address after the last "/" or "\"). A name the downloader would
// refuse gives nullopt: such a picture is neither looked up nor downloaded.
std::optional<QString> pictureCacheName(const QString& url);
