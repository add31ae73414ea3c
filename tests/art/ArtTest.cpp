// The pictures the program loads by name exist in the program folder with the size the program
// draws them at, and every skin shipped reads back as a complete, consistent description.
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// Box joins a path relative to the program folder onto the directory built in as TEMBRISK_BOX_DIR,
// putting a slash between them, so "Skin" becomes that folder plus "/Skin". Every file this test
// reads from the program folder is found through it.
QString Box(const QString& relative) {
    return QStringLiteral(TEMBRISK_BOX_DIR "/") + relative;
}

// One shipped picture. The name becomes the test case's name, and the path is case-sensitive
// wherever the file system is, so "tab/Hot.png" must keep its capital letter. Width and height
// must match exactly, in pixels.
struct PictureCase {
    const char* name;
    const char* path; // under the program folder
    int width;
    int height;
    bool alpha; // drawn over other pictures, so its format must carry transparency
};
TEMBRISK_NAMED_CASE(PictureCase)

class ShippedPictureTest : public ::testing::TestWithParam<PictureCase> {};

// QImageReader is used rather than QImage so that a failed read can print errorString().
// ASSERT_FALSE ends the case on a null image, so a missing file gives one failure and not two
// further size failures. Transparency is only required when alpha is true; a case with false may
// still have an alpha channel.
TEST_P(ShippedPictureTest, ExistsAtTheSizeTheProgramDrawsIt) {
    const PictureCase& c = GetParam();
    QImageReader reader(Box(QString::fromUtf8(c.path)));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << c.path << ": " << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), c.width) << c.path;
    EXPECT_EQ(image.height(), c.height) << c.path;
    if (c.alpha) {
        EXPECT_TRUE(image.hasAlphaChannel()) << c.path;
    }
}

// Each entry becomes a case named Program/ShippedPictureTest.<name>, taken from the lambda at the
// end. Names must therefore be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Program, ShippedPictureTest,
    ::testing::Values(
        // Tile skin pictures, drawn at their declared sizes.
        PictureCase{"item_focus", "Resources/Item/item_focus.png", 92, 92, true},
        PictureCase{"item_down", "Resources/Item/item_down.png", 92, 92, true},
        PictureCase{"item_over", "Resources/Item/item_over.png", 92, 92, true},
        PictureCase{"item_back", "Resources/Item/item_back.png", 48, 48, true},
        PictureCase{"item", "Resources/Item/item.png", 48, 48, true},
        PictureCase{"folder_o", "Resources/Item/folder_o.png", 86, 88, false},
        // Button tiles and the detail panel are stretched over 85 × 40 and 310 × 220.
        PictureCase{"moer1", "Resources/Item/moer1.png", 85, 40, true},
        PictureCase{"moer", "Resources/Item/moer.png", 85, 40, true},
        PictureCase{"tsr", "Resources/Item/tsr.png", 310, 220, true},
        PictureCase{"ext_swf", "Resources/Item/ext/swf.png", 86, 88, false},
        PictureCase{"ext_html", "Resources/Item/ext/html.png", 86, 88, false},
        PictureCase{"ext_htm", "Resources/Item/ext/htm.png", 86, 88, false},
        PictureCase{"ext_exe", "Resources/Item/ext/exe.png", 86, 88, false},
        PictureCase{"ext_generic", "Resources/Item/ext/file.png", 86, 88, false},
        // Logo box and navigation buttons.
        PictureCase{"logo", "Resources/log.png", 200, 80, true},
        PictureCase{"tab_home", "Resources/tab/home.png", 48, 48, true},
        PictureCase{"tab_hot", "Resources/tab/Hot.png", 48, 48, true},
        PictureCase{"tab_new", "Resources/tab/new.png", 48, 48, true},
        PictureCase{"tab_list", "Resources/tab/list.png", 48, 48, true},
        PictureCase{"bubble", "Resources/bubble.png", 168, 32, true},
        PictureCase{"update_bar", "Resources/updatebar.png", 300, 18, true},
        PictureCase{"web_backdrop", "Resources/webback.png", 766, 471, false},
        // Progress bars: back and fore of one size each.
        PictureCase{"loading_back", "Resources/progress/loading_back.png", 222, 12, true},
        PictureCase{"loading_fore", "Resources/progress/loading_fore.png", 222, 12, true},
        PictureCase{"download_back", "Resources/progress/download_back.png", 287, 29, true},
        PictureCase{"download_fore", "Resources/progress/download_fore.png", 287, 29, true},
        // Offline page.
        PictureCase{"metro_bg", "Resources/weberror/metro_bg.png", 64, 360, false},
        PictureCase{"offline_gif", "Resources/weberror/bg.gif", 260, 160, false},
        // Featured card games, drawn at 60 × 62 from pictures twice that size.
        PictureCase{"app_blackjack", "Resources/app/blackjack.jpg", 120, 124, false},
        PictureCase{"app_point24", "Resources/app/point24.jpg", 120, 124, false},
        PictureCase{"app_memory", "Resources/app/memory.jpg", 120, 124, false},
        PictureCase{"app_hilo", "Resources/app/hilo.jpg", 120, 124, false},
        PictureCase{"app_klondike", "Resources/app/klondike.jpg", 120, 124, false},
        PictureCase{"app_freecell", "Resources/app/freecell.jpg", 120, 124, false},
        PictureCase{"app_spider", "Resources/app/spider.jpg", 120, 124, false},
        PictureCase{"app_hearts", "Resources/app/hearts.jpg", 120, 124, false},
        PictureCase{"category_1", "Resources/category/1.png", 86, 88, false},
        // The player's own lists on the categories page.
        PictureCase{"recently_played", "Resources/category/recent.png", 86, 88, false},
        PictureCase{"favourites", "Resources/category/favourites.png", 86, 88, false},
        PictureCase{"tag_1", "Resources/tag/1.png", 86, 88, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each subfolder of Skin counts as one skin; "." and ".." are left out. A missing Skin folder
// gives an empty list, which fails the size check in the skin test.
QStringList ShippedSkins() {
    return QDir(Box(QStringLiteral("Skin"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Reads one [Main] value and converts it with QString::toInt, which gives 0 for text that is not
// an integer. A bad metric therefore shows up as a size mismatch below, not as a crash.
int Key(IniFile& ini, const char* key) {
    return ini.readString(QStringLiteral("Main"), QString::fromLatin1(key), 100).toInt();
}

// At least two skins must ship. For each skin, every key must read as a number, the ini must
// report no error, and the two bitmaps must match the metrics.
TEST(ShippedSkinTest, EverySkinIsCompleteAndItsPicturesMatchItsMetrics) {
    const QStringList skins = ShippedSkins();
    ASSERT_GE(skins.size(), 2);
    const char* keys[] = {"BackAlpha", "TopLeft", "TopRight", "TopCeter", "TopHeight", "CetLeft",
                          "CetRight", "CetCeter", "CetHeight", "BotLeft", "BotRight", "BotCeter",
                          "BotHeight", "CaptionColor", "SizeX1", "SizeY1", "Cmd.Height",
                          "CmdClose.Width", "Cmd.Top", "Cmd.Left", "Cmd.Width"};
    for (const QString& skin : skins) {
        // One loop checks every skin, so the trace puts the skin's folder name on each failure.
        SCOPED_TRACE(skin.toStdString());
        const QString folder = Box(QStringLiteral("Skin/") + skin + QLatin1Char('/'));
        IniFile ini;
        ini.specifyIni(folder + QStringLiteral("Skin.ini"));
        for (const char* key : keys) {
            bool number = false;
            ini.readString(QStringLiteral("Main"), QString::fromLatin1(key), 100).toDouble(&number);
            EXPECT_TRUE(number) << key;
        }
        // This is checked after all the reads above, so an error raised while reading any key is
        // reported here.
        EXPECT_TRUE(ini.errorMessage.isEmpty()) << ini.errorMessage.toStdString();

        // The frame picture holds exactly the nine pieces, so pieces addressed from its right and
        // bottom edges agree with those addressed from its left and top.
        const QImage frame(folder + QStringLiteral("main.bmp"));
        ASSERT_FALSE(frame.isNull());
        // The three top pieces must fill the width exactly. For example, TopLeft 10, TopCeter 200
        // and TopRight 10 need a frame 220 pixels wide. The middle row is only required to fit
        // (<=), not to fill.
        EXPECT_EQ(frame.width(), Key(ini, "TopLeft") + Key(ini, "TopCeter") + Key(ini, "TopRight"));
        EXPECT_EQ(frame.height(), Key(ini, "TopHeight") + Key(ini, "CetHeight") + Key(ini, "BotHeight"));
        EXPECT_EQ(Key(ini, "CetLeft") + Key(ini, "CetCeter") + Key(ini, "CetRight") <= frame.width(), true);

        // Strip: help, minimise, maximise, restore, close; three rows of states.
        const QImage strip(folder + QStringLiteral("SysButton.bmp"));
        ASSERT_FALSE(strip.isNull());
        // Four buttons of Cmd.Width plus the close button. For example, Cmd.Width 28 and
        // CmdClose.Width 40 need a strip 152 pixels wide; the height is three state rows of
        // Cmd.Height each.
        EXPECT_EQ(strip.width(), 4 * Key(ini, "Cmd.Width") + Key(ini, "CmdClose.Width"));
        EXPECT_EQ(strip.height(), 3 * Key(ini, "Cmd.Height"));

        // The logo and the background are optional per skin and are only checked when the file
        // exists. A file that exists but cannot be read fails the size comparison.
        const QFileInfo logo(folder + QStringLiteral("log.png"));
        if (logo.exists()) {
            EXPECT_EQ(QImage(logo.filePath()).size(), QSize(80, 32));
        }
        const QFileInfo background(folder + QStringLiteral("bkg.jpg"));
        if (background.exists()) {
            EXPECT_EQ(QImage(background.filePath()).size(), QSize(768, 568));
        }
    }
}

// Every picture the demo catalog names is made: game pictures on the server, category and tag
// pictures in the program folder (local paths are relative to Resources/).
TEST(CatalogPictureTest, EveryPictureTheCatalogNamesExists) {
    // If catalog.json cannot be opened, the test falls back to ids 1 to 80 on the site folder,
    // each of which must load at 86 × 88.
    QFile source(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/catalog/catalog.json"));
    if (!source.open(QIODevice::ReadOnly)) {
        for (int id = 1; id <= 80; ++id) {
            EXPECT_EQ(QImage(QStringLiteral(TEMBRISK_SITE_DIR "/pictures/%1.jpg").arg(id)).size(), QSize(86, 88)) << id;
        }
        return;
    }
    const QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
    const QJsonArray games = root.value(QStringLiteral("games")).toArray();
    // fromJson on invalid text gives an empty object, so this assertion makes a broken catalog
    // fail instead of passing with nothing checked.
    ASSERT_FALSE(games.isEmpty());
    for (const QJsonValue& game : games) {
        // A game without an id reads as 0, so the test would then look for 0.jpg.
        const int id = game.toObject().value(QStringLiteral("id")).toInt();
        EXPECT_EQ(QImage(QStringLiteral(TEMBRISK_SITE_DIR "/pictures/%1.jpg").arg(id)).size(), QSize(86, 88)) << id;
    }
    for (const char* list : {"categories", "tags"}) {
        for (const QJsonValue& entry : root.value(QLatin1String(list)).toArray()) {
            const QString picture = entry.toObject().value(QStringLiteral("picture")).toString();
            // Empty pictures and any text containing ':' (such as a full web address) are not in
            // the program folder and are skipped. Local pictures only need to be readable; their
            // size is not checked.
            if (picture.isEmpty() || picture.contains(QLatin1Char(':'))) continue;
            EXPECT_FALSE(QImage(Box(QStringLiteral("Resources/") + picture)).isNull()) << picture.toStdString();
        }
    }
}

// Config.Dat is read as an ini file. Its [Main] SkinName must equal one of the Skin subfolder
// names, and QStringList::contains compares case-sensitively by default.
TEST(ShippedSkinTest, ConfigNamesAShippedSkin) {
    IniFile config;
    config.specifyIni(Box(QStringLiteral("Config.Dat")));
    const QString name = config.readString(QStringLiteral("Main"), QStringLiteral("SkinName"), 100);
    EXPECT_TRUE(ShippedSkins().contains(name)) << name.toStdString();
}

} // namespace
