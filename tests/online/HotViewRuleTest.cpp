#include "browse/HotViewRule.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

using HotViewRule::Decision;

struct NavigationCase {
    const char* name;
    QString address;
    Decision decision;
};
TEMBRISK_NAMED_CASE(NavigationCase)

class HotViewRuleTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(HotViewRuleTest, DecidesWhereTheAddressGoes) {
    EXPECT_EQ(HotViewRule::decide(GetParam().address), GetParam().decision) << GetParam().address.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HotViewRuleTest,
    ::testing::Values(
        NavigationCase{"RecommendationPage", "http://127.0.0.1:18090/web/webgame.html", Decision::LoadInPlace},
        NavigationCase{"OfflinePageFile", "/opt/box/Resources/weberror/error.html", Decision::LoadInPlace},
        NavigationCase{"AboutBlank", "about:blank", Decision::LoadInPlace},
        NavigationCase{"KeptNameAnywhere", "http://127.0.0.1:18090/web/game.html?from=webgame.html",
                       Decision::LoadInPlace},
        NavigationCase{"OtherLetterCase", "http://127.0.0.1:18090/web/WebGame.html", Decision::OpenOutside},
        NavigationCase{"ErrorInCapitals", "http://example.test/ERROR.HTML", Decision::OpenOutside},
        NavigationCase{"AboutBlankInCapitals", "ABOUT:BLANK", Decision::Refuse},
        NavigationCase{"PlainLink", "http://example.test/games/1.html", Decision::OpenOutside},
        NavigationCase{"HttpsLink", "https://example.test/", Decision::OpenOutside},
        NavigationCase{"SchemeInCapitals", "HTTPS://example.test/", Decision::OpenOutside},
        NavigationCase{"FrameOrPopupElsewhere", "http://ads.example.test/frame.html?x=1", Decision::OpenOutside},
        NavigationCase{"FileUrl", "file:///etc/passwd", Decision::Refuse},
        NavigationCase{"LocalPath", "/etc/passwd", Decision::Refuse},
        NavigationCase{"JavaScript", "javascript:alert(1)", Decision::Refuse},
        NavigationCase{"Data", "data:text/html,<script>alert(1)</script>", Decision::Refuse},
        NavigationCase{"Smb", "smb://server/share/setup.exe", Decision::Refuse},
        NavigationCase{"Ftp", "ftp://example.test/a", Decision::Refuse},
        NavigationCase{"MailTo", "mailto:someone@example.test", Decision::Refuse},
        NavigationCase{"UserInfo", "http://user:secret@example.test/", Decision::Refuse},
        NavigationCase{"UserOnly", "https://user@example.test/", Decision::Refuse},
        NavigationCase{"RawControlCharacter", QStringLiteral("http://example.test/a\nb"), Decision::Refuse},
        NavigationCase{"EncodedControlCharacter", "http://example.test/a%0Ab", Decision::Refuse},
        NavigationCase{"EncodedNul", "http://example.test/a%00", Decision::Refuse},
        NavigationCase{"NoHost", "http:///path", Decision::Refuse},
        NavigationCase{"Relative", "games/1.html", Decision::Refuse},
        NavigationCase{"Empty", "", Decision::Refuse}));

} // namespace
