#pragma once

#include <QString>

#include <optional>

// Where the downloader saves a file: the last part of the address (after the last "/" or "\", the
// query included, nothing decoded) inside the save folder. A name that could not be a plain file in
// that folder — empty, "." or "..", longer than a file name may be (255 bytes), or holding a control
// character — is refused, so the saved file can never land outside the folder.
struct DownloadFileName final {
    static constexpr int kMaxNameBytes = 255;

    QString name;    // taken from the address; may be a refused one
    QString path;    // folder + "/" + name, or "" when either input is empty or the name is refused
    QString refusal; // why the name was refused; "" when it was not

    bool refused() const { return !refusal.isEmpty(); }
    // The path the file would have had, for messages about a refused name.
    QString shownPath() const;

    // `folder` may use "\" or "/" and any letter case of folders that exist; a relative folder is taken
    // from the current directory.
    static DownloadFileName from(const QString& folder, const QString& address);
    static QString nameFromAddress(const QString& address);
    // The one check of a name that must stay a plain file inside its folder, shared by everything
    // that saves what a server names: why `name` is refused (empty, "." or "..", over kMaxNameBytes
    // bytes, holding "/", "\", NUL or another control character), or nullopt when it is fine.
    static std::optional<QString> refusalOf(const QString& name);
    static QString resolveFolder(const QString& folder);

private:
    QString folder_;
};
