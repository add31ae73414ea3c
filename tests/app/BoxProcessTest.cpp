// The real box as a process: how it ends when told to, and what a second start does while the first
// one hangs.
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kBox = QStringLiteral(TEMBRISK_BOX_DIR);

class BoxProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(kBox + QStringLiteral("/tembrisk")) ||
            !QFileInfo::exists(kBox + QStringLiteral("/Resources/Vellorin.ocx"))) {
            GTEST_SKIP() << "build/box is not complete";
        }
        // A copy of its own: the data folder (the program folder, which is writable) is the test's.
        for (const char* name : {"tembrisk", "Config.Dat", "Resources", "Skin"}) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                        {QStringLiteral("-a"), kBox + QLatin1Char('/') + QLatin1String(name),
                                         program.path()}),
                      0);
        }
        // Offline at once: nothing listens on this loopback port.
        QFile settings(program.File(QStringLiteral("Config.Dat")));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("\r\n[Network]\r\nDiscoveryUrl=http://127.0.0.1:9/\r\n");
    }

    void start(QProcess& box, const QList<QPair<QString, QString>>& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [name, value] : extra) {
            env.insert(name, value);
        }
        box.setProcessEnvironment(env);
        box.start(program.File(QStringLiteral("tembrisk")), {});
        ASSERT_TRUE(box.waitForStarted(10000));
    }

    QStringList runtimeFiles() const {
        return QDir(runtime.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The box listens once its window is up.
    bool waitUntilListening() {
        return runEventsUntil([this] { return runtimeFiles().filter(QStringLiteral(".socket")).size() == 1; },
                              60000);
    }

    TempFolder program;
    TempFolder runtime;
};

TEST_F(BoxProcess, SigtermEndsItCleanlyWithoutLockOrSocket) {
    QProcess box;
    start(box);
    ASSERT_TRUE(waitUntilListening()) << box.readAllStandardError().toStdString();
    EXPECT_EQ(runtimeFiles().size(), 2) << runtimeFiles().join(QLatin1Char(' ')).toStdString();

    box.terminate(); // SIGTERM
    ASSERT_TRUE(box.waitForFinished(30000));
    EXPECT_EQ(box.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(box.exitCode(), 0);
    EXPECT_EQ(runtimeFiles(), QStringList());
}

// Qt loads every image plug-in it has (and their libraries: TIFF, WebP, SVG, MNG...) the first time
// a picture is read without a format it must keep to; the home view needs JPEG alone.
TEST_F(BoxProcess, ItsHomeViewLoadsNoImagePluginButJpeg) {
    QProcess box;
    start(box);
    // Discovery fails at once, and the offline page is written after the home view has shown.
    const QString offlinePage = program.File(QStringLiteral("Resources/weberror/error.html"));
    ASSERT_TRUE(runEventsUntil([&] { return QFileInfo::exists(offlinePage); }, 60000))
        << box.readAllStandardError().toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(box.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    QStringList plugins;
    const QRegularExpression plugin(QStringLiteral("/imageformats/(\\S+)$"));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch m = plugin.match(QString::fromLocal8Bit(line));
        if (m.hasMatch() && !plugins.contains(m.captured(1))) {
            plugins << m.captured(1);
        }
    }
    box.terminate();
    box.waitForFinished(30000);
    EXPECT_EQ(plugins, QStringList{QStringLiteral("libqjpeg.so")});
}

TEST_F(BoxProcess, ASecondStartWhileTheFirstHangsEndsWithOneNamingTheLock) {
    QProcess first;
    start(first);
    ASSERT_TRUE(waitUntilListening()) << first.readAllStandardError().toStdString();
    ::kill(pid_t(first.processId()), SIGSTOP);

    QProcess second;
    start(second);
    const bool ended = second.waitForFinished(60000);
    ::kill(pid_t(first.processId()), SIGCONT);
    first.terminate();
    first.waitForFinished(30000);

    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(said.contains(runtime.path() + QStringLiteral("/tembrisk-"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(".lock"))) << said.toStdString();
}

// A scale nobody can use is ignored with one line, and the box comes up as it does without it.
TEST_F(BoxProcess, AnUnusableScaleIsIgnoredWithOneLine) {
    QProcess box;
    start(box, {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1e9")},
                {QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("0")}});
    ASSERT_TRUE(waitUntilListening()) << box.readAllStandardError().toStdString();
    box.terminate();
    ASSERT_TRUE(box.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(box.readAllStandardError());
    EXPECT_EQ(err.count(QStringLiteral("QT_SCALE_FACTOR=1e9 is ignored")), 1) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("QT_SCREEN_SCALE_FACTORS=0 is ignored")), 1) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("the screen is too small"))) << "no restart for a scale ignored";
}

} // namespace
