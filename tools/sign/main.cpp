// tembrisk-sign: Ed25519 key pairs and detached signatures ("<file>.sig") for update installers.
// Secret keys are only ever read from files, never from the command line, and never printed.
#include "app/UpdateSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

void Say(FILE* to, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), to);
}

int Fail(const QString& text) {
    Say(stderr, QStringLiteral("tembrisk-sign: ") + text);
    return 1;
}

int Usage() {
    Say(stderr,
        QStringLiteral("usage: tembrisk-sign keygen PUBLIC.pub SECRET.key\n"
                       "       tembrisk-sign sign FILE SECRET.key          (writes FILE.sig)\n"
                       "       tembrisk-sign verify FILE [PUBLIC.pub]      (reads FILE.sig; default key: the "
                       "built-in update key)"));
    return 2;
}

std::optional<QByteArray> ReadAll(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
              QString* error) {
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
    if (!WriteAll(secretPath, pair->secretKeyBase64 + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                  &error) ||
        !WriteAll(publicPath, pair->publicKeyBase64 + '\n',
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther,
                  &error)) {
        return Fail(error);
    }
    Say(stdout,
        QStringLiteral("public key %1: %2").arg(publicPath, QString::fromLatin1(pair->publicKeyBase64)));
    return 0;
}

int sign(const QString& file, const QString& secretPath) {
    QString error;
    const auto data = ReadAll(file, &error);
    const auto secret = data ? ReadAll(secretPath, &error) : std::nullopt;
    if (!secret) {
        return Fail(error);
    }
    const auto sig = UpdateSignature::sign(*data, *secret, &error);
    if (!sig) {
        return Fail(QStringLiteral("%1: %2").arg(secretPath, error));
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

int verify(const QString& file, const QString& publicPath) {
    QString error;
    QByteArray publicKey = QByteArrayLiteral(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY);
    if (!publicPath.isEmpty()) {
        const auto key = ReadAll(publicPath, &error);
        if (!key) {
            return Fail(error);
        }
        publicKey = *key;
    }
    const auto data = ReadAll(file, &error);
    if (!data) {
        return Fail(error);
    }
    const QString sigPath = file + QStringLiteral(".sig");
    const QByteArray sig =
        QFileInfo::exists(sigPath) ? ReadAll(sigPath, &error).value_or(QByteArray()) : QByteArray();
    if (!UpdateSignature::verify(*data, sig, publicKey, &error)) {
        return Fail(QStringLiteral("%1: BAD: %2").arg(file, error));
    }
    Say(stdout, QStringLiteral("%1: good signature").arg(file));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const QString command = args.value(0);
    if (command == QLatin1String("keygen") && args.size() == 3) {
        return KeyGen(args[1], args[2]);
    }
    if (command == QLatin1String("sign") && args.size() == 3) {
        return sign(args[1], args[2]);
    }
    if (command == QLatin1String("verify") && (args.size() == 2 || args.size() == 3)) {
        return verify(args[1], args.value(2));
    }
    return Usage();
}
