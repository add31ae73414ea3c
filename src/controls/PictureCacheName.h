#pragma once

#include <QString>

#include <optional>

// The name a downloaded tile picture has in the picture cache folder: the part of its address after
// the last "/". A name that could leave the folder or is no plain file name (empty, "." or "..", a
// "\", NUL or another control character) gives nullopt: such a picture is neither looked up nor
// downloaded.
std::optional<QString> pictureCacheName(const QString& url);
