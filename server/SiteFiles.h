#pragma once

#include <QString>

#include <optional>
#include <string>

// Maps request targets to files of the content folder. Only the folders swf/, cards/, pictures/ and
// web/ are served, and a file is served only when its real location (after symbolic links) lies
// inside the content folder: "..", "." and backslashes are refused whether written plainly or
// percent-encoded.
class SiteFiles final {
  public:
    // `root` must exist; it is resolved to its canonical form once.
    explicit SiteFiles(const QString& root);

    // The canonical path of the file a target names, or nothing (answer 404).
    std::optional<QString> resolve(const std::string& target) const;

    static std::string MimeType(const QString& path);
    const QString& Root() const { return root_; }

  private:
    QString root_;
};
