/*
 * Tests CatalogVerifier and CatalogStore using catalogs written by CatalogFixtures. makeSigned
 * writes a catalog and its detached .sig, and flipByte changes one byte afterwards. Verify must
 * accept a file only when its signature matches the demo public key, it opens with the fixture
 * password, it can be read, and it holds games and a revision. Choose must open the highest stored
 * revision that verifies and is newer than the shipped catalog, falling back to the next one or to
 * the shipped file. Install must move a download into the store and drop lower revisions. Choose
 * must also delete stored files it will never open and give a reason for each.
 */
#include "update/CatalogStore.h"
#include "catalog/CatalogRevision.h"
#include "update/CatalogVerifier.h"
#include "update/UpdateSignature.h"
#include "CatalogFixtures.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace CatalogFixtures;

struct VerifyCase {
    const char* name;
    std::function<void(const QString& file)> make; // writes the file and its .sig
    const char* error;                             // nullptr: accepted; else a part of the refusal
};
TEMBRISK_NAMED_CASE(VerifyCase)

class CatalogVerifierTest : public ::testing::TestWithParam<VerifyCase> {};

// Each row writes its own file into a fresh temporary folder, so no row sees another row's files.
TEST_P(CatalogVerifierTest, AcceptsOnlyASignedReadableCatalogWithARevision) {
    TempFolder dir;
    const QString file = dir.File(QStringLiteral("V.ocx"));
    GetParam().make(file);
    // The signature is read from the .sig beside the file. readAll returns empty bytes when that
    // file is absent, which is how "NoSignature" reaches "signature is missing".
    const auto result = CatalogVerifier::verify(file, readAll(file + QStringLiteral(".sig")), demoPublicKey(),
                                                FixtureCatalog::kPassword);
    if (!GetParam().error) {
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        // Every accepted row is signed at revision 2.
        EXPECT_EQ(result.revision, 2);
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(GetParam().error))) << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, CatalogVerifierTest,
    ::testing::Values(
        VerifyCase{"Signed", [](const QString& f) { makeSigned(f, revision(2), demoSecretKey()); }, nullptr},
        VerifyCase{"ChangedAfterSigning",
                   [](const QString& f) {
                       // Signing first and flipping afterwards keeps the old .sig, so only the
                       // signature check can refuse the file.
                       makeSigned(f, revision(2), demoSecretKey());
                       flipByte(f);
                   },
                   "signature"},
        VerifyCase{"SignedWithAnotherKey",
                   [](const QString& f) {
                       // Signed with a new pair's secret key but verified with the demo public
                       // key.
                       makeSigned(f, revision(2), UpdateSignature::generateKeyPair()->secretKeyBase64);
                   },
                   "signature"},
        VerifyCase{"NoSignature",
                   [](const QString& f) {
                       makeSigned(f, revision(2), demoSecretKey());
                       QFile::remove(f + QStringLiteral(".sig"));
                   },
                   "signature is missing"},
        VerifyCase{"OtherPassword",
                   [](const QString& f) { makeSigned(f, revision(2), demoSecretKey(), "not the password"); },
                   "does not open"},
        VerifyCase{"SignedButDamaged",
                   [](const QString& f) {
                       // The file is built and damaged first and signed only afterwards, so the
                       // signature covers the damaged bytes and the refusal must come from reading
                       // the catalog. The signature is written by hand because makeSigned would
                       // rebuild the file.
                       ASSERT_TRUE(FixtureCatalog::Make(f, revision(2, 300)));
                       FixtureCatalog::damageGamesTable(f);
                       QFile sig(f + QStringLiteral(".sig"));
                       ASSERT_TRUE(sig.open(QIODevice::WriteOnly));
                       sig.write(*UpdateSignature::sign(readAll(f), demoSecretKey(), nullptr));
                   },
                   "cannot be read"},
        VerifyCase{"NoGames", [](const QString& f) { makeSigned(f, revision(2, 0), demoSecretKey()); },
                   "no games"},
        VerifyCase{"NoRevision", [](const QString& f) { makeSigned(f, revision(0), demoSecretKey()); },
                   "no revision"}),
    [](const auto& info) { return std::string(info.param.name); });

// What start-up opens, given the shipped catalog (revision 1) and what the store holds.
struct ChoiceCase {
    const char* name;
    // Fills the data folder's store before choose runs; it may leave the store empty.
    std::function<void(const QString& data)> store;
    qint64 opened; // the revision start-up opens; 1 is the shipped catalog
};
TEMBRISK_NAMED_CASE(ChoiceCase)

void storeSigned(const QString& data, qint64 revision) {
    // Writes a demo-signed catalog of the given revision at the path fileFor gives for it, which
    // is where choose looks for stored revisions.
    makeSigned(CatalogStore::fileFor(data, revision), CatalogFixtures::revision(revision), demoSecretKey());
}

class CatalogChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CatalogChoiceTest, OpensTheHighestRevisionThatVerifies) {
    TempFolder dir;
    // The shipped catalog is made at revision 1 with no signature file, and it is what choose
    // falls back to.
    const QString shipped = dir.File(QStringLiteral("program/Resources/Vellorin.ocx"));
    ASSERT_TRUE(FixtureCatalog::Make(shipped, revision(1)));
    const QString data = dir.File(QStringLiteral("data"));
    GetParam().store(data);
    const auto choice = CatalogStore::choose(shipped, data, demoPublicKey(), FixtureCatalog::kPassword);
    // Any expected revision other than 1 means the file must come from the store, at fileFor's
    // path for that revision.
    const bool fromStore = GetParam().opened != 1;
    EXPECT_EQ(choice.file, fromStore ? CatalogStore::fileFor(data, GetParam().opened) : shipped)
        << choice.note.toStdString();
    EXPECT_EQ(choice.fromStore, fromStore);
    // The revision is only compared for store choices; for the shipped file only the path and
    // fromStore are checked.
    if (fromStore) {
        EXPECT_EQ(choice.revision, GetParam().opened);
    }
}

// "SameAsShipped" stores revision 1, which is not newer, so the shipped file wins.
// "NineteenDigits" uses 10^18, which has 19 digits. "LargestRevision" stores kMax next to 2 and
// expects kMax to be opened.
INSTANTIATE_TEST_SUITE_P(
    Stores, CatalogChoiceTest,
    ::testing::Values(ChoiceCase{"Empty", [](const QString&) {}, 1},
                      ChoiceCase{"Newer", [](const QString& d) { storeSigned(d, 2); }, 2},
                      ChoiceCase{"NewerTampered",
                                 [](const QString& d) {
                                     storeSigned(d, 2);
                                     flipByte(CatalogStore::fileFor(d, 2));
                                 },
                                 1},
                      ChoiceCase{"NewerWithoutItsSignature",
                                 [](const QString& d) {
                                     storeSigned(d, 2);
                                     // signatureFor gives the .sig path of a stored file. Without
                                     // that file, revision 2 cannot verify and the shipped catalog
                                     // opens.
                                     QFile::remove(CatalogStore::signatureFor(CatalogStore::fileFor(d, 2)));
                                 },
                                 1},
                      ChoiceCase{"SameAsShipped", [](const QString& d) { storeSigned(d, 1); }, 1},
                      ChoiceCase{"NineteenDigits",
                                 [](const QString& d) { storeSigned(d, 1000000000000000000); },
                                 1000000000000000000},
                      ChoiceCase{"LargestRevision",
                                 [](const QString& d) {
                                     storeSigned(d, 2);
                                     storeSigned(d, CatalogRevision::kMax);
                                 },
                                 CatalogRevision::kMax},
                      ChoiceCase{"HighestTamperedNextGood",
                                 [](const QString& d) {
                                     storeSigned(d, 2);
                                     storeSigned(d, 3);
                                     // The highest revision fails verification, so choose must go
                                     // on to revision 2 rather than give up on the store.
                                     flipByte(CatalogStore::fileFor(d, 3));
                                 },
                                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogStoreTest, InstallReplacesLowerRevisionsAndTakesTheDownload) {
    TempFolder dir;
    const QString data = dir.File(QStringLiteral("data"));
    storeSigned(data, 2);
    const QString downloaded = CatalogStore::downloadFolderIn(data) + QStringLiteral("/V3.ocx");
    makeSigned(downloaded, revision(3), demoSecretKey());
    // The signature is kept only in memory and its file is deleted, so install receives it as
    // bytes and must write the stored .sig itself.
    const QByteArray signature = readAll(downloaded + QStringLiteral(".sig"));
    QFile::remove(downloaded + QStringLiteral(".sig"));

    QString error;
    // The revision is passed in explicitly; the download's own name is not parsed by the test.
    ASSERT_TRUE(CatalogStore::install(data, downloaded, signature, 3, &error)) << error.toStdString();
    // After install, nothing remains at the download path.
    EXPECT_FALSE(QFile::exists(downloaded));
    // Revision 2 is gone from the store, and only 3 is listed.
    EXPECT_EQ(CatalogStore::revisions(data), std::vector<qint64>{3});
    EXPECT_FALSE(QFile::exists(CatalogStore::signatureFor(CatalogStore::fileFor(data, 2))));
    const QString stored = CatalogStore::fileFor(data, 3);
    // The stored file, together with the signature install wrote for it, still verifies with the
    // demo key.
    EXPECT_TRUE(CatalogVerifier::verify(stored, readAll(CatalogStore::signatureFor(stored)), demoPublicKey(),
                                        FixtureCatalog::kPassword)
                    .ok);
}

// A stored catalog the box will never open is taken away with its signature, and a line says why;
// the one it opens stays.
TEST(CatalogStoreTest, StoredCatalogsThatNeverOpenAreRemovedWithAReason) {
    // Each case pairs a stored file with the revision its contents are signed at and a fragment
    // expected in its removal line.
    struct Case {
        const char* name;
        QString file; // under the store; a name of its own or one fileFor gives
        qint64 signedRevision;
        const char* why;
    };
    TempFolder dir;
    const QString shipped = dir.File(QStringLiteral("program/Resources/Vellorin.ocx"));
    // The shipped catalog is at revision 3 here, so stored revision 2 is older and must be
    // removed.
    ASSERT_TRUE(FixtureCatalog::Make(shipped, revision(3)));
    const QString data = dir.File(QStringLiteral("data"));
    // Store path with a trailing slash, used to build file names that fileFor would not produce.
    const QString store = CatalogStore::folderIn(data) + QStringLiteral("/");
    // The first three names carry a revision that choose rejects even though their contents are
    // signed at 4 or 5: one past the largest signed 64-bit value, twenty digits, and a leading
    // zero. The expected reason for them is about the range of the revision.
    const Case cases[] = {
        {"past the range", store + QStringLiteral("Vellorin.r9223372036854775808.ocx"), 4,
         "no revision from 1 to"},
        {"twenty digits", store + QStringLiteral("Vellorin.r10000000000000000000.ocx"), 4,
         "no revision from 1 to"},
        {"leading zero", store + QStringLiteral("Vellorin.r05.ocx"), 5, "no revision from 1 to"},
        {"tampered", CatalogStore::fileFor(data, 9), 9, "signature"},
        {"older than shipped", CatalogStore::fileFor(data, 2), 2, "not newer than the shipped catalog"},
    };
    for (const Case& c : cases) {
        makeSigned(c.file, revision(c.signedRevision), demoSecretKey());
    }
    // Changed after signing, so revision 9 fails only on its signature.
    flipByte(CatalogStore::fileFor(data, 9));
    const auto choice = CatalogStore::choose(shipped, data, demoPublicKey(), FixtureCatalog::kPassword);
    // Nothing in the store qualifies, so the shipped file is opened.
    EXPECT_EQ(choice.file, shipped);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QFile::exists(c.file));
        EXPECT_FALSE(QFile::exists(CatalogStore::signatureFor(c.file)));
        // Each removal line starts with the removed file's path followed by a space; this finds
        // the line for the current case.
        const auto line = std::find_if(choice.removed.cbegin(), choice.removed.cend(), [&](const QString& l) {
            return l.startsWith(c.file + QStringLiteral(" "));
        });
        ASSERT_NE(line, choice.removed.cend()) << choice.removed.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(line->contains(QString::fromUtf8(c.why))) << line->toStdString();
    }
    // The newest good one is opened and kept.
    storeSigned(data, 4);
    // After the first call cleared out the bad files, only revision 4 is left. Choose opens it and
    // removes nothing, which shows that the file it opens is kept.
    const auto again = CatalogStore::choose(shipped, data, demoPublicKey(), FixtureCatalog::kPassword);
    EXPECT_EQ(again.file, CatalogStore::fileFor(data, 4));
    EXPECT_TRUE(again.removed.isEmpty()) << again.removed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
