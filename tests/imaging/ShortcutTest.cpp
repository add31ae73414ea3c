#include "imaging/mIcon.h"

#include "imaging/IconFixtures.h"
#include "support/TempFolder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace IconFixtures;

namespace {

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
        exe = folder.Write("Games/Cards.exe", BuildPe({{Dib32(Disc())}}).bytes);
        icons = folder.Write("Games/icons.dll", BuildPe({{Dib32(Disc())}, {Dib32(Disc())}}).bytes);
    }
    TempFolder folder;
    QString exe;
    QString icons;
};

TEST_F(Shortcuts, TargetIconFileAndIndexComeFromTheShortcut) {
    folder.Write("Desk/Cards.lnk", BuildLnk(exe, icons, 1));
    ShortcutInfo info;
    mIcon::ResolveShortcut(folder.Path() + "/Desk/", "Cards.lnk", info);
    EXPECT_EQ(info.TargetPath, exe);
    EXPECT_EQ(info.IconFile, icons);
    EXPECT_EQ(info.IconIndex, 1);
    SizedImage img;
    mIcon::ShortcutIcon(info, img);
    ASSERT_TRUE(img.HasPicture());
    EXPECT_EQ(img.Width, 48);
    EXPECT_EQ(qAlpha(img.Image.pixel(0, 0)), 0);
    EXPECT_EQ(img.Image.pixel(20, 20), qRgba(0, 128, 0, 255));
}

TEST_F(Shortcuts, WithoutAnIconLocationTheTargetGivesTheIcon) {
    folder.Write("Desk/Cards.lnk", BuildLnk(exe, QString(), 0));
    ShortcutInfo info;
    // The shell hides ".lnk"; backslashes and another letter case name the same folder.
    mIcon::ResolveShortcut(folder.Path() + R"(\desk\)", "cards", info);
    EXPECT_EQ(info.TargetPath, exe);
    EXPECT_EQ(info.IconFile, exe);
    EXPECT_EQ(info.IconIndex, 0);
    SizedImage img;
    mIcon::ShortcutIcon(info, img);
    EXPECT_TRUE(img.HasPicture());
}

TEST_F(Shortcuts, MissingFolderOrItemLeavesTheRecordEmpty) {
    folder.Write("Desk/Cards.lnk", BuildLnk(exe, icons, 1));
    for (const auto& [where, item] :
         {std::pair(folder.Path() + "/Nowhere/", QString("Cards.lnk")),
          std::pair(folder.Path() + "/Desk/", QString("Other.lnk")),
          std::pair(QString(), QString("Cards.lnk")), std::pair(folder.Path() + "/Desk/", QString())}) {
        ShortcutInfo info;
        mIcon::ResolveShortcut(where, item, info);
        EXPECT_TRUE(info.TargetPath.isEmpty()) << where.toStdString() << item.toStdString();
        EXPECT_TRUE(info.IconFile.isEmpty());
        EXPECT_EQ(info.IconIndex, 0);
        SizedImage img;
        mIcon::ShortcutIcon(info, img);
        EXPECT_FALSE(img.HasPicture());
    }
}

TEST_F(Shortcuts, DamagedShortcutsNeverCrashAndNeverInventATarget) {
    const QByteArray good = BuildLnk(exe, icons, 1);
    const QString path = folder.File("Desk/Bad.lnk");
    auto resolve = [&](const QByteArray& bytes) {
        folder.Write("Desk/Bad.lnk", bytes);
        ShortcutInfo info;
        mIcon::ResolveShortcut(folder.Path() + "/Desk", "Bad.lnk", info);
        return info;
    };
    for (qsizetype length = 0; length < good.size(); ++length) {
        const ShortcutInfo info = resolve(good.left(length));
        EXPECT_TRUE(info.TargetPath.isEmpty() || info.TargetPath == exe) << length;
    }
    QRandomGenerator random(4242);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[int(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
        }
        resolve(bytes);
    }
    // Not a shortcut at all, and one far larger than any shortcut.
    EXPECT_TRUE(resolve("plain text, not a shortcut").TargetPath.isEmpty());
    EXPECT_TRUE(resolve(good + QByteArray(mIcon::kMaxShortcutFileSize, '\0')).TargetPath.isEmpty());
    (void)path;
}

} // namespace
