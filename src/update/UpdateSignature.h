#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Ed25519 detached signatures for downloaded installers. A signature file ("<file>.sig") holds the
// 64-byte signature as one line of base64. Keys travel as base64 too: the public key is 32 bytes, the
// secret key 64 bytes (seed followed by the public key) or the 32-byte seed alone. Secret keys are
// never logged or put into error texts.
namespace UpdateSignature {

struct KeyPair {
    QByteArray publicKeyBase64;
    QByteArray secretKeyBase64;
};

// A fresh key pair, or nothing when the crypto library cannot start.
std::optional<KeyPair> generateKeyPair();

// The public key that belongs to a secret key, base64; nothing when the secret key is malformed.
std::optional<QByteArray> publicKeyOf(const QByteArray& secretKeyBase64);

// The contents of a signature file for `data` (base64 and a newline), or nothing with `error` set.
std::optional<QByteArray> sign(const QByteArray& data, const QByteArray& secretKeyBase64, QString* error);

// True only when `signatureFile` is a well-formed signature of exactly `data` by the holder of
// `publicKeyBase64`. Every other case (malformed key, missing or garbage signature, changed data)
// is false with `error` saying which.
bool verify(const QByteArray& data, const QByteArray& signatureFile, const QByteArray& publicKeyBase64,
            QString* error);

} // namespace UpdateSignature
