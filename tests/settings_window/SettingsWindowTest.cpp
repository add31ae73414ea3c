/*
 * Exercises the settings window both inside a full run of the box and on its own. BoxRun prepares
 * the program state on a temporary ProgramFolder and builds the main window with recording
 * browsers and a statistics switch. It then adds the settings opener. Alone builds a
 * SettingsWindow from a context of fixed hooks around an IniFile on the folder's Config.Dat. The
 * tests check that a picked skin repaints at once and is saved, that the caption menus open the
 * right tabs, that turning statistics off stops every report, and that each tab's choices are
 * written and read back.
 */
#include "settings_window/SettingsWindow.h"

#include "app/AppState.h"
#include "app/SettingsOpener.h"
#include "app/Startup.h"
#include "app/WindowContext.h"
#include "controls/GameTile.h"
#include "main_window/MainWindow.h"
#include "mygames/MyGames.h"
#include "platform/Gbk.h"
#include "platform/MessageBoxes.h"
#include "platform/StatisticsSwitch.h"
#include "settings/IniFile.h"
#include "settings_window/SkinChoices.h"
#include "skin/SkinnedFrame.h"
#include "support/FixtureCatalog.h"
#include "support/RecordingStatisticsBrowser.h"
#include "support/RecordingWebBrowser.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The name of the one real skin folder; it is written as a path under Skin/ and expected verbatim
// in the list, the state and Config.Dat.
const QString kBlue = QStringLiteral("星夜蓝");

// Encodes a single-colour image of the given size in the given format. It supplies the skin's
// bitmaps, so a chosen skin paints differently from the built-in look.
QByteArray picture(QSize size, QColor colour, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A portable program folder: the catalog, a shipped Config.Dat on the built-in look, one skin and a
// folder under Skin/ that holds no skin.
struct ProgramFolder {
    ProgramFolder() {
        FixtureCatalog::Make(dir.File(QStringLiteral("Resources/Vellorin.ocx")),
                             FixtureCatalog::Generated(40, 4, 4));
        // Games are fetched from a port nothing listens on: launches must not reach anyone's server.
        dir.write(QStringLiteral("Config.Dat"), "[Main]\r\nSkinName=\r\nIconState=0\r\n[Network]\r\n"
                                                "SwfHostUrl=http://127.0.0.1:9/swf\r\n"
                                                "CardSiteUrl=http://127.0.0.1:9/cards/\r\n");
        // Unlike notes/ below, this folder has a Skin.ini, plus the two pictures the frame
        // composes.
        dir.write(QStringLiteral("Skin/") + kBlue + QStringLiteral("/Skin.ini"), "[Skin]\r\n");
        dir.write(QStringLiteral("Skin/") + kBlue + QStringLiteral("/main.bmp"),
                  picture(QSize(15, 162), QColor(20, 40, 120), "BMP"));
        dir.write(QStringLiteral("Skin/") + kBlue + QStringLiteral("/bkg.jpg"),
                  picture(QSize(770, 570), QColor(10, 20, 90), "JPEG"));
        dir.write(QStringLiteral("Skin/notes/readme.txt"), "not a skin");
        // Both of these hold a Skin.ini yet must stay out of the list: one name has a line break,
        // the other a character GBK cannot encode.
        dir.write(QStringLiteral("Skin/two\nlines/Skin.ini"), "[Skin]\r\n");
        dir.write(QStringLiteral("Skin/\U0001F3AE/Skin.ini"), "[Skin]\r\n"); // a name GBK cannot hold
        // The only licence file in the folder. The About test expects its text, and a missing-file
        // notice for another row.
        dir.write(QStringLiteral("licenses/Qt.txt"), "GNU LESSER GENERAL PUBLIC LICENSE\n");
    }
    // An absolute path ending in '/', the form given to Startup::prepareState and to the settings
    // context.
    QString path() const { return QDir(dir.path()).absolutePath() + QLatin1Char('/'); }
    TempFolder dir;
};

// The run as the box starts it on `folder`: its state, the main window with recording browsers, the
// statistics switch and the settings opener.
struct BoxRun {
    // The order matters. The state is prepared before MyGames reads its data path, MyGames is
    // built before the window that is given it, and the window before the opener that takes it.
    // serverUrl is replaced after preparation, so every recorded address starts with the port-9
    // address, which the navigation test strips off.
    explicit BoxRun(const ProgramFolder& folder, bool sendStatistics = true)
        : statistics(recorder, sendStatistics) {
        Startup::Environment env{messages, {}};
        EXPECT_TRUE(Startup::prepareState(state, folder.path(), env));
        state.serverUrl = QStringLiteral("http://127.0.0.1:9/web/");
        myGames = std::make_unique<MyGames>(state.dataPath());
        MainWindow::Services services;
        services.statistics = &statistics;
        services.messages = &messages;
        services.makeWebBrowser = [](QWidget*) { return std::make_unique<RecordingWebBrowser>(); };
        services.endProgramOnClose = false;
        services.myGames = myGames.get();
        window = std::make_unique<MainWindow>(windowContext(state), services);
        opener = std::make_unique<SettingsOpener>(state, *window, statistics, *myGames);
        window->load();
        window->show();
    }
    // The opener may have created a settings window. It is deleted here while the opener and main
    // window still exist, since members are destroyed only after this body runs.
    ~BoxRun() {
        if (opener->window()) {
            delete opener->window();
        }
    }

    ScriptedMessageBoxes messages;
    // Declared before statistics because statistics is built from it, and members are initialised
    // in declaration order.
    RecordingStatisticsBrowser recorder;
    StatisticsSwitch statistics;
    AppState state;
    std::unique_ptr<MyGames> myGames;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<SettingsOpener> opener;
};

// Returns -1 when no item has the text.
int rowOf(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text) {
            return i;
        }
    }
    return -1;
}

TEST(SettingsWindowTest, APickedSkinRepaintsTheMainWindowAtOnceAndIsStillChosenAfterARestart) {
    ProgramFolder folder;
    {
        // The first run ends with this block, so the restart below sees only what was written to
        // Config.Dat.
        BoxRun run(folder);
        const QImage before = run.window->skinFrame()->composedImage();
        SettingsWindow* settings = run.opener->open(SettingsWindow::Tab::Appearance);
        QListWidget* skins = settings->skinList();
        ASSERT_EQ(skins->count(), 2)
            << "the built-in look and the one skin folder: notes/ holds no skin, a name with a "
               "line break cannot be a line of the settings file, and one GBK cannot hold (an "
               "emoji) would be stored as \"?\"";
        EXPECT_EQ(skins->item(0)->text(), SkinChoices::label(QString()));
        // Row 0, the built-in look, is current while Config.Dat's SkinName is empty.
        EXPECT_EQ(skins->currentRow(), 0);
        const QImage builtInPreview = settings->skinPreview()->pixmap().toImage();

        QSignalSpy chosen(settings, &SettingsWindow::skinChosen);
        // One selection must emit skinChosen once and reach every place the skin is used. That
        // means the preview, the state, the main window's frame and composed image, the tile
        // caption colour, and the settings window's own frame.
        skins->setCurrentRow(rowOf(skins, kBlue));
        EXPECT_EQ(chosen.count(), 1);
        EXPECT_NE(settings->skinPreview()->pixmap().toImage(), builtInPreview);
        EXPECT_EQ(run.state.skinName, kBlue);
        EXPECT_TRUE(run.window->skinFrame()->skinFolder().contains(kBlue));
        EXPECT_NE(run.window->skinFrame()->composedImage(), before) << "repainted without a restart";
        EXPECT_EQ(run.state.tiles.captionColor, 0xFFFFFFFFu) << "tile captions take the skin's colour";
        EXPECT_TRUE(settings->skinFrame()->skinFolder().contains(kBlue)) << "the settings window too";
        // SkinName is stored GBK-encoded; IconState=0 shows that the rest of the file is kept.
        EXPECT_TRUE(folder.dir.read(QStringLiteral("Config.Dat"))
                        .contains(Gbk::fromUnicode(QStringLiteral("SkinName=") + kBlue)));
        EXPECT_TRUE(folder.dir.read(QStringLiteral("Config.Dat")).contains("IconState=0"));
    }
    // A fresh run on the same folder reads the skin back, and its settings list opens on it.
    BoxRun restarted(folder);
    EXPECT_EQ(restarted.state.skinName, kBlue);
    EXPECT_TRUE(restarted.window->skinFrame()->skinFolder().contains(kBlue));
    EXPECT_EQ(restarted.opener->open(SettingsWindow::Tab::Appearance)->skinList()->currentItem()->text(),
              kBlue);
}

TEST(SettingsWindowTest, TheCaptionMenuOpensTheSettingsAndTheAboutPage) {
    ProgramFolder folder;
    BoxRun run(folder);
    // The help button's menu.
    bool cancel = false;
    // The Help caption button opens a two-entry menu. Triggering the first entry opens the
    // settings on the Appearance tab through the event loop, hence the wait of up to 2000 ms.
    run.window->onCaptionButtonClicked(FrameLayout::CaptionButton::Help, QPoint(600, 28), cancel);
    QMenu* menu = run.window->captionMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("设置…"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("关于…"));
    menu->actions().at(0)->trigger();
    menu->hide();
    ASSERT_TRUE(runEventsUntil([&] { return run.opener->window() != nullptr; }, 2000));
    EXPECT_EQ(run.opener->window()->currentTab(), SettingsWindow::Tab::Appearance);

    // A right click on the caption: the same entries above the window's own commands.
    QStringList offered;
    // Stands in for the system menu. It records the menu's entries and picks the second, so a
    // right click on the caption must open the settings on the About tab.
    run.window->skinFrame()->setSystemMenuRunner([&](QMenu& systemMenu, const QPoint&) -> QAction* {
        for (QAction* a : systemMenu.actions()) {
            offered << a->text();
        }
        return systemMenu.actions().at(1);
    });
    // A press and then a release of the right button at (300, 15) on the caption, sent straight to
    // the window.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at(300, 15);
        QMouseEvent e(type, at, at, run.window->mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(run.window.get(), &e);
    }
    EXPECT_EQ(offered.mid(0, 2), QStringList({QStringLiteral("设置…"), QStringLiteral("关于…")}));
    EXPECT_TRUE(offered.contains(QStringLiteral("关闭(&C)")));
    ASSERT_TRUE(runEventsUntil(
        [&] { return run.opener->window()->currentTab() == SettingsWindow::Tab::About; }, 2000));
}

TEST(SettingsWindowTest, WithStatisticsOffNothingIsReportedThroughStartNavigationAndLaunches) {
    struct Case {
        bool send;
        QStringList pages; // what the recorder saw, without the server's address
    };
    // With statistics on, the start page qd comes first. Buttons 1, 2, 3 and 0 then report hot,
    // new, pool and home. Pressing 2 again and the two launches add three more pages, eight in
    // all, and the seventh must start with xyxtj.html?.
    const Case cases[] = {
        {false, {}},
        {true, {"xyxtj.html?qd", "xyxtj.html?hot", "xyxtj.html?new", "xyxtj.html?pool", "xyxtj.html?home"}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        BoxRun run(folder, c.send);
        for (const int button : {1, 2, 3, 0}) {
            run.window->onNavButtonPressed(button, 40, 40);
            run.window->onNavButtonReleased(button, 40);
        }
        run.window->onNavButtonPressed(2, 40, 40);
        run.window->onNavButtonReleased(2, 40);
        run.window->launchGame(0);
        run.window->launchGame(1);
        QStringList pages;
        for (const QString& address : run.recorder.addresses) {
            pages << address.mid(run.state.serverUrl.size());
        }
        if (c.send) {
            ASSERT_EQ(pages.size(), 8) << pages.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(pages.mid(0, 5), c.pages);
            EXPECT_TRUE(pages.at(6).startsWith(QStringLiteral("xyxtj.html?"))) << "a launch names its game";
        } else {
            EXPECT_EQ(pages, c.pages);
        }
        // Closes every other visible top-level window, so none is left open when the next case
        // builds a new run.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != run.window.get() && w->isVisible()) {
                w->close();
            }
        }
    }
}

// A settings window alone, on a portable folder's Config.Dat (or the file given).
struct Alone {
    // Reads and writes the folder's Config.Dat; a non-empty settingsFile is passed on as the
    // override.
    explicit Alone(const QString& settingsFile = QString()) {
        config.specifyIni(folder.dir.File(QStringLiteral("Config.Dat")));
        config.specifyOverride(settingsFile);
    }
    SettingsWindow::Context context() {
        SettingsWindow::Context c{folder.path(), folder.path(), folder.path() + QStringLiteral("cache/"),
                                  config, QString()};
        // Fixed hooks: a server address for the window to show, discovering always reports false,
        // and opening a folder is only recorded in opened.
        c.serverAddress = [] { return QStringLiteral("http://127.0.0.1:18090/web/"); };
        c.discovering = [] { return false; };
        c.openFolder = [this](const QString& f) { opened << f; };
        return c;
    }
    ProgramFolder folder;
    IniFile config;
    QStringList opened;
};

TEST(SettingsWindowTest, ThePrivacyTabSaysWhatIsSentAndWhereAndKeepsTheSwitch) {
    Alone alone;
    SettingsWindow window(alone.context());
    QSignalSpy chosen(&window, &SettingsWindow::statisticsChosen);
    // Checked while Config.Dat has no [Privacy] section.
    EXPECT_TRUE(window.statisticsBox()->isChecked());
    EXPECT_EQ(window.statisticsBox()->text(), QStringLiteral("发送使用统计"));
    const QString said = window.statisticsText()->text();
    EXPECT_TRUE(said.contains(QStringLiteral("页面名称")) && said.contains(QStringLiteral("游戏名称")) &&
                said.contains(QStringLiteral("http://127.0.0.1:18090/web/")))
        << said.toStdString();

    // One uncheck emits statisticsChosen(false) once and writes Statistics=0 under [Privacy].
    // PrivacyPreferences and a newly opened window both read that value back.
    window.statisticsBox()->setChecked(false);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(chosen.at(0).at(0).toBool());
    EXPECT_TRUE(alone.folder.dir.read(QStringLiteral("Config.Dat")).contains("[Privacy]\r\nStatistics=0"));
    EXPECT_FALSE(PrivacyPreferences::read(alone.config).sendStatistics);
    EXPECT_FALSE(SettingsWindow(alone.context()).statisticsBox()->isChecked())
        << "read back when opened again";
}

TEST(SettingsWindowTest, TheLanguageChoiceIsKeptForTheNextStart) {
    Alone alone;
    SettingsWindow window(alone.context());
    QComboBox* language = window.languageBox();
    // Starts on Auto. Choosing English writes Language=en, and the status line says the choice
    // applies at the next start.
    EXPECT_EQ(language->currentData().toInt(), int(LanguagePreference::Choice::Auto));
    language->setCurrentIndex(language->findData(int(LanguagePreference::Choice::English)));
    EXPECT_TRUE(alone.folder.dir.read(QStringLiteral("Config.Dat")).contains("Language=en\r\n"));
    EXPECT_EQ(LanguagePreference::read(alone.config).choice, LanguagePreference::Choice::English);
    EXPECT_TRUE(window.statusText().contains(QStringLiteral("下次启动")))
        << window.statusText().toStdString();
    EXPECT_EQ(SettingsWindow(alone.context()).languageBox()->currentData().toInt(),
              int(LanguagePreference::Choice::English))
        << "read back when opened again";
}

TEST(SettingsWindowTest, TheGamesTabKeepsThePlayersDefaults) {
    Alone alone;
    SettingsWindow window(alone.context());
    QSignalSpy changed(&window, &SettingsWindow::playerPreferencesChanged);
    window.volumeSlider()->setValue(35);
    window.muteBox()->setChecked(true);
    window.qualityBox()->setCurrentIndex(window.qualityBox()->findData(int(PlayerPreferences::Quality::Low)));
    window.pauseBox()->setChecked(false);
    PlayerPreferences expected;
    expected.volume = 35;
    expected.muted = true;
    expected.quality = PlayerPreferences::Quality::Low;
    expected.pauseWhenMinimised = false;
    // Each of the four controls emits playerPreferencesChanged once. The last signal carries all
    // four values, and the same values are read back from the settings file.
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(changed.last().at(0).value<PlayerPreferences>(), expected);
    EXPECT_EQ(PlayerPreferences::read(alone.config), expected);
}

TEST(SettingsWindowTest, TheDataTabsButtonsFollowTheirHooks) {
    Alone alone;
    {
        SettingsWindow unwired(alone.context());
        // Without their hooks in the context, the three buttons are disabled.
        for (QPushButton* b : {unwired.clearRecentButton(), unwired.exportButton(), unwired.importButton()}) {
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
    }
    QStringList done;
    SettingsWindow::Context c = alone.context();
    c.clearRecentlyPlayed = [&] {
        done << QStringLiteral("clear");
        return true;
    };
    c.exportSaves = [&](QWidget*) { done << QStringLiteral("export"); };
    c.importSaves = [&](QWidget*) { done << QStringLiteral("import"); };
    // With the hooks set, each button is enabled and a click runs its hook once, in the order
    // clear, export, import. Clear's true result sets the status line.
    SettingsWindow window(c);
    for (QPushButton* b : {window.clearRecentButton(), window.exportButton(), window.importButton()}) {
        ASSERT_TRUE(b->isEnabled());
        b->click();
    }
    EXPECT_EQ(done, QStringList({"clear", "export", "import"}));
    EXPECT_EQ(window.statusText(), QStringLiteral("“最近玩过”已清空"));
    const auto openButtons =
        window.tabs()->widget(int(SettingsWindow::Tab::Data))->findChildren<QPushButton*>();
    // The first button on the Data tab opens the program folder through openFolder.
    openButtons.first()->click();
    EXPECT_EQ(alone.opened, QStringList({alone.folder.path()}));
}

TEST(SettingsWindowTest, AboutNamesTheVersionTheServerAndTheLicences) {
    Alone alone;
    SettingsWindow window(alone.context());
    window.showTab(SettingsWindow::Tab::About);
    EXPECT_TRUE(window.aboutText()->text().contains(QStringLiteral("http://127.0.0.1:18090/web/")));
    QStringList named;
    for (int i = 0; i < window.licenceList()->count(); ++i) {
        named << window.licenceList()->item(i)->text();
    }
    // Each named component must have an entry, and the text first shown is the folder's
    // licenses/Qt.txt.
    for (const char* component : {"Qt 6", "Ruffle", "SQLCipher", "libsodium"}) {
        EXPECT_TRUE(named.contains(QString::fromUtf8(component))) << component;
    }
    EXPECT_TRUE(window.licenceText()->toPlainText().contains(QStringLiteral("LESSER GENERAL PUBLIC")));
    // The text pane then shows a notice in place of a licence.
    window.licenceList()->setCurrentRow(2); // no file of it in this folder
    EXPECT_TRUE(window.licenceText()->toPlainText().contains(QStringLiteral("找不到")));
}

TEST(SettingsWindowTest, ASettingsFileThatCannotBeWrittenIsSaidOnTheStatusLine) {
    // A folder not even root can make: nothing can be written there.
    Alone alone(QStringLiteral("/proc/tembrisk-settings/Config.Dat"));
    // Nothing can be written under /proc. The choice still emits its signal, and the status line
    // names the file and says the choice holds only for this run.
    SettingsWindow window(alone.context());
    QSignalSpy chosen(&window, &SettingsWindow::statisticsChosen);
    window.statisticsBox()->setChecked(false);
    EXPECT_EQ(chosen.count(), 1) << "the choice still holds for this run";
    EXPECT_TRUE(window.statusText().contains(QStringLiteral("/proc/tembrisk-settings/Config.Dat")));
    EXPECT_TRUE(window.statusText().contains(QStringLiteral("本次运行")))
        << window.statusText().toStdString();
}

} // namespace
