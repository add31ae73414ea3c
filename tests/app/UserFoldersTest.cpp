/*
 * These tests check how UserFolders chooses where the box writes, from the program folder, whether
 * that folder is writable, and a process environment. A writable program folder serves as both
 * cache and data, and no config folder is given. A read-only one sends cache, data and config to
 * per-user folders from the XDG variables or HOME, and relative or empty values count as unset.
 * The last test runs the whole start-up on a read-only copy: user settings override the shipped
 * Config.Dat, and files are written only to the user's folders.
 */
#include "app/AppState.h"
#include "app/Startup.h"
#include "platform/MessageBoxes.h"
#include "platform/UserFolders.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <chrono>

#include <pwd.h>
#include <unistd.h>

namespace {

struct FolderCase {
    const char* name;
    bool writable;
    QStringList environment; // "NAME=value"
    const char* cache;
    const char* data;
    const char* config;
};
TEMBRISK_NAMED_CASE(FolderCase)

class UserFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserFoldersTest, ChoosesWhereTheBoxWrites) {
    const FolderCase& c = GetParam();
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/p"));
    for (const QString& entry : c.environment) {
        // The name ends at the first '=' and the rest is the value, so "XDG_CACHE_HOME=" gives an
        // empty value.
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    }
    const UserFolders folders = UserFolders::choose(QStringLiteral("/usr/lib/tembrisk"), c.writable, env);
    // The program path always comes back with a trailing slash.
    EXPECT_EQ(folders.program, QStringLiteral("/usr/lib/tembrisk/"));
    EXPECT_EQ(folders.programWritable, c.writable);
    EXPECT_EQ(folders.cache, QString::fromUtf8(c.cache));
    EXPECT_EQ(folders.data, QString::fromUtf8(c.data));
    EXPECT_EQ(folders.config, QString::fromUtf8(c.config));
}

// The trailing slash on the data folder checks that no double slash appears when the subfolder is
// added.
const QStringList kXdgSet{"XDG_CACHE_HOME=/x/cache", "XDG_DATA_HOME=/x/data/", "XDG_CONFIG_HOME=/x/config"};

// An empty config means none is given: a writable program folder keeps everything beside the
// program, even when XDG variables are set.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFoldersTest,
    ::testing::Values(
        FolderCase{"writable_xdg_unset", true, {}, "/usr/lib/tembrisk/", "/usr/lib/tembrisk/", ""},
        FolderCase{"writable_xdg_set", true, kXdgSet, "/usr/lib/tembrisk/", "/usr/lib/tembrisk/", ""},
        FolderCase{"read_only_xdg_set", false, kXdgSet, "/x/cache/tembrisk/", "/x/data/tembrisk/",
                   "/x/config/tembrisk/"},
        FolderCase{"read_only_xdg_unset", false, {}, "/home/p/.cache/tembrisk/", "/home/p/.local/share/tembrisk/",
                   "/home/p/.config/tembrisk/"},
        FolderCase{"read_only_xdg_empty", false, {"XDG_CACHE_HOME=", "XDG_DATA_HOME="}, "/home/p/.cache/tembrisk/",
                   "/home/p/.local/share/tembrisk/", "/home/p/.config/tembrisk/"},
        FolderCase{"read_only_xdg_relative_ignored", false, {"XDG_CACHE_HOME=cache", "XDG_CONFIG_HOME=./c"},
                   "/home/p/.cache/tembrisk/", "/home/p/.local/share/tembrisk/", "/home/p/.config/tembrisk/"}),
    [](const auto& info) { return std::string(info.param.name); });

// A relative HOME (and relative XDG variables) would put the player's files under whatever folder
// the box was started from.
TEST(UserFoldersTest, ARelativeHomeCountsAsUnset) {
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", "relhome");
    // The system environment is taken while HOME is relative, and HOME is put back before any
    // checks.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("rel/data"));
    const UserFolders folders = UserFolders::choose(QStringLiteral("/opt/box"), false, env);
    qputenv("HOME", savedHome);

    // With HOME ignored, the folders fall back to the home folder from the password database.
    const QString home = QFile::decodeName(::getpwuid(::getuid())->pw_dir);
    EXPECT_EQ(folders.cache, home + QStringLiteral("/.cache/tembrisk/"));
    EXPECT_EQ(folders.data, home + QStringLiteral("/.local/share/tembrisk/"));
    EXPECT_EQ(folders.config, home + QStringLiteral("/.config/tembrisk/"));
}

// An installed copy: start-up reads the player's settings over the shipped ones and writes only
// into the player's folders.
TEST(UserFoldersTest, ReadOnlyStartUpWritesOnlyIntoTheUsersFolders) {
    TempFolder program;
    TempFolder home;
    program.write(QStringLiteral("Config.Dat"),
                  "[Main]\r\nSkinName=Ocean\r\nIconState=True\r\n[Network]\r\nDiscoveryUrl=http://127.0.0.1:1/\r\n"
                  "SwfHostUrl=http://127.0.0.1:2/swf\r\n");
    // Sections and keys written in lower case still override the shipped ones: discovery and
    // IconState come from here, while the swf host and skin stay as shipped.
    home.write(QStringLiteral(".config/tembrisk/config.dat"), "[network]\r\ndiscoveryurl=http://127.0.0.1:3/\r\n"
                                                              "[Main]\r\nIconState=0\r\n");
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home.path());
    const UserFolders folders = UserFolders::choose(program.path(), false, env);

    AppState state;
    ScriptedMessageBoxes messages;
    Startup::Environment startup{messages, {QStringLiteral("Arial"), QStringLiteral("Verdana")}};
    ASSERT_TRUE(Startup::prepareState(state, folders, startup));

    EXPECT_EQ(state.settings.discoveryUrl, QStringLiteral("http://127.0.0.1:3/"));
    EXPECT_EQ(state.settings.swfHostUrl, QStringLiteral("http://127.0.0.1:2/swf"));
    EXPECT_EQ(state.skinName, QStringLiteral("Ocean"));
    EXPECT_FALSE(state.iconState);
    EXPECT_EQ(state.appPath, program.path() + QLatin1Char('/'));
    EXPECT_EQ(state.cachePath(), home.path() + QStringLiteral("/.cache/tembrisk/"));
    EXPECT_EQ(state.dataPath(), home.path() + QStringLiteral("/.local/share/tembrisk/"));
    // The font cache goes to the data folder, since the program folder may not be written.
    EXPECT_FALSE(home.read(QStringLiteral(".local/share/tembrisk/fontcache.dat")).isEmpty());
    // Hidden entries count too, so any file left in the program folder, besides the shipped
    // Config.Dat, would fail the test.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Config.Dat")});
}

} // namespace
