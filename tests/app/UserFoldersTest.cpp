#include "app/AppState.h"
#include "app/Startup.h"
#include "platform/MessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/UserFolders.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <chrono>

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
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    }
    const UserFolders folders = UserFolders::choose(QStringLiteral("/usr/lib/tembrisk"), c.writable, env);
    EXPECT_EQ(folders.program, QStringLiteral("/usr/lib/tembrisk/"));
    EXPECT_EQ(folders.programWritable, c.writable);
    EXPECT_EQ(folders.cache, QString::fromUtf8(c.cache));
    EXPECT_EQ(folders.data, QString::fromUtf8(c.data));
    EXPECT_EQ(folders.config, QString::fromUtf8(c.config));
}

const QStringList kXdgSet{"XDG_CACHE_HOME=/x/cache", "XDG_DATA_HOME=/x/data/", "XDG_CONFIG_HOME=/x/config"};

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

TEST(UserFoldersTest, DataFolderIsTheChosenOneOnlyForTheRunningProgramFolder) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/x/data"));
    UserFolders::setCurrent(UserFolders::choose(QStringLiteral("/opt/box"), false, env));
    EXPECT_EQ(UserFolders::dataFolder(QStringLiteral("/opt/box")), QStringLiteral("/x/data/tembrisk/"));
    EXPECT_EQ(UserFolders::dataFolder(QStringLiteral("/opt/box/")), QStringLiteral("/x/data/tembrisk/"));
    EXPECT_EQ(UserFolders::dataFolder(QStringLiteral("/tmp/copy/")), QStringLiteral("/tmp/copy/"));
    UserFolders::setCurrent(UserFolders{});
    EXPECT_EQ(UserFolders::dataFolder(QStringLiteral("/opt/box")), QStringLiteral("/opt/box/"));
}

// An installed copy: start-up reads the player's settings over the shipped ones and writes only
// into the player's folders.
TEST(UserFoldersTest, ReadOnlyStartUpWritesOnlyIntoTheUsersFolders) {
    TempFolder program;
    TempFolder home;
    program.write(QStringLiteral("Config.Dat"),
                  "[Main]\r\nSkinName=Ocean\r\nIconState=True\r\n[Network]\r\nDiscoveryUrl=http://127.0.0.1:1/\r\n"
                  "SwfHostUrl=http://127.0.0.1:2/swf\r\n");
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
    EXPECT_FALSE(home.read(QStringLiteral(".local/share/tembrisk/fontcache.dat")).isEmpty());
    EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Config.Dat")});
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    TempFolder runtime;
};

TEST_F(SingleInstanceTest, ASecondStartForTheSameFolderBringsTheFirstForward) {
    SingleInstance first(QStringLiteral("/data/a"), runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    int knocks = 0;
    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::activationRequested, &loop, [&] {
        ++knocks;
        loop.quit();
    });

    SingleInstance second(QStringLiteral("/data/a/"), runtime.path());
    EXPECT_EQ(second.claim(std::chrono::milliseconds(2000)), SingleInstance::Role::Forwarded);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(knocks, 1);

    SingleInstance other(QStringLiteral("/data/b"), runtime.path());
    EXPECT_EQ(other.claim(), SingleInstance::Role::First) << "another data folder is another box";
}

TEST_F(SingleInstanceTest, TheFolderIsFreeAgainOnceTheFirstHasEnded) {
    {
        SingleInstance first(QStringLiteral("/data/a"), runtime.path());
        ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    }
    SingleInstance next(QStringLiteral("/data/a"), runtime.path());
    EXPECT_EQ(next.claim(), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, ALockWhoseBoxDoesNotAnswerFailsWithinTheWait) {
    SingleInstance first(QStringLiteral("/data/a"), runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    // A box that holds the lock but no longer listens (hung, or its socket file was removed).
    QFile::remove(first.socketPath());
    SingleInstance second(QStringLiteral("/data/a"), runtime.path());
    EXPECT_EQ(second.claim(std::chrono::milliseconds(300)), SingleInstance::Role::Failed);
}

} // namespace
