/*
 * Tests how UpdateCheck reads the server's '#'-separated key=value reply. parseCatalogOffer must
 * name a catalog only when CatalogRevision is a positive number above the revision in use and
 * CatalogFile is non-empty. A relative file is joined onto the server base URL, and an absolute
 * one is kept as it is. parseReply is run on the same published reply to show that catalog keys
 * placed after "Revision=" leave the version read by older boxes unchanged, while keys placed
 * first make "2" read as the version.
 */
#include "update/UpdateCheck.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

const QString kServer = QStringLiteral("http://127.0.0.1:18090/web/");

struct OfferCase {
    const char* name;
    const char* reply;
    qint64 current;  // the revision of the catalog in use
    qint64 revision; // 0: no catalog offered
    // The full URL expected in the offer; ignored when revision is 0.
    const char* file;
};
TEMBRISK_NAMED_CASE(OfferCase)

class CatalogOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(CatalogOfferTest, NamesANewerCatalogOnly) {
    const OfferCase& c = GetParam();
    const auto offer = UpdateCheck::parseCatalogOffer(QString::fromUtf8(c.reply), c.current, kServer);
    if (c.revision == 0) {
        // The message after << is built only when the expectation fails, that is, when an offer
        // exists, so offer is dereferenced only when it holds a value.
        EXPECT_FALSE(offer.has_value()) << offer->fileUrl.toStdString();
        return;
    }
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->revision, c.revision);
    EXPECT_EQ(offer->fileUrl, QString::fromUtf8(c.file));
}

// The reply as published: program version, installer, then the catalog keys last.
constexpr const char* kPublished =
    "Revision=1.0.0#UpdateSteup=setup.bin#CatalogRevision=2#CatalogFile=c/V2.ocx#";

// "NoneInUse" passes -1 as current, so revision 2 counts as newer. "Same" (2 against 2) and
// "Older" (2 against 3) give nothing. Revisions 0 and -4 are refused even against -1, so an
// offered revision must be at least 1.
INSTANTIATE_TEST_SUITE_P(
    Replies, CatalogOfferTest,
    ::testing::Values(
        OfferCase{"Newer", kPublished, 1, 2, "http://127.0.0.1:18090/web/c/V2.ocx"},
        OfferCase{"NoneInUse", kPublished, -1, 2, "http://127.0.0.1:18090/web/c/V2.ocx"},
        OfferCase{"Same", kPublished, 2, 0, nullptr}, OfferCase{"Older", kPublished, 3, 0, nullptr},
        OfferCase{"Absolute", "Revision=1#CatalogFile=https://cdn.test/V.ocx#CatalogRevision=7#", 1, 7,
                  "https://cdn.test/V.ocx"},
        OfferCase{"NoFile", "Revision=1.0.0#CatalogRevision=2#", 1, 0, nullptr},
        OfferCase{"EmptyFile", "Revision=1.0.0#CatalogRevision=2#CatalogFile=#", 1, 0, nullptr},
        OfferCase{"NoRevision", "Revision=1.0.0#CatalogFile=c.ocx#", -1, 0, nullptr},
        OfferCase{"RevisionNotANumber", "CatalogRevision=two#CatalogFile=c.ocx#", -1, 0, nullptr},
        OfferCase{"RevisionZero", "CatalogRevision=0#CatalogFile=c.ocx#", -1, 0, nullptr},
        OfferCase{"RevisionNegative", "CatalogRevision=-4#CatalogFile=c.ocx#", -1, 0, nullptr},
        OfferCase{"EmptyReply", "", 1, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Boxes released before catalog updates read the reply with parseReply alone: written after
// "Revision=", the catalog keys change nothing for them. Written first, "CatalogRevision=" would be
// taken for the program's version, which is why the server and the publishing steps put them last.
struct TodayCase {
    const char* name;
    const char* reply;
    const char* version;         // the program's own version text
    const char* offeredRevision; // nullptr: no installer offered
};
TEMBRISK_NAMED_CASE(TodayCase)

class CatalogKeysForOlderBoxesTest : public ::testing::TestWithParam<TodayCase> {};

TEST_P(CatalogKeysForOlderBoxesTest, ReadTheVersionAsBefore) {
    const TodayCase& c = GetParam();
    const auto offer =
        UpdateCheck::parseReply(QString::fromUtf8(c.reply), QString::fromUtf8(c.version), kServer);
    // A null offeredRevision means the row expects no installer offer at all.
    if (!c.offeredRevision) {
        EXPECT_FALSE(offer.has_value()) << offer->revision.toStdString();
        return;
    }
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->revision, QString::fromUtf8(c.offeredRevision));
    // Every offering row publishes UpdateSteup=setup.bin, so the installer URL is always the
    // server base URL joined with it.
    EXPECT_EQ(offer->installerUrl, kServer + QStringLiteral("setup.bin"));
}

// "InstallerFirst" shows that the order of UpdateSteup and Revision does not matter. In the last
// row, the "Revision=" inside "CatalogRevision=2" is read first, so a box at 1.0.0 is offered "2".
INSTANTIATE_TEST_SUITE_P(
    Replies, CatalogKeysForOlderBoxesTest,
    ::testing::Values(TodayCase{"CurrentBoxStays", kPublished, "1.0.0", nullptr},
                      TodayCase{"OlderBoxUpdates", kPublished, "0.9.0", "1.0.0"},
                      TodayCase{"InstallerFirst",
                                "UpdateSteup=setup.bin#Revision=1.0.0#CatalogRevision=2#CatalogFile=c.ocx#",
                                "1.0.0", nullptr},
                      TodayCase{"CatalogKeysFirstMisleadOlderBoxes",
                                "CatalogRevision=2#CatalogFile=c.ocx#Revision=1.0.0#UpdateSteup=setup.bin#",
                                "1.0.0", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
