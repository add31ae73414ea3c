/*
 * Signs and checks bytes with libsodium's Ed25519 detached signatures, with keys and signatures
 * carried as base64. Each function that calls into libsodium first passes through ready(). sign
 * and publicKeyOf get the binary secret key from secretKey, which accepts a 32-byte seed or a full
 * 64-byte key, and wipe it with sodium_memzero once it is used.
 */
#include "update/UpdateSignature.h"

#include <sodium.h>

namespace UpdateSignature {
namespace {

// sodium_init gives 0 on first setup and 1 when the library is already set up, so calling it
// before each use is harmless; only a negative result fails.
bool ready() {
    return sodium_init() >= 0;
}

// Strict base64: surrounding whitespace is tolerated (files end in a newline), anything else that is
// not base64 makes the value unusable instead of being skipped.
std::optional<QByteArray> decode(const QByteArray& text) {
    // trimmed() drops the newline that sign() appends, so its output decodes back to exactly 64
    // bytes.
    const auto result =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

// Callers may pass null for error and read only the result.
void setError(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}

// The 64-byte libsodium secret key from either accepted form.
std::optional<QByteArray> secretKey(const QByteArray& secretKeyBase64) {
    const auto raw = decode(secretKeyBase64);
    if (!raw || !ready()) {
        return std::nullopt;
    }
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    // A seed is expanded into the full key; a 64-byte key is rebuilt from its first 32 bytes and
    // must then match the whole input.
    if (raw->size() == crypto_sign_SEEDBYTES) {
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                                 reinterpret_cast<unsigned char*>(sk.data()),
                                 reinterpret_cast<const unsigned char*>(raw->constData()));
    } else if (raw->size() == crypto_sign_SECRETKEYBYTES) {
        // The second half must be the public key of the first, or signatures would not verify.
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                                 reinterpret_cast<unsigned char*>(sk.data()),
                                 reinterpret_cast<const unsigned char*>(raw->constData()));
        // On a mismatch the rebuilt key is wiped before nothing is returned.
        if (sk != *raw) {
            sodium_memzero(sk.data(), size_t(sk.size()));
            return std::nullopt;
        }
    } else {
        // Any other length fails, including zero bytes from an empty or whitespace-only text.
        return std::nullopt;
    }
    return sk;
}

} // namespace

std::optional<KeyPair> generateKeyPair() {
    if (!ready()) {
        return std::nullopt;
    }
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                        reinterpret_cast<unsigned char*>(sk.data()));
    // KeyPair holds base64 copies, so the binary secret can be wiped before returning.
    KeyPair pair{pk.toBase64(), sk.toBase64()};
    sodium_memzero(sk.data(), size_t(sk.size()));
    return pair;
}

std::optional<QByteArray> publicKeyOf(const QByteArray& secretKeyBase64) {
    auto sk = secretKey(secretKeyBase64);
    if (!sk) {
        return std::nullopt;
    }
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    // libsodium's 64-byte secret key ends with the public key, so this copies it out.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pk.data()),
                                 reinterpret_cast<const unsigned char*>(sk->constData()));
    sodium_memzero(sk->data(), size_t(sk->size()));
    return pk.toBase64();
}

std::optional<QByteArray> sign(const QByteArray& data, const QByteArray& secretKeyBase64, QString* error) {
    auto sk = secretKey(secretKeyBase64);
    if (!sk) {
        setError(error, QStringLiteral("the secret key is not a base64 Ed25519 secret key"));
        return std::nullopt;
    }
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char*>(sk->constData()));
    sodium_memzero(sk->data(), size_t(sk->size()));
    return sig.toBase64() + '\n';
}

bool verify(const QByteArray& data, const QByteArray& signatureFile, const QByteArray& publicKeyBase64,
            QString* error) {
    if (!ready()) {
        setError(error, QStringLiteral("the signature library cannot start"));
        return false;
    }
    const auto pk = decode(publicKeyBase64);
    if (!pk || pk->size() != crypto_sign_PUBLICKEYBYTES) {
        setError(error, QStringLiteral("the public key is not a base64 Ed25519 public key"));
        return false;
    }
    // Checked before decoding so that an empty file reports a missing signature; decoded, it would
    // give zero bytes and the malformed-signature text instead.
    if (signatureFile.trimmed().isEmpty()) {
        setError(error, QStringLiteral("the signature is missing"));
        return false;
    }
    const auto sig = decode(signatureFile);
    if (!sig || sig->size() != crypto_sign_BYTES) {
        setError(error, QStringLiteral("the signature is not a base64 Ed25519 signature"));
        return false;
    }
    // Returns 0 only when the signature fits these exact bytes and this key; one changed byte
    // fails it.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->constData()),
                                    reinterpret_cast<const unsigned char*>(data.constData()),
                                    quint64(data.size()),
                                    reinterpret_cast<const unsigned char*>(pk->constData())) != 0) {
        setError(error, QStringLiteral("the signature does not match the file and the key"));
        return false;
    }
    return true;
}

} // namespace UpdateSignature
