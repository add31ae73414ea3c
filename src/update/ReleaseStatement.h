#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A signed statement that binds an installer to the version it installs, published beside the
// installer as "<installer>.release". The signature over the installer alone ("<installer>.sig", which
// older boxes check) says nothing about its version, so a validly signed older installer could be
// offered again as a newer one; the statement closes that. Its text, lines ending in "\n":
//   tembrisk-release 1
//   version <version>
//   size <installer bytes>
//   sha256 <64 lower-case hex digits of the installer's SHA-256>
//   signature <base64 Ed25519 signature of every byte above this line>
// The key is the update key of UpdateSignature. The installer is then checked by its digest, which is
// computed reading the file in chunks, so memory stays flat whatever its size.
namespace ReleaseStatement {

constexpr qint64 kMaxBytes = 4096; // a statement is a few hundred bytes; anything longer is not one

struct Release {
    QString version;
    qint64 size = 0;
    QByteArray sha256; // 32 raw bytes
};

// The statement for `release`, signed; nothing with `error` set when the key is malformed.
std::optional<QByteArray> make(const Release& release, const QByteArray& secretKeyBase64, QString* error);

// What a statement says, only when it is well formed and signed by the holder of `publicKeyBase64`.
std::optional<Release> read(const QByteArray& text, const QByteArray& publicKeyBase64, QString* error);

// The SHA-256 of the file at `path`, read in chunks; nothing with `error` set when it cannot be read.
// Safe to call from any thread.
std::optional<QByteArray> digestOfFile(const QString& path, QString* error);

// True when `candidate` is a later version than `current`. Both must be dot-separated decimal numbers,
// compared part by part ("1.0.10" > "1.0.9", "1.1" > "1.0.9", "1.0" == "1.0.0"); anything else is never
// newer.
bool isNewer(const QString& candidate, const QString& current);

} // namespace ReleaseStatement
