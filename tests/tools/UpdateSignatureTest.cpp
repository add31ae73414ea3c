/*
 * Tests the update-signing helpers. Each verify row builds a fresh Signed value, applies one
 * change to it, and checks both the result of verify and that verify's error text contains the
 * row's fragment. Two more tests work on the demo key files from the source tree. The first checks
 * that the demo pair belongs together and that its public key is the built-in default. The second
 * checks that sign and publicKeyOf refuse malformed secret keys, while the bare 32-byte seed still
 * gives the same public key.
 */
#include "update/UpdateSignature.h"
#include "support/NamedCase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Trims the file's contents so that a trailing newline does not take part in the byte comparisons.
// A failed open is recorded as a test failure, and the function still returns whatever could be
// read.
QByteArray ReadKey(const char* name) {
    QFile f(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().trimmed();
}

// Every test that uses Signed gets a newly generated key pair and the signature of data by it, so
// each row starts from a signature that verifies. The data mixes plain text with raw control
// bytes.
struct Signed {
    QByteArray data = QByteArrayLiteral("installer bytes \x01\x02\x03 and more");
    UpdateSignature::KeyPair keys = *UpdateSignature::generateKeyPair();
    QByteArray signature = *UpdateSignature::sign(data, keys.secretKeyBase64, nullptr);
};

struct VerifyCase {
    const char* name;
    std::function<void(Signed&)> change;
    bool verifies;
    const char* error;
};
TEMBRISK_NAMED_CASE(VerifyCase)

} // namespace

class UpdateSignatureVerify : public ::testing::TestWithParam<VerifyCase> {};

// The error fragment is checked even when verify is expected to succeed.
TEST_P(UpdateSignatureVerify, AcceptsOnlyAnUntouchedFileWithItsOwnKey) {
    Signed s;
    GetParam().change(s);
    QString error;
    EXPECT_EQ(UpdateSignature::verify(s.data, s.signature, s.keys.publicKeyBase64, &error),
              GetParam().verifies);
    EXPECT_TRUE(error.contains(QString::fromLatin1(GetParam().error))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateSignatureVerify,
    ::testing::Values(
        VerifyCase{"good", [](Signed&) {}, true, ""},
        VerifyCase{"good_without_newline", [](Signed& s) { s.signature = s.signature.trimmed(); }, true, ""},
        VerifyCase{"flipped_data_byte", [](Signed& s) { s.data[5] = char(s.data[5] ^ 0x01); }, false,
                   "does not match"},
        VerifyCase{"appended_byte", [](Signed& s) { s.data.append('\0'); }, false, "does not match"},
        VerifyCase{"flipped_signature_bit",
                   [](Signed& s) {
                       // Trims before decoding because the signature may end in a newline. The
                       // "good_without_newline" row shows that verify accepts a signature with or
                       // without one.
                       QByteArray raw = QByteArray::fromBase64(s.signature.trimmed());
                       // Flipping one bit of the decoded bytes and re-encoding keeps the text
                       // valid base64 of the right length. Verify therefore gets past decoding and
                       // must refuse with "does not match".
                       raw[10] = char(raw[10] ^ 0x80);
                       s.signature = raw.toBase64();
                   },
                   false, "does not match"},
        VerifyCase{
            "wrong_key",
            [](Signed& s) { s.keys.publicKeyBase64 = UpdateSignature::generateKeyPair()->publicKeyBase64; },
            false, "does not match"},
        VerifyCase{"missing_signature", [](Signed& s) { s.signature.clear(); }, false, "missing"},
        VerifyCase{"garbage_signature", [](Signed& s) { s.signature = "<html>404 Not Found</html>"; }, false,
                   "not a base64 Ed25519 signature"},
        VerifyCase{"short_signature", [](Signed& s) { s.signature = QByteArray(63, 'x').toBase64(); }, false,
                   "not a base64 Ed25519 signature"},
        VerifyCase{"garbage_key", [](Signed& s) { s.keys.publicKeyBase64 = "not a key"; }, false,
                   "not a base64 Ed25519 public key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateSignature, DemoKeyPairBelongsTogetherAndIsTheBuiltInDefault) {
    const QByteArray pub = ReadKey("demo-update.pub");
    EXPECT_EQ(UpdateSignature::publicKeyOf(ReadKey("demo-update.key")), pub);
    EXPECT_EQ(pub, QByteArrayLiteral(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY));
    // ASSERT_TRUE stops the test before the optional is dereferenced if signing failed.
    const auto sig = UpdateSignature::sign("demo", ReadKey("demo-update.key"), nullptr);
    ASSERT_TRUE(sig);
    EXPECT_TRUE(UpdateSignature::verify("demo", *sig, pub, nullptr));
}

TEST(UpdateSignature, MalformedSecretKeysAreRefused) {
    const auto keys = *UpdateSignature::generateKeyPair();
    // Byte 40 lies past the 32-byte seed, which sits at the front of the decoded key, as the seed
    // test below relies on.
    QByteArray mixed = QByteArray::fromBase64(keys.secretKeyBase64);
    mixed[40] = char(mixed[40] ^ 0x01); // public half no longer matches the seed
    // Three kinds of bad key are tried: text that is not a key, 16 bytes of base64 that is too
    // short, and a full key with an altered public half. Each must make sign fail with a non-empty
    // error and must give no public key.
    for (const QByteArray& bad : {QByteArray("garbage!"), QByteArray(16, 'a').toBase64(), mixed.toBase64()}) {
        QString error;
        EXPECT_FALSE(UpdateSignature::sign("x", bad, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(UpdateSignature::publicKeyOf(bad));
    }
    // The 32-byte seed alone is a usable secret key.
    const QByteArray seed = QByteArray::fromBase64(keys.secretKeyBase64).left(32).toBase64();
    EXPECT_EQ(UpdateSignature::publicKeyOf(seed), keys.publicKeyBase64);
}
