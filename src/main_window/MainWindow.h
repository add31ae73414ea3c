#pragma once

#include "browse/HoverDelay.h"
#include "browse/NavigationHost.h"
#include "drawing/FrameLayout.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct AppSettings;
struct PageEntry;
class CatalogDatabase;
class DetailPanel;
class Downloader;
class GameLauncher;
class GameSearch;
class MyGames;
class QLineEdit;
class GameTile;
class MessageBoxes;
class Navigation;
class PageBuilder;
class PictureBox;
class PictureFetcher;
class QKeyEvent;
class QLabel;
class QMenu;
class StatisticsBrowser;
struct PlayerPreferences;
class ImageButtons;
class FocusRing;
class ProgressBar;
class SkinnedFrame;
class SelfUpdate;
class WebBrowser;
struct TileResources;
struct UserFolders;

// The main window: a borderless, skinned 770 x 570 window with the navigation bar, the game grid and
// its detail panel, the "hot" web view and the loading bar. Navigation decides which view shows and
// hands the window each page to render; the picture fetcher brings the missing tile pictures. All of
// it runs on the UI thread, and a page is built and rendered in one go (32 tiles take well under a
// millisecond), so no handler can run while a view is half built.
//
// The hot view's web view is made when the player first opens it, so the window and its home view
// never wait for the web engine.
class MainWindow final : public QWidget, private NavigationHost {
    Q_OBJECT
  public:
    // What the window reads of the run: references into what start-up filled, which outlives the
    // window. The server address and discoveringServer change once, when discovery answers.
    struct Context {
        const QString& appPath; // program folder, ending in "/"
        const UserFolders& folders;
        const QString& serverUrl;
        const bool& discoveringServer;
        const AppSettings& settings;
        CatalogDatabase& catalog;
        const QString& skinName;
        const quint32& breadcrumbColor; // OLE colour
        TileResources& tiles;
        // No server answered discovery, or the network is gone: the breadcrumb row says so and the
        // games that cannot play are faded. Changes only where showOfflineState() is called after.
        const bool& offline;

        // Where the picture cache (Resources/img/) and the player's data live, ending in "/".
        QString cachePath() const;
        QString dataPath() const;
    };

    // What the window uses of the system; tests replace each with a double.
    struct Services {
        std::function<std::unique_ptr<WebBrowser>(QWidget* parent)> makeWebBrowser;
        StatisticsBrowser* statistics = nullptr;  // not owned; none: a plain HTTP one of its own
        MessageBoxes* messages = nullptr;         // not owned; none: Qt message boxes
        std::function<void(QPoint)> setCursorPos; // none: QCursor::setPos
        bool endProgramOnClose = true;
        std::function<void(const QUrl&)> openUrl; // none: the desktop's browser (QDesktopServices)
        // Replaces the self-update's launch and exit (tests); none: the real ones.
        std::function<bool(const QString& program, const QStringList& arguments)> launchInstaller;
        std::function<void()> quitForUpdate;
        // The player's recently played games and favourites (not owned); none: a MyGames of the
        // window's own in the player's data folder.
        MyGames* myGames = nullptr;
    };

    explicit MainWindow(const Context& context, QWidget* parent = nullptr);
    MainWindow(const Context& context, Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    void load();
    void layOut();
    void unload();
    void terminate();
    void setSkin();
    // The skin in Context::skinName (and its colours) changed: the window, its tiles and an open
    // player window take it at once, and players opened later too.
    void applySkin();
    // Changed defaults of how games play, taken at once by an open player window.
    void applyPlayerPreferences(const PlayerPreferences& preferences);
    void onCaptionButtonClicked(FrameLayout::CaptionButton button, QPoint anchor, bool& cancel);
    // Discovery has answered: Context::serverUrl holds the address and discoveringServer is false.
    // Sends the statistics pages held back meanwhile and opens the hot page (the offline page when
    // the address is empty). Called once, after load().
    void onServerAddressKnown();
    // Asks the server once whether a new version exists and, if so, downloads, verifies and starts
    // it; never waits. Call after the window is shown, once the server address is known.
    void checkForUpdate();
    // Context::offline changed (discovery ended, or the network went or came back): shows or hides
    // "离线模式" and fades or restores the tiles on show.
    void showOfflineState();
    bool offline() const;
    QString offlineNoticeText() const; // empty while hidden
    SelfUpdate* selfUpdate() const { return selfUpdate_.get(); }

    // Handlers of the navigation bar, the buttons, the tiles and the timers.
    void onNavButtonPressed(int index, int x, int y);
    void onNavButtonHovered(int index, Qt::MouseButtons buttons, int x, int y);
    void onNavButtonReleased(int index, int y);
    void onCategoriesButtonReleased();
    void onNextBatchClicked();
    void onPickForMeClicked();
    void onTileHovered(int index);
    void onTileLeft(int index);
    void onTileReleased(int index);
    void onTileDoubleClicked(int index);
    // A right click on a game tile of a list: the menu with "收藏"/"取消收藏" and "开始游戏".
    void onTileContextMenu(int index, QPoint globalPos);
    void onSearchTimer();
    void launchGame(int slot);
    void onPickTimer();
    void onHoverTimer();
    void showGameDetails(int index);
    void hideGameDetails();

    // What a person sees, for tests and the end-to-end checks.
    int tileCount() const { return int(tiles_.size()); }
    GameTile* tileAt(int index) const;
    QWidget* contentArea() const;
    PictureBox* navButton(int index) const { return navButtons_[size_t(index)]; }
    QWidget* webContainer() const { return webContainer_; }
    QWidget* hintBubble() const;
    QString hintText() const;
    QString listCaption() const;
    bool listCaptionVisible() const;
    bool detailPanelVisible() const;
    QRect detailPanelGeometry() const;
    QStringList detailTexts() const; // name, category, size, tags, description
    GameTile* nextBatchButton() const;
    GameTile* pickForMeButton() const;
    GameTile* categoriesButton() const;
    const ImageButtons& imageButtons() const { return *imageButtons_; }
    const HoverDelay& hoverDelay() const { return hover_; }
    bool pickRunning() const { return pickTimer_.isActive(); }
    bool hoverDelayRunning() const { return hoverTimer_.isActive(); }
    bool picturesDownloading() const;
    bool webViewCreated() const { return hotView_ != nullptr; }
    WebBrowser* webView() const { return hotView_.get(); }
    SkinnedFrame* skinFrame() const { return skinFrame_.get(); }
    QString startPage() const { return startPage_; }
    Navigation& navigation() { return *nav_; }
    PictureFetcher& pictureFetcher() { return *fetcher_; }
    PageBuilder& pages() { return *pages_; }
    QLineEdit* searchField();
    bool searchPending() const { return searchTimer_.isActive(); }
    QString emptyNotice() const; // empty while hidden
    QMenu* tileMenu();
    MyGames& myGames() { return *services_.myGames; }
    // The caption menu: the help button's menu, and the top of the system menu of a right click on
    // the caption ("设置…", "关于…").
    QMenu* captionMenu() const;
    // The keyboard's focus ring (hidden while the pointer gave the focus).
    FocusRing* focusRing() const;

  signals:
    // The player asked for the settings window, or for its "about" page.
    void settingsRequested();
    void aboutRequested();
    // The window's first frame is on screen (once): what the home view does not need starts now.
    void firstFrameShown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // NavigationHost
    void showPage(const BrowseView& view, const Page& page) override;
    void requestStatistics(const QString& page) override;
    void refreshWeb() override;
    void setControlVisible(Control control, bool visible) override;
    std::vector<qint32> findGames(const QString& text) override;
    std::vector<qint32> playerList(BrowseView::List list) override;
    void clearSearchText() override;

    // Puts the page's tiles into the grid and hands the missing pictures to the fetcher.
    void renderTiles(const Page& page);
    void setListCaption(const QString& caption);
    void onPictureReady(int slot, const QString& file);

    void createControls();
    // What the home view does not show (the search field with its notice and the tiles' menu, the
    // update notice, the loading bar, the pictures and captions of the button tiles and the detail
    // panel's background) is made after the first frame, or at once by whatever needs it before: a
    // key, a view that shows one of them, a test asking for it.
    void createLateControls();
    void layOutLateControls();
    void showHotBackdrop();
    QWidget* controlWidget(Control control) const;
    GameTile* newTile(QWidget* parent, QSize size);
    void wireTile(GameTile* tile, int n);
    QString resource(const QString& relative) const;
    QImage pictureOr(const QString& relative, const QImage& drawn) const;
    QString captionForTile(const QString& name) const;
    void createWebView();
    QString hotStartPage() const;
    // The hot view's navigation filter: true loads `address` in place; others are refused, and
    // plain web addresses go to the desktop's browser.
    bool acceptHotViewNavigation(const QString& address);
    void showUpdateNotice(const QString& text);
    void hideDetailPanel();
    void createSearchControls();
    void styleSearchControls();
    void showEmptyNotice(bool shown);
    bool onSearchFieldKey(QKeyEvent* event);
    // Reads the catalog into the search index once; the field's focus does it before the first key.
    bool prepareSearch();
    // Shows the list caption whole, or shortened in the middle to end left of a shown search field.
    void fitListCaption();
    // MainWindowSettings.cpp: the caption menu and the skin switch.
    void createCaptionMenu();
    void showCaptionMenu(QPoint anchor);
    void createOfflineNotice();
    void styleOfflineNotice();
    void placeOfflineNotice();
    // The width the offline notice takes in the breadcrumb row, 0 while hidden.
    int offlineNoticeRoom() const;
    // Whether the entry's game plays now: always online, offline only what is on disk.
    bool playsNow(const PageEntry& entry) const;

    // MainWindowKeyboard.cpp: keys, focus order and ring, names for screen readers.
    void setUpKeyboard();
    bool onWindowKey(QObject* receiver, QKeyEvent* event);
    void onFocusChanged(QWidget* now, bool byKey = false);
    std::vector<QWidget*> focusOrder() const;
    std::vector<GameTile*> shownTiles() const;
    int slotOf(const QWidget* widget) const;
    void focusByKey(QWidget* widget);
    void focusFirstTile();
    void focusSearch();
    void activateByKey(QWidget* focus);
    void pressNavButton(int index);
    void moveInGrid(GameTile* from, int key);
    void goBack();
    void nameTiles(const BrowseView& view, const Page& page);
    void describeTile(int slot);

    Context ctx_;
    Services services_;
    std::unique_ptr<StatisticsBrowser> ownStatistics_;
    std::unique_ptr<MessageBoxes> ownMessages_;

    QPointer<PictureBox> logo_;
    std::array<PictureBox*, 4> navButtons_{};
    QPointer<QLabel> hintBubble_;
    QPointer<QLabel> hintText_;
    QPointer<QWidget> webContainer_;
    QPointer<PictureBox> panelBackground_;
    std::vector<GameTile*> tiles_;
    QPointer<DetailPanel> detailPanel_;
    QPointer<QLabel> listCaption_;
    QString listCaptionText_; // the whole caption; the label may show it shortened
    QPointer<GameTile> categoriesButton_;
    QPointer<GameTile> pickForMeButton_;
    QPointer<GameTile> nextBatchButton_;
    QPointer<QLabel> updateNotice_;
    QPointer<QLabel> updateText_;
    QPointer<ProgressBar> loadingBar_;
    QPointer<QLineEdit> searchField_;
    QPointer<QLabel> emptyNotice_;
    QPointer<QLabel> offlineNotice_;
    QPointer<QMenu> tileMenu_;
    QPointer<QMenu> captionMenu_;
    QPointer<Downloader> updateDownloader_;
    PictureFetcher* fetcher_ = nullptr; // child
    QTimer pickTimer_;
    QTimer hoverTimer_;
    QTimer searchTimer_; // the typing pause before a search; runs only while the player types

    std::unique_ptr<WebBrowser> hotView_;
    std::unique_ptr<SelfUpdate> selfUpdate_;
    std::unique_ptr<SkinnedFrame> skinFrame_;
    std::unique_ptr<ImageButtons> imageButtons_;
    std::unique_ptr<PageBuilder> pages_;
    std::unique_ptr<Navigation> nav_;
    std::unique_ptr<GameLauncher> launcher_;
    std::unique_ptr<MyGames> ownMyGames_;
    std::unique_ptr<GameSearch> search_; // made at the first search
    HoverDelay hover_;
    qint32 pickCountdown_ = 0;
    // The last slot of the page on show; -1 when it has no tiles.
    int lastSlot_ = -1;
    QString startPage_;
    QStringList pendingStatistics_; // held while discovery runs
    bool unloaded_ = false;
    bool lateControlsMade_ = false;
    bool lateControlsPosted_ = false;
    QPointer<FocusRing> focusRing_;
    bool focusingByKey_ = false;
};
