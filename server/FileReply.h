#pragma once

#include <QString>

#include <httplib.h>

#include <string>

// A file sent as the reply a piece at a time, straight from the file: a reader holds one chunk,
// whatever the file's size, and ranges read only their own bytes. One range is cut by the HTTP
// library; several are sent here as multipart/byteranges (the library would take the parts' sizes
// from an empty body).
namespace FileReply {

inline constexpr size_t kChunkBytes = 64 * 1024;

// False (nothing set) when the file cannot be opened. `ranges` are the request's; they are cleared
// when the reply does not leave them to the library (the whole file, or the parts made here).
bool Stream(const QString& path, const std::string& contentType, httplib::Ranges& ranges,
            httplib::Response& res);

} // namespace FileReply
