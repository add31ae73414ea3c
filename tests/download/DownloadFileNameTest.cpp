/*
 * Tests DownloadFileName::from, which takes the text after the last '/' or '\' of an address and
 * joins it onto a folder, matching the case of folders that already exist. It does not parse the
 * address as a URL or decode it. A refused name leaves path empty while shownPath still lies
 * inside the folder. pictureCacheName must give the same name for every address the downloader
 * accepts and none for those it refuses. refusalOf judges a bare name on its own.
 */
#include "net/DownloadFileName.h"
#include "controls/PictureCacheName.h"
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
// The name limit is 255: kLong is one character over it. Going by the byte counts noted below,
// 0x4E2D takes three UTF-8 bytes, so 85 of them (255 bytes) pass and 86 or more are refused.
const QString kLongest = QString(255, QLatin1Char('x'));

class DownloadFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DownloadFileNameTest, NamesTheFileInsideTheFolder) {
    TempFolder dir;
    // Game and Resources/Img are created so the case-matching row has real folders to match; game2
    // is left out on purpose to show that a folder that does not exist yet still gets a path.
    QDir().mkpath(dir.File(QStringLiteral("Game")));
    QDir().mkpath(dir.File(QStringLiteral("Resources/Img")));
    const auto fill = [&](QString s) { return s.replace(QStringLiteral("{dir}"), dir.path()); };

    const DownloadFileName result = DownloadFileName::from(fill(GetParam().folder), GetParam().address);
    EXPECT_EQ(result.path, fill(GetParam().path));
    EXPECT_EQ(result.refused(), GetParam().refused);
    // Even a refused name must be shown as a path inside the folder.
    if (result.refused()) {
        EXPECT_TRUE(result.shownPath().startsWith(dir.path()));
    }
}

// The rows show that "?x=1" stays in the name, percent signs stay undecoded, and either kind of
// separator cuts the name. An empty address or folder gives an empty path without counting as
// refused, while an empty name, ".", "..", a name that is too long, or any control character or
// NUL is refused.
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

// The tile's picture queue asks the cache for the name the downloader will save a picture under, and
// skips exactly the addresses the downloader would refuse.
TEST(PictureCacheNameTest, AgreesWithTheDownloaderOnEveryName) {
    TempFolder dir;
    const QStringList addresses = {
        QStringLiteral("http://h/p/pic.png"),
        QStringLiteral("http://h/p/..\\..\\x.png"),
        QStringLiteral("http://h/p/a.png?x=1"),
        QStringLiteral("http://h/p/"),
        QStringLiteral("http://h/p/."),
        QStringLiteral("http://h/p/.."),
        QStringLiteral("http://h/p\\.."),
        "http://h/" + kLongest,
        "http://h/" + kLong,
        "http://h/" + QString(85, QChar(0x4E2D)), // 255 bytes
        "http://h/" + QString(86, QChar(0x4E2D)), // 258 bytes
        QStringLiteral("http://h/a") + QChar(0) + QStringLiteral("b.png"),
        QStringLiteral("http://h/a\tb.png"),
        QStringLiteral("http://h/a") + QChar(0x7F) + QStringLiteral("b.png"),
        QStringLiteral("http://h/a") + QChar(0x85) + QStringLiteral("b.png"),
    };
    // Only agreement is checked: the list does not say which of the tab, 0x7F and 0x85 addresses
    // are refused.
    for (const QString& address : addresses) {
        const DownloadFileName saved = DownloadFileName::from(dir.path(), address);
        const std::optional<QString> cached = pictureCacheName(address);
        EXPECT_EQ(cached.has_value(), !saved.refused()) << address.toStdString();
        if (cached) {
            EXPECT_EQ(*cached, saved.name);
            EXPECT_EQ(dir.File(*cached), saved.path);
        }
    }
}

// Only "." and ".." exactly are refused as dot names, so ".hidden" and "..." pass. Any separator
// inside the name is refused.
TEST(DownloadFileNameTest, RefusesNamesThatAreNoPlainFile) {
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
          QStringLiteral("a") + QChar(0), kLong, QString(86, QChar(0x4E2D))}) {
        EXPECT_TRUE(DownloadFileName::refusalOf(name).has_value()) << name.toStdString();
    }
    for (const QString& name : {QStringLiteral("pic.png"), QStringLiteral(".hidden"), QStringLiteral("..."),
                                kLongest, QString(85, QChar(0x4E2D))}) {
        EXPECT_EQ(DownloadFileName::refusalOf(name), std::nullopt) << name.toStdString();
    }
}

} // namespace
