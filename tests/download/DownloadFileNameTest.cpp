#include "controls/DownloadFileName.h"
#include "support/NamedCase.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Folders and expected paths are relative to a temporary folder holding "Game/" and "Resources/Img/".
struct NameCase {
    const char* name;
    QString folder; // "{dir}" stands for the temporary folder
    QString address;
    QString path; // expected SaveFileName, "" for none
    bool refused;
};
TEMBRISK_NAMED_CASE(NameCase)

const QString kLong = QString(256, QLatin1Char('x'));
const QString kLongest = QString(255, QLatin1Char('x'));

class DownloadFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DownloadFileNameTest, NamesTheFileInsideTheFolder) {
    TempFolder dir;
    QDir().mkpath(dir.File(QStringLiteral("Game")));
    QDir().mkpath(dir.File(QStringLiteral("Resources/Img")));
    const auto fill = [&](QString s) { return s.replace(QStringLiteral("{dir}"), dir.path()); };

    const DownloadFileName result = DownloadFileName::from(fill(GetParam().folder), GetParam().address);
    EXPECT_EQ(result.path, fill(GetParam().path));
    EXPECT_EQ(result.refused(), GetParam().refused);
    if (result.refused()) {
        EXPECT_TRUE(result.Shown().startsWith(dir.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFileNameTest,
    ::testing::Values(
        NameCase{"plain", "{dir}/Game", "http://h/dir/pic.png", "{dir}/Game/pic.png", false},
        NameCase{"folder_with_final_separator", "{dir}/Game/", "http://h/dir/pic.png", "{dir}/Game/pic.png",
                 false},
        NameCase{"backslashes_and_other_case", "{dir}\\resources\\img\\", "http://h/pic.png",
                 "{dir}/Resources/Img/pic.png", false},
        NameCase{"folder_not_there_yet", "{dir}/game2", "http://h/a.swf", "{dir}/game2/a.swf", false},
        NameCase{"query_kept", "{dir}/Game", "http://h/a.swf?x=1", "{dir}/Game/a.swf?x=1", false},
        NameCase{"backslash_in_address_cuts", "{dir}/Game", "http://h/x\\..\\b.png", "{dir}/Game/b.png",
                 false},
        NameCase{"no_separator_whole_text", "{dir}/Game", "pic.png", "{dir}/Game/pic.png", false},
        NameCase{"percent_not_decoded", "{dir}/Game", "http://h/%2E%2E", "{dir}/Game/%2E%2E", false},
        NameCase{"longest_name", "{dir}/Game", "http://h/" + kLongest, "{dir}/Game/" + kLongest, false},
        NameCase{"empty_address", "{dir}/Game", "", "", false},
        NameCase{"empty_folder", "", "http://h/pic.png", "", false},
        NameCase{"refused_empty_name", "{dir}/Game", "http://h/dir/", "", true},
        NameCase{"refused_dot", "{dir}/Game", "http://h/.", "", true},
        NameCase{"refused_dotdot", "{dir}/Game", "http://h/a/..", "", true},
        NameCase{"refused_dotdot_after_backslash", "{dir}/Game", "http://h/a\\..", "", true},
        NameCase{"refused_too_long", "{dir}/Game", "http://h/" + kLong, "", true},
        NameCase{"refused_long_in_bytes", "{dir}/Game", "http://h/" + QString(128, QChar(0x4E2D)), "", true},
        NameCase{"refused_control_character", "{dir}/Game", QStringLiteral("http://h/a\nb.png"), "", true},
        NameCase{"refused_nul", "{dir}/Game", QStringLiteral("http://h/a") + QChar(0) + "b", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
