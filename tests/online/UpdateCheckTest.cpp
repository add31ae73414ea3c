/*
 * Tests UpdateCheck's two pure helpers. parseReply takes the reply text, the program's version
 * text and the server base URL, and returns either an offer with the installer URL or nothing.
 * requestUrl builds the version page address with a time stamp.
 */
#include "update/UpdateCheck.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// Nothing connects to this address; it only serves as the base for relative installer names.
const QString kServer = QStringLiteral("http://127.0.0.1:18090/web/");

struct ReplyCase {
    const char* name;
    const char* reply;
    const char* version;   // the program's version text
    // The existing comment is unchanged; the value is the expected installer URL when an update is
    // offered.
    const char* installer; // nullptr: no update
};
TEMBRISK_NAMED_CASE(ReplyCase)

class VersionReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(VersionReplyTest, DecidesWhatToDownload) {
    const ReplyCase& c = GetParam();
    const auto offer = UpdateCheck::parseReply(QString::fromUtf8(c.reply), QString::fromUtf8(c.version), kServer);
    if (!c.installer) {
        // The streamed message is evaluated only when the expectation fails, which is exactly when
        // offer holds a value, so the dereference runs only then.
        EXPECT_FALSE(offer.has_value()) << offer->installerUrl.toStdString();
        return;
    }
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->installerUrl, QString::fromUtf8(c.installer));
}

// Any textual difference in Revision counts as an update, even an older version or "2015.04.07"
// against "2015.4.7", unlike ReleaseStatement::isNewer. Relative names are joined to kServer,
// while http and https addresses are kept. A value without a closing '#' takes the rest of the
// text. The first Revision wins, keys are case sensitive, and an empty UpdateSteup gives nothing.
// An empty Revision differs from "1.0.0" and so is an offer.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionReplyTest,
    ::testing::Values(
        ReplyCase{"SameVersion", "Revision=2015.4.7#UpdateSteup=x.exe#", "2015.4.7", nullptr},
        ReplyCase{"TextuallyDifferent", "Revision=2015.04.07#UpdateSteup=x.exe#", "2015.4.7",
                  "http://127.0.0.1:18090/web/x.exe"},
        ReplyCase{"OlderIsAnUpdateToo", "Revision=1.0.0#UpdateSteup=x.exe#", "1.0.1",
                  "http://127.0.0.1:18090/web/x.exe"},
        ReplyCase{"KeysInOtherOrder", "UpdateSteup=x.exe#Revision=9#", "1.0.0", "http://127.0.0.1:18090/web/x.exe"},
        ReplyCase{"AbsoluteHttp", "Revision=2#UpdateSteup=http://example.test/s.bin#", "1.0.0",
                  "http://example.test/s.bin"},
        ReplyCase{"AbsoluteHttps", "Revision=2#UpdateSteup=https://example.test/s.bin#", "1.0.0",
                  "https://example.test/s.bin"},
        ReplyCase{"NoClosingMarkTakesTheRest", "Revision=2#UpdateSteup=setup/new.bin", "1.0.0",
                  "http://127.0.0.1:18090/web/setup/new.bin"},
        ReplyCase{"RevisionWithoutMarkTakesTheRest", "UpdateSteup=a.bin#Revision=1.0.0", "1.0.0", nullptr},
        ReplyCase{"TextAroundTheKeys", "<xml>Revision=3#</xml> UpdateSteup=a.bin#\n", "1.0.0",
                  "http://127.0.0.1:18090/web/a.bin"},
        ReplyCase{"FirstKeyWins", "Revision=1.0.0#Revision=2#UpdateSteup=a.bin#", "1.0.0", nullptr},
        ReplyCase{"KeysAreCaseSensitive", "revision=2#updatesteup=a.bin#", "1.0.0", nullptr},
        ReplyCase{"NoInstallerKey", "Revision=2#", "1.0.0", nullptr},
        ReplyCase{"EmptyInstaller", "Revision=2#UpdateSteup=#", "1.0.0", nullptr},
        ReplyCase{"EmptyReply", "", "1.0.0", nullptr},
        ReplyCase{"Garbage", "\x01\x02<html>404 Not Found</html>", "1.0.0", nullptr},
        ReplyCase{"EmptyRevisionDiffers", "Revision=#UpdateSteup=a.bin#", "1.0.0",
                  "http://127.0.0.1:18090/web/a.bin"}));

// The cs value is seconds since midnight with three decimals: 1:02:03.450 gives 3600 + 120 + 3 =
// 3723 and .450, and midnight gives 0.000.
TEST(UpdateRequestTest, AsksTheVersionPageWithSecondsSinceMidnight) {
    EXPECT_EQ(UpdateCheck::requestUrl(kServer, QTime(1, 2, 3, 450)),
              QStringLiteral("http://127.0.0.1:18090/web/update.xml?cs=3723.450"));
    EXPECT_EQ(UpdateCheck::requestUrl(kServer, QTime(0, 0)),
              QStringLiteral("http://127.0.0.1:18090/web/update.xml?cs=0.000"));
}

} // namespace
