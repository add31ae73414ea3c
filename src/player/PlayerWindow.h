#pragma once

#include "controls/ProgressBar.h"
#include "gamefiles/GameDownload.h"

#include "drawing/FrameLayout.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "catalog/CurrentGame.h"
#include "platform/SwfView.h"
#include "player/GameSaves.h"
#include "player/MovieFailurePanel.h"
#include "settings/PlayerPreferences.h"

class QPlainTextEdit;
class SkinnedFrame;
class WebBrowser;

// The skinned 800 x 600 window a launched game runs in. It is built for one game and then either plays the
// game's SWF file (a GameDownload makes the game whole in game/<ID>/ first; while it fetches files the
// instructions panel and a progress bar show) or shows the game's web page.
//
// Its menu (the caption's menu button) and shortcuts, which work while the game has the keyboard:
// fullscreen (F11; Esc leaves it), mute (Ctrl+M), volume, quality, saves export and import, restart,
// screenshot. Sound and quality are the player's preferences, written to the settings file. A
// minimised window pauses the game unless the preferences say otherwise. The files are split by
// job: PlayerWindow.cpp (controls, download), PlayerWindowScreen.cpp (fullscreen, maximise,
// minimise), PlayerWindowMenu.cpp (menu, shortcuts, sound, screenshot, links of the game).
//
// Closing it cancels a running download (no partial file stays), stops the movie and its sound,
// frees its web pages and emits closed(); it deletes itself afterwards.
class PlayerWindow final : public QWidget {
    Q_OBJECT
public:
    // The web views it shows; tests replace them with recorders. None: the real ones.
    struct Services {
        std::function<std::unique_ptr<SwfView>(QWidget* parent)> makeSwfView;
        std::function<std::unique_ptr<WebBrowser>(QWidget* parent)> makeWebBrowser;
        // Opens an address in the desktop's browser; none: QDesktopServices.
        std::function<void(const QUrl&)> openUrl;
        // Where screenshots go; empty: the user's Pictures folder.
        QString picturesFolder;
        // Asks for a file to write (save) or read; calls back with the chosen path, or not at all
        // when the player cancels. None: a file dialog that does not block the window.
        std::function<void(bool save, const QString& suggested, std::function<void(const QString&)> chosen)>
            chooseFile;
        // The games' saves for export and import; none: the player's web profile.
        GameSaves::Store saves;
    };
    // Where the window finds its pictures and skin and keeps downloaded games.
    struct Context {
        QString appPath;  // program folder, ending in "/"
        QString dataPath; // the player's data folder (game/, the web profile), ending in "/"
        QString skinName;
        // The settings file the player's preferences are read from and written to; empty: none
        // (the defaults, nothing written).
        QString settingsFile;
    };
    // SwfFailed: the player engine gave up on the movie; the failure panel says so.
    enum class Mode { WebPage, SwfPlaying, SwfDownloading, SwfDownloadFailed, SwfFailed };

    PlayerWindow(Context context, CurrentGame game, Services services = {}, QWidget* parent = nullptr);
    ~PlayerWindow() override;

    void layOut();
    void playSwf();
    void onCaptionButtonClicked(FrameLayout::CaptionButton button, QPoint anchor, bool& cancel);
    void onClosePanelClicked();

    // Fullscreen: the window covers the screen and the game keeps its aspect on black; leaving it
    // puts the window back where and as large as it was.
    void setFullScreen(bool on);
    bool isFullScreenPlay() const { return fullScreen_; }
    // Sound and drawing as `preferences` say, at once (the settings window's changes reach open
    // players through this). Nothing is written.
    void applyPreferences(const PlayerPreferences& preferences);
    const PlayerPreferences& preferences() const { return prefs_; }
    // The menu's actions, by what they do; written to the settings file where they change one.
    void toggleMute();
    void setVolume(int volume);
    void setQuality(PlayerPreferences::Quality quality);
    void restartGame();
    // Saves a PNG of the game into the pictures folder; the file's path, empty when it failed.
    QString takeScreenshot();
    // What a game's link does, after the rule for the player page.
    void onGameNavigation(const QString& address, bool userGesture);
    QMenu* playerMenu() const { return menu_; }
    QWidget* menuButton() const { return menuButton_; }
    // The line the window last said to the player (a screenshot's place, a saves result).
    QString noticeText() const;
    // What a person sees, for tests and the end-to-end checks.
    Mode mode() const { return mode_; }
    QWidget* playArea() const { return playArea_; }
    QWidget* instructionsPanel() const { return instructionsPanel_; }
    QLabel* closePanelButton() const { return closePanelButton_; }
    QString instructionsText() const { return instructionsText_; }
    QLabel* panelHeading() const { return panelHeading_; }
    QLabel* detailsLabel() const { return detailsLabel_; }
    ProgressBar* downloadBar() const { return downloadBar_; }
    GameDownload* gameDownload() const { return gameDownload_; }
    MovieFailurePanel* failurePanel() const { return failurePanel_; }
    SwfView* swfView() const { return swfView_.get(); }
    WebBrowser* webGameView() const { return webGameView_.get(); }
    SkinnedFrame* skinFrame() const { return skinFrame_.get(); }
    QString swfFile() const { return swfFile_; }
    const CurrentGame& game() const { return game_; }

signals:
    // The window closed: the launcher puts the main window back.
    void closed();
    // The movie's first frame is on screen.
    void movieStarted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void createControls();
    void setSkin();
    void showWebPage();
    void playFile();
    void onDownloadStarted();
    void onDownloadFinished(const GameDownloadResult& result);
    void logFailure(const QString& reason) const;
    void onMovieFailed(const SwfView::Failure& failure);
    void unload();
    void createMenu();
    void placeMenuButton();
    void applySoundToView();
    void writePreferences();
    void showNotice(const QString& text);
    void fitMaximised();
    void onMinimisedChanged();
    void retryDownload();
    void exportSaves();
    void importSaves();

    Context ctx_;
    CurrentGame game_;
    Services services_;
    Mode mode_ = Mode::WebPage;
    QString swfFile_;
    QString instructionsText_;
    bool centred_ = false;
    bool unloaded_ = false;
    PlayerPreferences prefs_;
    bool fullScreen_ = false;
    QRect restoreGeometry_; // where the window was before fullscreen
    bool pausedByMinimise_ = false;

    QPointer<QWidget> playArea_;
    QPointer<QWidget> instructionsPanel_;
    QPointer<QLabel> closePanelButton_;
    QPointer<QPlainTextEdit> instructionsView_;
    QPointer<QLabel> panelHeading_;
    QPointer<QLabel> detailsLabel_;
    QPointer<ProgressBar> downloadBar_;
    QPointer<GameDownload> gameDownload_;
    QPointer<MovieFailurePanel> failurePanel_;
    std::unique_ptr<SwfView> swfView_;
    std::unique_ptr<WebBrowser> webGameView_;
    std::unique_ptr<SkinnedFrame> skinFrame_;
    QPointer<QMenu> menu_;
    QPointer<QWidget> menuButton_;
    QPointer<QLabel> notice_;
    QPointer<QTimer> noticeTimer_;
    QPointer<QAction> leaveFullScreenAction_;
};
