/*
 * Tests ReleaseStatement in two ways. The first is isNewer, checked against a table of version
 * pairs. The second is a round trip: a statement made with a freshly generated key pair must read
 * back with the same version, size and digest. After that, altering any single byte before the
 * signature must make the read fail.
 */
#include "update/ReleaseStatement.h"

#include "update/UpdateSignature.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// One comparison, where `newer` is the expected result of isNewer(candidate, current).
struct VersionCase {
    const char* name;
    QString candidate;
    QString current;
    bool newer;
};
TEMBRISK_NAMED_CASE(VersionCase)

class NewerVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(NewerVersionTest, ComparesNumbersPartByPart) {
    EXPECT_EQ(ReleaseStatement::isNewer(GetParam().candidate, GetParam().current), GetParam().newer);
}

// The expectations compare part by part as numbers, not as text. "1.0.10" beats "1.0.9" because 10
// > 9, and "1.1" beats "1.0.9" at the second part. "1.0" is not newer than "1.0.0". A part with
// letters, an empty part or a leading sign leaves the candidate not newer.
INSTANTIATE_TEST_SUITE_P(Versions, NewerVersionTest,
                         ::testing::Values(VersionCase{"next_patch", "1.0.1", "1.0.0", true},
                                           VersionCase{"same", "1.0.0", "1.0.0", false},
                                           VersionCase{"older", "1.0.1", "1.0.2", false},
                                           VersionCase{"ten_after_nine", "1.0.10", "1.0.9", true},
                                           VersionCase{"shorter_but_newer", "1.1", "1.0.9", true},
                                           VersionCase{"trailing_zero_is_the_same", "1.0", "1.0.0", false},
                                           VersionCase{"text_is_never_newer", "1.0.x", "1.0.0", false},
                                           VersionCase{"empty_part", "1..2", "1.0.0", false},
                                           VersionCase{"sign", "+2.0", "1.0.0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseStatementTest, ReadsWhatItMadeAndRefusesAnyChangedByte) {
    const auto keys = UpdateSignature::generateKeyPair();
    ASSERT_TRUE(keys);
    // The 32 bytes match the length of a SHA-256 digest, and 42 is an arbitrary size that the read
    // must return unchanged.
    const ReleaseStatement::Release facts{QStringLiteral("1.2.3"), 42, QByteArray(32, '\x07')};
    const auto text = ReleaseStatement::make(facts, keys->secretKeyBase64, nullptr);
    ASSERT_TRUE(text);
    const auto read = ReleaseStatement::read(*text, keys->publicKeyBase64, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, facts.version);
    EXPECT_EQ(read->size, facts.size);
    EXPECT_EQ(read->sha256, facts.sha256);
    // Each pass flips only the lowest bit of one byte in a fresh copy, so every byte of the signed
    // text is tried on its own.
    for (qsizetype i = 0; i < text->indexOf("signature "); ++i) {
        QByteArray changed = *text;
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_FALSE(ReleaseStatement::read(changed, keys->publicKeyBase64, nullptr)) << "byte " << i;
    }
}

} // namespace
