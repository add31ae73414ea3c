#include "FileReply.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() { close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int fd;
    std::vector<char> chunk = std::vector<char>(FileReply::kChunkBytes);
};

} // namespace

namespace FileReply {

bool Stream(const QString& path, const std::string& contentType, httplib::Response& res) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    auto file = std::make_shared<OpenFile>(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    if (info.st_size == 0) {
        res.set_content(std::string(), contentType.c_str());
        return true;
    }
    // The length is the size when the reply starts; a file cut short meanwhile ends the connection
    // rather than sending fewer bytes than announced.
    res.set_content_provider(size_t(info.st_size), contentType.c_str(),
                             [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                 const size_t want = std::min(length, file->chunk.size());
                                 ssize_t n = 0;
                                 do {
                                     n = pread(file->fd, file->chunk.data(), want, off_t(offset));
                                 } while (n < 0 && errno == EINTR);
                                 return n > 0 && sink.write(file->chunk.data(), size_t(n));
                             });
    return true;
}

} // namespace FileReply
