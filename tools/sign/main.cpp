// tembrisk-sign: Ed25519 key pairs, detached signatures ("<file>.sig") and signed release statements
// ("<file>.release": the version an installer installs and its SHA-256) for update installers.
// Secret keys are only ever read from files, never from the command line, and never printed.
// A key file holds the key as one line of base64, followed by a line that names its kind:
//   <base64>
//   # tembrisk-sign Ed25519 public key      (or: secret key)
// The key stays on the first line so the file can still be pasted or read as a plain key. Files
// without the label (the older form) are told apart by length: 32 bytes public, 64 bytes secret.
#include "update/ReleaseStatement.h"
#include "update/UpdateSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

// Appends a newline and writes the text as UTF-8 to the given stream.
void Say(FILE* to, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), to);
}

// Prefixes the tool's name and returns 1, so a command can end with return Fail(...).
int Fail(const QString& text) {
    Say(stderr, QStringLiteral("tembrisk-sign: ") + text);
    return 1;
}

int Usage() {
    Say(stderr, QStringLiteral(
                    "usage: tembrisk-sign keygen PUBLIC.pub SECRET.key\n"
                    "       tembrisk-sign sign FILE SECRET.key          (writes FILE.sig: a catalog "
                    "update, or an installer)\n"
                    "       tembrisk-sign release FILE VERSION SECRET.key\n"
                    "                                 (writes FILE.sig and FILE.release, which binds VERSION "
                    "to FILE)\n"
                    "       tembrisk-sign verify FILE [PUBLIC.pub]      (reads FILE.sig and FILE.release if "
                    "present; default key: the built-in update key)"));
    // 2 rather than 1, so a wrong invocation can be told from a failed command.
    return 2;
}

// On failure error gets a message naming the path; on success error is left as it was.
std::optional<QByteArray> ReadAll(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    return f.readAll();
}

enum class KeyKind { Public, Secret };

const char* const kPublicLabel = "# tembrisk-sign Ed25519 public key";
const char* const kSecretLabel = "# tembrisk-sign Ed25519 secret key";

struct KeyFile {
    KeyKind kind;
    QByteArray base64;
};

// The base64 key first and the label second, each ending in a newline, so the first line alone is
// still the plain key.
QByteArray Labelled(const QByteArray& base64, KeyKind kind) {
    return base64 + '\n' + (kind == KeyKind::Public ? kPublicLabel : kSecretLabel) + '\n';
}

std::optional<KeyFile> ReadKeyFile(const QString& path, QString* error) {
    const auto text = ReadAll(path, error);
    if (!text) {
        return std::nullopt;
    }
    std::optional<KeyKind> labelled;
    QByteArray key;
    // A label may sit on any line; the key is the first non-empty line that is not a comment, and
    // later such lines are ignored.
    for (const QByteArray& raw : text->split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == kPublicLabel) {
            labelled = KeyKind::Public;
        } else if (line == kSecretLabel) {
            labelled = KeyKind::Secret;
        } else if (!line.isEmpty() && !line.startsWith('#') && key.isEmpty()) {
            key = line;
        }
    }
    // Decoded only to learn its length; text that is not base64 gets size -1 and matches neither
    // length.
    const auto bytes = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype size = bytes ? bytes.decoded.size() : -1;
    // A label settles the kind whatever the key's length; only an unlabelled file is judged by its
    // decoded length, 32 bytes public and 64 secret.
    if (labelled) {
        return KeyFile{*labelled, key};
    }
    if (size == 32) {
        return KeyFile{KeyKind::Public, key};
    }
    if (size == 64) {
        return KeyFile{KeyKind::Secret, key};
    }
    *error = QStringLiteral("%1 is not an Ed25519 key file").arg(path);
    return std::nullopt;
}

bool WriteAll(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
              QString* error) {
    // QSaveFile writes to a temporary file and renames it over path only on commit, so a failed
    // write leaves any earlier file at path as it was.
    QSaveFile f(path);
    // Permissions first, so a secret key is never readable by others, not even half written.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(permissions) || f.write(bytes) != bytes.size() ||
        !f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

int KeyGen(const QString& publicPath, const QString& secretPath) {
    // Both paths are tested before a key is made, so nothing is written when either already
    // exists.
    for (const QString& path : {publicPath, secretPath}) {
        if (QFileInfo::exists(path)) {
            return Fail(QStringLiteral("%1 already exists; not overwriting a key").arg(path));
        }
    }
    const auto pair = UpdateSignature::generateKeyPair();
    if (!pair) {
        return Fail(QStringLiteral("the signature library cannot start"));
    }
    QString error;
    // The secret key is written first and readable by its owner only; the public key is readable
    // by everyone.
    if (!WriteAll(secretPath, Labelled(pair->secretKeyBase64, KeyKind::Secret),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error) ||
        !WriteAll(publicPath, Labelled(pair->publicKeyBase64, KeyKind::Public),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther,
                  &error)) {
        return Fail(error);
    }
    // Only the public key is printed; the secret key goes only to its file.
    Say(stdout,
        QStringLiteral("public key %1: %2").arg(publicPath, QString::fromLatin1(pair->publicKeyBase64)));
    return 0;
}

int sign(const QString& file, const QString& secretPath) {
    QString error;
    const auto data = ReadAll(file, &error);
    // The key is read only when the file could be read; otherwise error already holds the file's
    // failure and secret stays empty, so one test covers both.
    const auto secret = data ? ReadKeyFile(secretPath, &error) : std::nullopt;
    if (!secret) {
        return Fail(error);
    }
    if (secret->kind != KeyKind::Secret) {
        return Fail(QStringLiteral("%1 is a public key; signing needs the secret key (the .key file that "
                                   "keygen wrote beside it); nothing written")
                        .arg(secretPath));
    }
    const auto sig = UpdateSignature::sign(*data, secret->base64, &error);
    // The public key is derived from the secret key, so the new signature can be checked below
    // without a .pub file.
    const auto publicKey = UpdateSignature::publicKeyOf(secret->base64);
    if (!sig || !publicKey) {
        return Fail(QStringLiteral("%1: %2").arg(secretPath, error));
    }
    // Only a signature that the matching public key accepts may replace the one on disk.
    if (!UpdateSignature::verify(*data, *sig, *publicKey, &error)) {
        return Fail(QStringLiteral("the new signature does not verify (%1); nothing written").arg(error));
    }
    const QString sigPath = file + QStringLiteral(".sig");
    if (!WriteAll(sigPath, *sig,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther,
                  &error)) {
        return Fail(error);
    }
    Say(stdout, QStringLiteral("signed %1 -> %2").arg(file, sigPath));
    return 0;
}

// The signature for older boxes, then the statement newer boxes check; both are verified before either
// is written, so a failed run never leaves a fresh signature beside a stale statement.
int release(const QString& file, const QString& version, const QString& secretPath) {
    QString error;
    const auto secret = ReadKeyFile(secretPath, &error);
    if (!secret) {
        return Fail(error);
    }
    if (secret->kind != KeyKind::Secret) {
        return Fail(QStringLiteral("%1 is a public key; a release needs the secret key").arg(secretPath));
    }
    const auto publicKey = UpdateSignature::publicKeyOf(secret->base64);
    const auto digest = ReleaseStatement::digestOfFile(file, &error);
    if (!publicKey || !digest) {
        // A failed publicKeyOf means the secret key cannot be used; otherwise the failure was
        // digestOfFile's, and error holds its message.
        return Fail(publicKey ? error : QStringLiteral("%1 is not a usable secret key").arg(secretPath));
    }
    // A version is accepted only when isNewer ranks it above "0"; the error text names the form
    // expected, numbers separated by dots.
    if (!ReleaseStatement::isNewer(version, QStringLiteral("0"))) {
        return Fail(
            QStringLiteral("\"%1\" is no version: numbers separated by dots, such as 1.0.2").arg(version));
    }
    // The size is taken from the file on disk now, paired with the digest just computed.
    const ReleaseStatement::Release facts{version, QFileInfo(file).size(), *digest};
    const auto statement = ReleaseStatement::make(facts, secret->base64, &error);
    // The statement is read back with the derived public key before anything is written, so a
    // statement that would not verify is never saved.
    if (!statement || !ReleaseStatement::read(*statement, *publicKey, &error)) {
        return Fail(QStringLiteral("the release statement cannot be made: %1; nothing written").arg(error));
    }
    // sign reads the file and key again, verifies and writes FILE.sig; the statement is written
    // only after that succeeds.
    if (const int failed = sign(file, secretPath); failed != 0) {
        return failed;
    }
    const QString statementPath = file + QStringLiteral(".release");
    if (!WriteAll(statementPath, *statement,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther,
                  &error)) {
        return Fail(error);
    }
    Say(stdout, QStringLiteral("released %1 as version %2 -> %3").arg(file, version, statementPath));
    return 0;
}

int verify(const QString& file, const QString& publicPath) {
    QString error;
    // Without a PUBLIC.pub argument the key built into the program is used.
    QByteArray publicKey = QByteArrayLiteral(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY);
    if (!publicPath.isEmpty()) {
        const auto key = ReadKeyFile(publicPath, &error);
        if (!key) {
            return Fail(error);
        }
        if (key->kind != KeyKind::Public) {
            return Fail(QStringLiteral("%1 is a secret key; verify takes the public key").arg(publicPath));
        }
        publicKey = key->base64;
    }
    const auto data = ReadAll(file, &error);
    if (!data) {
        return Fail(error);
    }
    const QString sigPath = file + QStringLiteral(".sig");
    // A missing .sig, or one that cannot be read, becomes an empty signature, so the failure is
    // reported by UpdateSignature::verify.
    const QByteArray sig =
        QFileInfo::exists(sigPath) ? ReadAll(sigPath, &error).value_or(QByteArray()) : QByteArray();
    if (!UpdateSignature::verify(*data, sig, publicKey, &error)) {
        return Fail(QStringLiteral("%1: BAD: %2").arg(file, error));
    }
    Say(stdout, QStringLiteral("%1: good signature").arg(file));
    const QString statementPath = file + QStringLiteral(".release");
    if (!QFileInfo::exists(statementPath)) {
        return 0;
    }
    const auto statement = ReadAll(statementPath, &error);
    // A statement that cannot be read skips read, and error holds the read failure for the message
    // below.
    const auto facts = statement ? ReleaseStatement::read(*statement, publicKey, &error) : std::nullopt;
    if (!facts) {
        return Fail(QStringLiteral("%1: BAD: %2").arg(statementPath, error));
    }
    // The statement must describe this very file: both its size and its SHA-256 are compared.
    if (facts->size != data->size() || ReleaseStatement::digestOfFile(file, &error) != facts->sha256) {
        return Fail(QStringLiteral("%1: BAD: it describes another file").arg(statementPath));
    }
    Say(stdout,
        QStringLiteral("%1: good release statement for version %2").arg(statementPath, facts->version));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // value(0) is empty when no argument is given, which matches no command.
    const QString command = args.value(0);
    if (command == QLatin1String("keygen") && args.size() == 3) {
        return KeyGen(args[1], args[2]);
    }
    if (command == QLatin1String("sign") && args.size() == 3) {
        return sign(args[1], args[2]);
    }
    if (command == QLatin1String("release") && args.size() == 4) {
        return release(args[1], args[2], args[3]);
    }
    if (command == QLatin1String("verify") && (args.size() == 2 || args.size() == 3)) {
        // value(2) is empty when only FILE is given, which selects the built-in key.
        return verify(args[1], args.value(2));
    }
    return Usage();
}
