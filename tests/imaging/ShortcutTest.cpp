/*
 * Checks that FileIcons::resolveShortcut reads a shortcut's target, icon file and icon index into
 * a ShortcutInfo, and that FileIcons::shortcutIcon turns that record into a picture. Each test
 * gets a fresh temporary folder holding an executable with one icon and a library with two, both
 * built by BuildPe from the same picture, and writes a shortcut built by BuildLnk beside them.
 * Resolution always runs first, because shortcutIcon takes only the resolved record. Missing,
 * truncated, damaged and oversized shortcuts must leave the record empty or pointing at the real
 * target, and must not make the process reserve the memory a size field claims.
 */
#include "imaging/FileIcons.h"

#include "imaging/IconFixtures.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace IconFixtures;

namespace {

// A 48 x 48 picture that is transparent except for an opaque green square covering x and y from 8
// to 39. The tests probe (0, 0) for the clear border and (20, 20) for the green.
QImage Disc() {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 8; y < 40; ++y) {
        for (int x = 8; x < 40; ++x) {
            image.setPixel(x, y, qRgba(0, 128, 0, 255));
        }
    }
    return image;
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        // The executable has one icon, so index 0 is its only icon. The library has two, so the
        // shortcut's index 1 names an icon that really exists.
        exe = folder.write("Games/Cards.exe", BuildPe({{Dib32(Disc())}}).bytes);
        icons = folder.write("Games/icons.dll", BuildPe({{Dib32(Disc())}, {Dib32(Disc())}}).bytes);
    }
    TempFolder folder;
    QString exe;
    QString icons;
};

TEST_F(Shortcuts, TargetIconFileAndIndexComeFromTheShortcut) {
    folder.write("Desk/Cards.lnk", BuildLnk(exe, icons, 1));
    ShortcutInfo info;
    // The folder and the item name are passed separately, and the result comes back through the
    // out parameter.
    FileIcons::resolveShortcut(folder.path() + "/Desk/", "Cards.lnk", info);
    EXPECT_EQ(info.targetPath, exe);
    EXPECT_EQ(info.iconFile, icons);
    EXPECT_EQ(info.iconIndex, 1);
    SizedImage img;
    // The green at (20, 20) and the transparent corner show that the library's second icon was
    // decoded, alpha included.
    FileIcons::shortcutIcon(info, img);
    ASSERT_TRUE(img.hasPicture());
    EXPECT_EQ(img.width, 48);
    EXPECT_EQ(qAlpha(img.image.pixel(0, 0)), 0);
    EXPECT_EQ(img.image.pixel(20, 20), qRgba(0, 128, 0, 255));
}

TEST_F(Shortcuts, WithoutAnIconLocationTheTargetGivesTheIcon) {
    folder.write("Desk/Cards.lnk", BuildLnk(exe, QString(), 0));
    ShortcutInfo info;
    // The shell hides ".lnk"; backslashes and another letter case name the same folder.
    FileIcons::resolveShortcut(folder.path() + R"(\desk\)", "cards", info);
    EXPECT_EQ(info.targetPath, exe);
    // With no icon location, the icon file falls back to the target itself at index 0.
    EXPECT_EQ(info.iconFile, exe);
    EXPECT_EQ(info.iconIndex, 0);
    SizedImage img;
    FileIcons::shortcutIcon(info, img);
    EXPECT_TRUE(img.hasPicture());
}

TEST_F(Shortcuts, MissingFolderOrItemLeavesTheRecordEmpty) {
    folder.write("Desk/Cards.lnk", BuildLnk(exe, icons, 1));
    // Four failing lookups: a folder that does not exist, an item that is not in the folder, an
    // empty folder string and an empty item name.
    for (const auto& [where, item] :
         {std::pair(folder.path() + "/Nowhere/", QString("Cards.lnk")),
          std::pair(folder.path() + "/Desk/", QString("Other.lnk")),
          std::pair(QString(), QString("Cards.lnk")), std::pair(folder.path() + "/Desk/", QString())}) {
        ShortcutInfo info;
        FileIcons::resolveShortcut(where, item, info);
        EXPECT_TRUE(info.targetPath.isEmpty()) << where.toStdString() << item.toStdString();
        EXPECT_TRUE(info.iconFile.isEmpty());
        // A failed lookup leaves the index at 0, so the index alone does not tell a failure apart
        // from icon 0.
        EXPECT_EQ(info.iconIndex, 0);
        SizedImage img;
        FileIcons::shortcutIcon(info, img);
        EXPECT_FALSE(img.hasPicture());
    }
}

TEST_F(Shortcuts, DamagedShortcutsNeverCrashAndNeverInventATarget) {
    const QByteArray good = BuildLnk(exe, icons, 1);
    const QString path = folder.File("Desk/Bad.lnk");
    // Each call overwrites Bad.lnk and resolves it into a new ShortcutInfo, so no probe sees an
    // earlier probe's result.
    auto resolve = [&](const QByteArray& bytes) {
        folder.write("Desk/Bad.lnk", bytes);
        ShortcutInfo info;
        // Unlike the first test, the folder has no trailing slash here, so both spellings must
        // resolve.
        FileIcons::resolveShortcut(folder.path() + "/Desk", "Bad.lnk", info);
        return info;
    };
    // Every prefix of a valid shortcut, from 0 bytes up to one byte short of the whole file. A
    // cut-off file may still yield the real target, but never any other path.
    for (qsizetype length = 0; length < good.size(); ++length) {
        const ShortcutInfo info = resolve(good.left(length));
        EXPECT_TRUE(info.targetPath.isEmpty() || info.targetPath == exe) << length;
    }
    // The fixed seed makes the 500 mutated files the same on every run. Each changes 4 random
    // bytes and only has to resolve without crashing.
    QRandomGenerator random(4242);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[int(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
        }
        resolve(bytes);
    }
    // Not a shortcut at all, and one far larger than any shortcut.
    EXPECT_TRUE(resolve("plain text, not a shortcut").targetPath.isEmpty());
    // Appending kMaxShortcutFileSize zero bytes makes the file larger than that limit, so it is
    // refused even though it begins with a valid shortcut.
    EXPECT_TRUE(resolve(good + QByteArray(FileIcons::kMaxShortcutFileSize, '\0')).targetPath.isEmpty());
    (void)path;
}

// The most address space the process has ever held, in MiB.
qint64 PeakMiB() {
    // Reads VmPeak from the Linux proc status file and returns -1 when that file cannot be opened
    // or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:")) {
            // The value after the 7-character "VmPeak:" is in kB. For example, "  204800 kB" gives
            // 204800 / 1024 = 200 MiB.
            return line.mid(7).trimmed().split(' ').first().toLongLong() / 1024;
        }
    }
    return -1;
}

TEST_F(Shortcuts, ALinkInformationSizeBeyondTheFileIsNotSetAside) {
    QByteArray bytes = BuildLnk(exe, icons, 1);
    // The link information follows the 76-byte header and begins with its size: here 3 GiB.
    bytes.replace(76, 4, QByteArray::fromHex("000000c0"));
    folder.write("Desk/Huge.lnk", bytes);
    const qint64 before = PeakMiB();
    ShortcutInfo info;
    FileIcons::resolveShortcut(folder.path() + "/Desk", "Huge.lnk", info);
    // Growth under 256 MiB shows the claimed size was never set aside. When /proc cannot be read,
    // both readings are -1 and the difference is 0.
    EXPECT_LT(PeakMiB() - before, 256);
    EXPECT_TRUE(info.targetPath.isEmpty());
}

} // namespace
