/*
 * These tests check how a box claims its data folder through a lock file and a local socket in a
 * runtime folder. claim() reports one of four roles: First, Forwarded, Failed or Unavailable. A
 * second claim for the same data folder knocks on the first box's socket, which makes the first
 * emit activationRequested. A box that holds the lock but does not answer makes the claim fail,
 * while a lock file that no box holds is taken over. The runtime folder comes from the constructor
 * or from XDG_RUNTIME_DIR; when neither is usable, a private folder under TMPDIR is made and
 * checked before use.
 */
#include "platform/SingleInstance.h"

#include "support/NamedCase.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

constexpr uid_t kOtherUser = 65534; // nobody

class SingleInstanceTest : public ::testing::Test {
protected:
    // Each test gets a fresh runtime folder, so locks and sockets from one test never meet
    // another.
    TempFolder runtime;
};

TEST_F(SingleInstanceTest, ASecondStartForTheSameFolderBringsTheFirstForward) {
    SingleInstance first(QStringLiteral("/data/a"), runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    int knocks = 0;
    // Counts knocks so the test can check that a single forwarded start raises activationRequested
    // exactly once.
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++knocks; });

    // The second start is another process; here another thread, while this one answers.
    auto second = std::async(std::launch::async, [&] {
        // The trailing slash is deliberate: "/data/a/" must count as the same folder as "/data/a",
        // or this claim would come back First instead of Forwarded.
        return SingleInstance(QStringLiteral("/data/a/"), runtime.path()).claim(milliseconds(5000));
    });
    // The first box can only answer while this thread runs its events, so the future is polled
    // between event rounds, for at most 10000 ms, rather than blocked on with get().
    runEventsUntil([&] { return second.wait_for(milliseconds(0)) == std::future_status::ready; }, 10000);
    EXPECT_EQ(second.get(), SingleInstance::Role::Forwarded);
    EXPECT_EQ(knocks, 1);

    // The first box is still alive and holds its lock here, so this shows that locks are kept per
    // data folder.
    SingleInstance other(QStringLiteral("/data/b"), runtime.path());
    EXPECT_EQ(other.claim(), SingleInstance::Role::First) << "another data folder is another box";
}

TEST_F(SingleInstanceTest, TheFolderIsFreeAgainOnceTheFirstHasEndedAndItsFilesAreGone) {
    {
        SingleInstance first(QStringLiteral("/data/a"), runtime.path());
        ASSERT_EQ(first.claim(), SingleInstance::Role::First);
        EXPECT_TRUE(QFileInfo::exists(first.lockPath()));
        EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
    }
    // Once the first box is destroyed, both its lock file and its socket must be gone; a leftover
    // socket alone would keep the folder from being empty.
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
    SingleInstance next(QStringLiteral("/data/a"), runtime.path());
    EXPECT_EQ(next.claim(), SingleInstance::Role::First);
}

// A box that holds the lock but does not answer: it hangs (stopped, or busy without end; here its
// event loop simply does not run while the second start waits) or its socket file was removed.
struct SilentCase {
    const char* name;
    bool removeSocket;
};
TEMBRISK_NAMED_CASE(SilentCase)

class SilentBox : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentBox, FailsWithinTheWaitNamingTheLock) {
    TempFolder runtime;
    SingleInstance first(QStringLiteral("/data/a"), runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    if (GetParam().removeSocket) {
        // The lock is still held but nothing can be reached to knock on, which is the second way a
        // box can be silent.
        QFile::remove(first.socketPath());
    }
    SingleInstance second(QStringLiteral("/data/a"), runtime.path());
    // Both boxes live on this thread, so the first cannot answer while claim() waits; the 300 ms
    // bound must end in Failed rather than hang.
    EXPECT_EQ(second.claim(milliseconds(300)), SingleInstance::Role::Failed);
    EXPECT_TRUE(second.errorString().contains(second.lockPath())) << second.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentBox,
                         ::testing::Values(SilentCase{"hung", false}, SilentCase{"socket_removed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lock files that no running box holds, whatever they hold or whoever made them.
struct StaleCase {
    const char* name;
    // Returns false when the running user cannot make such a file, for example chown to another
    // user without privileges; the test is then skipped rather than failed.
    std::function<bool(const QString& lock)> plant; // false: cannot be made by this user
};
TEMBRISK_NAMED_CASE(StaleCase)

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class StaleLock : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleLock, IsTakenOver) {
    TempFolder runtime;
    SingleInstance probe(QStringLiteral("/data/a"), runtime.path());
    // The probe only supplies the lock path; it never claims, so the planted file is the only
    // thing in the runtime folder.
    if (!GetParam().plant(probe.lockPath())) {
        GTEST_SKIP() << "this user cannot make that lock file";
    }
    SingleInstance box(QStringLiteral("/data/a"), runtime.path());
    // The error string is printed only to explain a failure; a stale lock of any kind must yield
    // First.
    EXPECT_EQ(box.claim(milliseconds(300)), SingleInstance::Role::First) << box.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleLock,
    ::testing::Values(
        StaleCase{"empty", [](const QString& f) { return writeFile(f, {}); }},
        StaleCase{"garbage", [](const QString& f) { return writeFile(f, "\x01\xff no pid\n\n"); }},
        StaleCase{"unreadable",
                  [](const QString& f) {
                      // Mode 0 leaves the file unreadable to its owner, so the box cannot read
                      // whatever the lock holds.
                      return writeFile(f, "1\n") && ::chmod(QFile::encodeName(f).constData(), 0) == 0;
                  }},
        StaleCase{"another_users",
                  [](const QString& f) {
                      // Usually only root may chown, so for most users this case is skipped.
                      return writeFile(f, "1\n") &&
                             ::chown(QFile::encodeName(f).constData(), kOtherUser, kOtherUser) == 0;
                  }},
        StaleCase{"link_elsewhere",
                  [](const QString& f) { return QFile::link(QStringLiteral("/dev/null"), f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without XDG_RUNTIME_DIR the lock lives in a folder of the box's own in the shared temporary folder.
class DefaultRuntimeFolder : public ::testing::Test {
protected:
    // Unsets XDG_RUNTIME_DIR and points TMPDIR at a temporary folder, so the fallback private
    // folder is made where the test can inspect it and clean it up.
    void SetUp() override {
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTemp_ = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    }
    // Puts both saved values back so later tests see the runner's environment.
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        qputenv("TMPDIR", savedTemp_);
    }
    // The folder name depends on the user id, so two users sharing one temporary folder get
    // different folders.
    QString privateFolder() const { return temp.File(QStringLiteral("tembrisk-%1").arg(uint(::getuid()))); }

    TempFolder temp;

private:
    QByteArray savedRuntime_;
    QByteArray savedTemp_;
};

TEST_F(DefaultRuntimeFolder, IsMadePrivateAndUsed) {
    // After chmod 0755 others may enter this folder, so the box must pass it over and use the
    // private folder under TMPDIR.
    TempFolder open; // a runtime folder others may enter is not used either
    ::chmod(QFile::encodeName(open.path()).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    // Without a runtime folder argument, the box picks its folder from the environment set up in
    // SetUp.
    SingleInstance box(QStringLiteral("/data/a"));
    ASSERT_EQ(box.claim(), SingleInstance::Role::First) << box.errorString().toStdString();
    EXPECT_EQ(box.runtimeFolder(), privateFolder());
    EXPECT_EQ(QFileInfo(box.lockPath()).absolutePath(), privateFolder());
    struct stat info {};
    // lstat, not stat, so that a symlink in that place would not pass as a directory.
    ASSERT_EQ(::lstat(QFile::encodeName(privateFolder()).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the permission bits are compared: 0700 means the owner alone may read, write and enter.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

struct PlantedCase {
    const char* name;
    std::function<bool(const QString& folder)> plant;
};
TEMBRISK_NAMED_CASE(PlantedCase)

class PlantedFolder : public DefaultRuntimeFolder, public ::testing::WithParamInterface<PlantedCase> {};

// Each case plants something in the private folder's place before the box runs; the box must
// refuse it, not use it.
TEST_P(PlantedFolder, IsRefusedByName) {
    if (!GetParam().plant(privateFolder())) {
        GTEST_SKIP() << "this user cannot make that folder";
    }
    SingleInstance box(QStringLiteral("/data/a"));
    // Unavailable, not Failed: the folder itself cannot be used, which is a different case from a
    // box that is found but silent.
    EXPECT_EQ(box.claim(milliseconds(300)), SingleInstance::Role::Unavailable);
    EXPECT_TRUE(box.errorString().contains(privateFolder())) << box.errorString().toStdString();
    // The message must name the refused folder and must not speak of an answer, since no other box
    // is involved.
    EXPECT_FALSE(box.errorString().contains(QStringLiteral("answer"))) << box.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedFolder,
    ::testing::Values(PlantedCase{"open_to_all",
                                  [](const QString& f) {
                                      // chmod follows mkdir because mkdir's mode is reduced by the
                                      // umask, so 0777 would not otherwise be sure to stick.
                                      return ::mkdir(QFile::encodeName(f).constData(), 0777) == 0 &&
                                             ::chmod(QFile::encodeName(f).constData(), 0777) == 0;
                                  }},
                      PlantedCase{"another_users",
                                  [](const QString& f) {
                                      return ::mkdir(QFile::encodeName(f).constData(), 0700) == 0 &&
                                             ::chown(QFile::encodeName(f).constData(), kOtherUser,
                                                     kOtherUser) == 0;
                                  }},
                      PlantedCase{"link", [](const QString& f) { return QFile::link(QDir::tempPath(), f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, AnUnwritableRuntimeFolderSaysSoByName) {
    // Root can write into a 0500 folder, so the case cannot be shown under root.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder; run this test as a normal user";
    }
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0500);
    SingleInstance box(QStringLiteral("/data/a"), runtime.path());
    EXPECT_EQ(box.claim(milliseconds(300)), SingleInstance::Role::Unavailable);
    EXPECT_TRUE(box.errorString().contains(runtime.path())) << box.errorString().toStdString();
    EXPECT_FALSE(box.errorString().contains(QStringLiteral("answer"))) << box.errorString().toStdString();
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
}

} // namespace
