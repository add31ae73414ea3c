/*
 * Streams a file as an HTTP reply through a content provider. Stream opens the file and lays the
 * reply out as Segments of fixed text and file spans. The provider then calls WriteFrom with the
 * running offset to send the next piece. The provider's lambda holds the OpenFile by shared
 * pointer, so the descriptor stays open while the body is sent.
 */
#include "FileReply.h"

#include "ByteRanges.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A piece of the reply: fixed text, or a span of the file.
struct Segment {
    std::string text;
    size_t fileBegin = 0;
    size_t fileLength = 0;
    size_t Length() const { return text.empty() ? fileLength : text.size(); }
};

struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() { close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int fd;
    std::vector<Segment> segments;
    std::vector<char> chunk = std::vector<char>(FileReply::kChunkBytes);

    // Writes the next piece of the reply from `offset` on; false ends the connection (the file was
    // cut short meanwhile, or the client went away).
    bool WriteFrom(size_t offset, httplib::DataSink& sink) {
        // Skips whole segments to find the one holding offset. With segments of 80, 1000 and 2
        // bytes, offset 100 lands 20 bytes into the file span.
        for (const Segment& s : segments) {
            if (offset >= s.Length()) {
                offset -= s.Length();
                continue;
            }
            if (!s.text.empty()) {
                return sink.write(s.text.data() + offset, s.text.size() - offset);
            }
            // Sends at most one chunk per call; pread needs no shared file position, so each call
            // reads independently.
            const size_t want = std::min(s.fileLength - offset, chunk.size());
            ssize_t n = 0;
            do {
                n = pread(fd, chunk.data(), want, off_t(s.fileBegin + offset));
            } while (n < 0 && errno == EINTR);
            // A read of 0 (the file was shortened) or a read error ends the connection.
            return n > 0 && sink.write(chunk.data(), size_t(n));
        }
        return false;
    }
};

} // namespace

namespace FileReply {

bool Stream(const QString& path, const std::string& contentType, httplib::Ranges& ranges,
            httplib::Response& res) {
    // O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The descriptor is wrapped at once, so each early return below closes it.
    auto file = std::make_shared<OpenFile>(fd);
    struct stat info {};
    // Directories and other files that are not regular are refused.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const size_t size = size_t(info.st_size);
    // When ServeAsAsked returns false, the ranges are cleared and the whole file goes out.
    if (!ByteRanges::ServeAsAsked(ranges, size)) {
        ranges.clear();
    }
    if (size == 0) {
        res.set_content(std::string(), contentType.c_str());
        return true;
    }
    std::string type = contentType;
    // A single range stays in ranges for the library to cut from the whole-file body.
    if (ranges.size() <= 1) {
        file->segments.push_back({{}, 0, size});
    } else {
        const std::string boundary = "tembrisk-" + std::to_string(QRandomGenerator::global()->generate64());
        for (const auto& [begin, end] : ByteRanges::Spans(ranges, size)) {
            // End is exclusive: the span [0, 100) of a 500-byte file is labelled bytes 0-99/500.
            file->segments.push_back({"--" + boundary + "\r\nContent-Type: " + contentType +
                                          "\r\nContent-Range: bytes " + std::to_string(begin) + "-" +
                                          std::to_string(end - 1) + "/" + std::to_string(size) + "\r\n\r\n",
                                      0, 0});
            file->segments.push_back({{}, begin, end - begin});
            file->segments.push_back({"\r\n", 0, 0});
        }
        file->segments.push_back({"--" + boundary + "--\r\n", 0, 0});
        type = "multipart/byteranges; boundary=" + boundary;
        // Ranges are cleared because this body already holds the parts and is sent as the 206
        // reply.
        ranges.clear();
        res.status = 206;
    }
    // The sum of all segments is the body length given to the provider.
    size_t total = 0;
    for (const Segment& s : file->segments) {
        total += s.Length();
    }
    res.set_content_provider(total, type.c_str(), [file](size_t offset, size_t, httplib::DataSink& sink) {
        return file->WriteFrom(offset, sink);
    });
    return true;
}

} // namespace FileReply
