/*
 * Table test for WindowsPath::getExtension and WindowsPath::getFolder, where only the backslash
 * separates folders. The extension is the text after the last dot, or empty when a backslash
 * follows that dot or the dot ends the text. The folder is everything up to and including the last
 * backslash, or the whole text when there is none. Forward slashes are ordinary characters, so a
 * web address yields the tail after its host's dot as its extension.
 */
#include "imaging/WindowsPath.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

struct NameRow {
    const char* name;
    const char* text;
    const char* extension;
    const char* folder;
};
TEMBRISK_NAMED_CASE(NameRow)

class WindowsPathNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(WindowsPathNames, ExtensionAndFolderFollowTheBackslashOnlyRules) {
    const NameRow& row = GetParam();
    const QString text = QString::fromUtf8(row.text);
    EXPECT_EQ(WindowsPath::getExtension(text), QString::fromUtf8(row.extension));
    EXPECT_EQ(WindowsPath::getFolder(text), QString::fromUtf8(row.folder));
}

// The "only_last_dot_counts" and "cjk_name" rows show that the extension keeps the case it was
// written in: "GZ" and "EXE" are not lowered.
INSTANTIATE_TEST_SUITE_P(
    table, WindowsPathNames,
    ::testing::Values(NameRow{"plain_file", "game.swf", "swf", "game.swf"},
                      NameRow{"dot_before_last_backslash", R"(C:\Games\pack.old\run)", "",
                              R"(C:\Games\pack.old\)"},
                      NameRow{"ends_in_dot", R"(C:\a\b.)", "", R"(C:\a\)"},
                      NameRow{"ends_in_backslash", R"(C:\a.b\c\)", "", R"(C:\a.b\c\)"},
                      NameRow{"lone_backslash", R"(\)", "", R"(\)"},
                      NameRow{"shortcut", R"(C:\a\b.lnk)", "lnk", R"(C:\a\)"},
                      NameRow{"only_last_dot_counts", R"(D:\x\archive.tar.GZ)", "GZ", R"(D:\x\)"},
                      NameRow{"empty", "", "", ""}, NameRow{"no_dot_no_backslash", "readme", "", "readme"},
                      NameRow{"slash_is_ordinary", "http://host/p/x.png", "png", "http://host/p/x.png"},
                      NameRow{"web_address_dot_in_host_only", "http://example.com/play/game", "com/play/game",
                              "http://example.com/play/game"},
                      NameRow{"linux_path_has_no_folder", "/home/me/b.lnk", "lnk", "/home/me/b.lnk"},
                      NameRow{"cjk_name", R"(C:\游戏\纸牌.EXE)", "EXE", R"(C:\游戏\)"}));

} // namespace
