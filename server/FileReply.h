#pragma once

#include <QString>

#include <httplib.h>

#include <string>

// A file sent as the reply a piece at a time, straight from the file: a reader holds one chunk,
// whatever the file's size, and ranges read only their own bytes.
namespace FileReply {

inline constexpr size_t kChunkBytes = 64 * 1024;

// False (nothing set) when the file cannot be opened.
bool Stream(const QString& path, const std::string& contentType, httplib::Response& res);

} // namespace FileReply
