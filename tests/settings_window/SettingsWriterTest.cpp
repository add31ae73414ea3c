#include "app/AppState.h"
#include "app/Startup.h"
#include "platform/Gbk.h"
#include "settings/IniFile.h"
#include "settings/PlayerPreferences.h"
#include "settings/PrivacyPreferences.h"
#include "settings/SettingsWriter.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray gbk(const QString& s) {
    return Gbk::fromUnicode(s);
}

// The settings as start-up reads them: the shipped file, and the player's own over it when given.
IniFile configOf(const TempFolder& dir, const QString& user) {
    IniFile config;
    config.specifyIni(dir.File(QStringLiteral("Config.Dat")));
    config.specifyOverride(user.isEmpty() ? QString() : dir.File(user));
    return config;
}

QString skinAsStarted(IniFile& config) {
    AppState state;
    state.configFile = config;
    return Startup::readTextSetting(state, QStringLiteral("SkinName"));
}

TEST(SettingsWriterTest, ChoicesAreWrittenToThePlayersFileAndReadBack) {
    struct Case {
        const char* name;
        QString userFile; // empty: a portable box with one Config.Dat
        QString skin;
    };
    const QByteArray shipped =
        gbk(QStringLiteral("[Main]\r\nSkinName=牌桌绿\r\nIconState=0\r\n[Privacy]\r\nStatistics=1\r\n"));
    const Case cases[] = {
        {"portable", QString(), QStringLiteral("星夜蓝")},
        {"per_user_file_missing", QStringLiteral("user/tembrisk/Config.Dat"), QStringLiteral("星夜蓝")},
        {"per_user_builtin", QStringLiteral("user/tembrisk/Config.Dat"), QStringLiteral("默认")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.write(QStringLiteral("Config.Dat"), shipped);
        IniFile config = configOf(dir, c.userFile);
        const SettingsWriter writer(config);
        EXPECT_EQ(writer.file(),
                  c.userFile.isEmpty() ? dir.File(QStringLiteral("Config.Dat")) : dir.File(c.userFile));

        PlayerPreferences player;
        player.volume = 40;
        player.quality = PlayerPreferences::Quality::Low;
        EXPECT_TRUE(writer.writeSkinName(c.skin).ok());
        EXPECT_TRUE(writer.writePrivacy(PrivacyPreferences{false}).ok());
        EXPECT_TRUE(writer.writePlayer(player).ok());

        EXPECT_EQ(skinAsStarted(config), c.skin);
        EXPECT_FALSE(PrivacyPreferences::read(config).sendStatistics);
        EXPECT_EQ(PlayerPreferences::read(config), player);
        // The file keeps GBK, as every reader of it expects, and the keys their sections.
        const QByteArray written = dir.read(c.userFile.isEmpty() ? QStringLiteral("Config.Dat") : c.userFile);
        EXPECT_TRUE(written.contains(gbk(QStringLiteral("SkinName=") + c.skin)));
        EXPECT_TRUE(written.contains("[Privacy]\r\nStatistics=0"));
        if (!c.userFile.isEmpty()) {
            EXPECT_EQ(dir.read(QStringLiteral("Config.Dat")), shipped) << "the shipped file is never written";
        } else {
            EXPECT_TRUE(written.contains("IconState=0")) << "other keys stay";
        }
    }
}

TEST(SettingsWriterTest, AnOperatorPresetsStatisticsInTheShippedFile) {
    struct Case {
        QByteArray shipped;
        bool send;
    };
    const Case cases[] = {
        {"", true},
        {"[Privacy]\r\nStatistics=0\r\n", false},
        {"[privacy]\r\nstatistics = 1\r\n", true},
        {"[Privacy]\r\nStatistics=off\r\n", true}, // not a number: the default stands
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write(QStringLiteral("Config.Dat"), c.shipped);
        IniFile config = configOf(dir, QString());
        EXPECT_EQ(PrivacyPreferences::read(config).sendStatistics, c.send) << c.shipped.constData();
    }
}

// Runs `body` where the settings file cannot be written: as root (who writes any file) in a child
// process that has become "nobody"; otherwise here, with the file's write permission taken away.
// Returns the child's or the body's answer.
bool asReadOnlyUser(const QString& file, const std::function<bool()>& body) {
    if (::geteuid() != 0) {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return body();
    }
    // The folder must be reachable for "nobody"; the file stays root's, mode 0644.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray folder = QFile::encodeName(file.left(file.lastIndexOf(QLatin1Char('/'))));
    ::chmod(folder.constData(), 0755);
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SettingsWriterTest, AReadOnlySettingsFileSaysSoAndKeepsTheOldValue) {
    TempFolder dir;
    const QByteArray before = gbk(QStringLiteral("[Main]\r\nSkinName=牌桌绿\r\n"));
    const QString file = dir.write(QStringLiteral("Config.Dat"), before);
    const bool saidSo = asReadOnlyUser(file, [&] {
        IniFile config = configOf(dir, QString());
        const SettingsWriter::Result skin = SettingsWriter(config).writeSkinName(QStringLiteral("星夜蓝"));
        const SettingsWriter::Result player = SettingsWriter(config).writePlayer(PlayerPreferences{});
        return skin.status == SettingsWriter::Status::ReadOnly && skin.message.contains(file) &&
               skin.message.contains(QStringLiteral("只读")) &&
               player.status == SettingsWriter::Status::ReadOnly;
    });
    EXPECT_TRUE(saidSo);
    EXPECT_EQ(dir.read(QStringLiteral("Config.Dat")), before);
}

} // namespace

namespace {

// Runs `body` in a child process that is "nobody" (root writes any file whatever its mode); its
// answer, or nullopt when the child could not become nobody.
std::optional<bool> asNobody(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}

const QByteArray kBefore = Gbk::fromUnicode(QStringLiteral("[Main]\r\nSkinName=牌桌绿\r\nIconState=0\r\n"));

} // namespace

// A settings file that cannot be replaced keeps its old contents whole, and the player is told:
// a folder that refuses new files, a folder standing where the file should be.
TEST(SettingsWriterTest, AFileThatCannotBeReplacedStaysWhole) {
    {
        SCOPED_TRACE("a folder in place of the file");
        TempFolder dir;
        dir.write(QStringLiteral("Config.Dat/inside"), "kept");
        IniFile config = configOf(dir, QString());
        const SettingsWriter::Result result = SettingsWriter(config).writeSkinName(QStringLiteral("星夜蓝"));
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_EQ(dir.read(QStringLiteral("Config.Dat/inside")), "kept");
    }
    {
        SCOPED_TRACE("read-only folder");
        TempFolder dir;
        const QString file = dir.write(QStringLiteral("box/Config.Dat"), kBefore);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(file).constData(), 0666); // the file itself may be written
        ::chmod(QFile::encodeName(dir.File(QStringLiteral("box"))).constData(), 0555);
        const auto refused = [&] {
            IniFile config = configOf(dir, QString());
            config.specifyIni(file);
            return !SettingsWriter(config).writeSkinName(QStringLiteral("星夜蓝")).ok();
        };
        // Root writes into any folder whatever its mode: as root the write is tried as "nobody".
        const std::optional<bool> told =
            ::geteuid() == 0 ? asNobody(refused) : std::optional<bool>(refused());
        ::chmod(QFile::encodeName(dir.File(QStringLiteral("box"))).constData(), 0755);
        ASSERT_TRUE(told.has_value()) << "cannot become nobody";
        EXPECT_TRUE(*told);
        EXPECT_EQ(dir.read(QStringLiteral("box/Config.Dat")), kBefore);
        EXPECT_EQ(QDir(dir.File(QStringLiteral("box"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Config.Dat")})
            << "no stray temporary file";
    }
}

// A full disk fails the write and keeps the old file whole. A small tmpfs of our own is the full
// disk: it needs root (mount), and the test is skipped where mounting is not allowed.
TEST(SettingsWriterTest, AFullDiskKeepsTheOldFileWhole) {
    TempFolder dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tembrisk-test", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    const QString file = dir.write(QStringLiteral("Config.Dat"), kBefore);
    {
        QFile filler(dir.File(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    IniFile config = configOf(dir, QString());
    const SettingsWriter::Result result =
        SettingsWriter(config).writeSkinName(QString(20000, QChar(u'蓝'))); // 40000 bytes of GBK
    const QByteArray after = dir.read(QStringLiteral("Config.Dat"));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ::umount2(mountPoint.constData(), MNT_DETACH);
    EXPECT_EQ(result.status, SettingsWriter::Status::Failed);
    EXPECT_EQ(after, kBefore);
    EXPECT_EQ(left, (QStringList{QStringLiteral("Config.Dat"), QStringLiteral("filler")}));
    Q_UNUSED(file);
}

// Killed at any moment while it writes, the box leaves the old file or the new one, never a part.
TEST(SettingsWriterTest, AKillDuringTheWriteLeavesOneWholeFile) {
    TempFolder dir;
    const QByteArray padding(200000, 'p'); // a long file, so a write takes a while
    const QByteArray before = kBefore + "[Pad]\r\nText=" + padding + "\r\n";
    const QString file = dir.write(QStringLiteral("Config.Dat"), before);
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            IniFile config = configOf(dir, QString());
            for (int i = 0;; ++i) {
                SettingsWriter(config).writeSkinName(i % 2 ? QStringLiteral("星夜蓝")
                                                           : QStringLiteral("牌桌绿"));
            }
        }
        ::usleep(useconds_t(20000 + round * 17000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const QByteArray after = dir.read(QStringLiteral("Config.Dat"));
        SCOPED_TRACE(round);
        EXPECT_TRUE(after == before ||
                    after == QByteArray(before).replace(Gbk::fromUnicode(QStringLiteral("牌桌绿")),
                                                        Gbk::fromUnicode(QStringLiteral("星夜蓝"))))
            << after.size() << " bytes";
    }
    Q_UNUSED(file);
}
