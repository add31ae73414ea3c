/*
 * Writes, reads and compares signed release statements and hashes installers. make builds the
 * header and field lines and appends the signature line from UpdateSignature::sign. read splits
 * the text at its last signature line and verifies the body before parsing it. It then requires
 * exactly the header followed by the version, size and sha256 lines, in that order. digestOfFile
 * streams a file through libsodium's SHA-256 for comparison with a statement's sha256, and isNewer
 * compares dotted versions after versionParts drops trailing zeros.
 */
#include "update/ReleaseStatement.h"

#include "update/UpdateSignature.h"

#include <QFile>
#include <QList>

#include <sodium.h>

#include <algorithm>

namespace ReleaseStatement {
namespace {

// read refuses any text that does not begin with exactly this line.
const QByteArray kHeader = QByteArrayLiteral("tembrisk-release 1\n");
const QByteArray kSignatureKey = QByteArrayLiteral("signature ");
// One 1 MiB buffer is reused, so a 100 MiB installer is hashed in 100 reads.
constexpr qint64 kChunkBytes = 1024 * 1024;

// Lets callers pass a null error, as the digest worker does.
void setError(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}

// The value of line `key` at `line`, or nothing when the line is another one.
std::optional<QByteArray> valueOf(const QByteArray& line, const char* key) {
    // The key must be followed by one space: with key "version", "version 1.2" gives "1.2" and
    // "versions 1.2" gives nothing.
    const QByteArray prefix = QByteArray(key) + ' ';
    if (!line.startsWith(prefix)) {
        return std::nullopt;
    }
    return line.mid(prefix.size());
}

std::optional<QList<quint64>> versionParts(const QString& version) {
    QList<quint64> parts;
    for (const QString& piece : version.split(QLatin1Char('.'))) {
        bool ok = false;
        // The digits check limits each piece to ASCII 0–9 whatever toULongLong accepts; an empty
        // piece, as in "1..2" or after a trailing dot, also fails.
        const quint64 n = piece.toULongLong(&ok);
        const bool digits =
            std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        if (!ok || piece.isEmpty() || !digits) {
            return std::nullopt;
        }
        parts << n;
    }
    // Example: "1.0.0" becomes [1] and "1.2.0" becomes [1, 2]; at least one part remains, so "0"
    // stays [0].
    while (parts.size() > 1 && parts.last() == 0) {
        parts.removeLast(); // "1.0" and "1.0.0" are one version
    }
    return parts;
}

} // namespace

std::optional<QByteArray> make(const Release& release, const QByteArray& secretKeyBase64, QString* error) {
    // A newline in the version would add a line and break the four-line shape that read requires.
    if (release.version.isEmpty() || release.version.contains(QLatin1Char('\n')) ||
        release.sha256.size() != crypto_hash_sha256_BYTES) {
        setError(error, QStringLiteral("the release needs a version of one line and a SHA-256 digest"));
        return std::nullopt;
    }
    // For version 1.2 and size 5000 the body is the header, then "version 1.2", "size 5000" and
    // "sha256 " with 64 lower-case hex digits, each line ending in a newline; exactly these bytes
    // are signed.
    const QByteArray body = kHeader + "version " + release.version.toUtf8() + "\nsize " +
                            QByteArray::number(release.size) + "\nsha256 " + release.sha256.toHex() + '\n';
    const auto signature = UpdateSignature::sign(body, secretKeyBase64, error);
    if (!signature) {
        return std::nullopt;
    }
    return body + kSignatureKey + *signature; // the signature file's text ends in "\n"
}

std::optional<Release> read(const QByteArray& text, const QByteArray& publicKeyBase64, QString* error) {
    if (text.size() > kMaxBytes || !text.startsWith(kHeader)) {
        setError(error, QStringLiteral("not a release statement"));
        return std::nullopt;
    }
    // The last match is taken, so the signature line is the final one; the newline before it
    // belongs to the body.
    const qsizetype signatureAt = text.lastIndexOf('\n' + kSignatureKey);
    if (signatureAt < 0) {
        setError(error, QStringLiteral("the release statement is not signed"));
        return std::nullopt;
    }
    // Keeping the newline that ends the sha256 line reproduces the body make signed.
    const QByteArray body = text.left(signatureAt + 1);
    // Everything after "signature ", including any trailing newline, is passed on as the signature
    // text.
    const QByteArray signature = text.mid(signatureAt + 1 + kSignatureKey.size());
    if (!UpdateSignature::verify(body, signature, publicKeyBase64, error)) {
        return std::nullopt;
    }
    // Signed, so written by us; still read strictly, in the one order it is written.
    const QList<QByteArray> lines = body.chopped(1).split('\n');
    if (lines.size() != 4) {
        setError(error, QStringLiteral("the release statement has unknown lines"));
        return std::nullopt;
    }
    const auto version = valueOf(lines[1], "version");
    const auto size = valueOf(lines[2], "size");
    const auto sha256 = valueOf(lines[3], "sha256");
    bool sizeOk = false;
    Release release;
    if (version && size && sha256) {
        release.version = QString::fromUtf8(*version);
        release.size = size->toLongLong(&sizeOk);
        release.sha256 = QByteArray::fromHex(*sha256);
    }
    // fromHex skips non-hex characters, so the digest is also re-encoded and compared with the
    // text. sha256 is dereferenced only after sizeOk is checked, and sizeOk is set only when all
    // three lines were found.
    if (!sizeOk || release.size < 0 || release.version.isEmpty() ||
        release.sha256.size() != crypto_hash_sha256_BYTES || release.sha256.toHex() != sha256->toLower()) {
        setError(error, QStringLiteral("the release statement is malformed"));
        return std::nullopt;
    }
    return release;
}

std::optional<QByteArray> digestOfFile(const QString& path, QString* error) {
    // libsodium must be initialised before the hash calls; calling sodium_init again is allowed.
    if (sodium_init() < 0) {
        setError(error, QStringLiteral("the signature library cannot start"));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) {
            setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
            return std::nullopt;
        }
        // A read of zero means end of file; a negative read is an error and yields no digest.
        if (n == 0) {
            break;
        }
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  quint64(n));
    }
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

bool isNewer(const QString& candidate, const QString& current) {
    const auto a = versionParts(candidate);
    const auto b = versionParts(current);
    if (!a || !b) {
        return false;
    }
    // True when current sorts before candidate. Example: [1,0,9] is less than [1,0,10] at the
    // third part, while "1.0" and "1.0.0" both give [1], so neither is newer.
    return std::lexicographical_compare(b->begin(), b->end(), a->begin(), a->end());
}

} // namespace ReleaseStatement
