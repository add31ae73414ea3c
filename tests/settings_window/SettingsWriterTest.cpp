#include "app/AppState.h"
#include "app/Startup.h"
#include "platform/Gbk.h"
#include "settings/IniFile.h"
#include "settings/PlayerPreferences.h"
#include "settings/PrivacyPreferences.h"
#include "settings/SettingsWriter.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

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
