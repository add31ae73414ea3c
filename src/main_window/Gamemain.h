#pragma once

#include "catalog/GridView.h"
#include "main_window/HoverDelay.h"
#include "main_window/NavigationHost.h"
#include "main_window/PictureChainHost.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct AppState;
class bkDLControl;
class cItem;
class MessageBoxes;
class Navigation;
class PictureBox;
class PictureChain;
class QLabel;
class StatisticsBrowser;
class TmButton;
class ucProgressBar;
class VBDirectUI;
class ViewBuilders;
class WebBrowser;

// The main window: a borderless, skinned 770 x 570 window with the navigation bar, the game grid and
// its detail panel, the "hot" web view, the picture downloader and the loading bar. It implements the
// grid the view builders fill. All of it runs on the UI thread; builders and tiles let pending
// events run, so every handler that starts catalog work first checks AppState::CatalogBusy.
//
// The web view is created after the window's first paint, so the first view appears without waiting
// for the web engine.
class Gamemain final : public QWidget, public GridView, private NavigationHost, private PictureChainHost {
    Q_OBJECT
  public:
    // What the window uses of the system; tests replace each with a double.
    struct Services {
        std::function<std::unique_ptr<WebBrowser>(QWidget* parent)> makeWebBrowser;
        StatisticsBrowser* statistics = nullptr;  // not owned; none: a plain HTTP one of its own
        MessageBoxes* messages = nullptr;         // not owned; none: Qt message boxes
        std::function<void(QPoint)> setCursorPos; // none: QCursor::setPos
        bool endProgramOnClose = true;
    };

    explicit Gamemain(AppState& state, QWidget* parent = nullptr);
    Gamemain(AppState& state, Services services, QWidget* parent = nullptr);
    ~Gamemain() override;

    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Form_Terminate();
    void SetSkin();
    void c_DirectUI_ControlButtonClick(qint32 Index, qint32 X, qint32 Y, bool& Cancel);

    // GridView
    void AddGameTile(const QString& name, const QString& address, const QString& picture, qint32 id) override;
    void ParkTiles(int firstSlot) override;
    void SetGridVisible(bool visible) override;
    void SetLoadingVisible(bool visible) override;
    void SetLoadingMax(int max) override;
    void SetLoadingValue(int value) override;
    int LoadingValue() const override;
    void SetListCaption(const QString& caption) override;
    void SetNextBatchVisible(bool visible) override;
    void SetPickForMeVisible(bool visible) override;
    void CancelPictureDownload() override;
    void StartPictureDownload(const QString& url, const QString& folder) override;

    // Handlers of the navigation bar, the buttons, the tiles and the timers.
    void CMD_MouseDown(int Index, int X, int Y);
    void CMD_MouseMove(int Index, Qt::MouseButtons Button, int X, int Y);
    void CMD_MouseUp(int Index, int X, int Y);
    void ListItem_MouseUp();
    void NewItem_Click();
    void NewGame_Click();
    void cItem_MouseMove(int Index);
    void cItem_MouseOut(int Index);
    void cItem_MouseUp(int Index);
    void cItem_DblClick(int Index);
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void ShowGameDetails(int Index);
    void HideGameDetails();

    // What a person sees, for tests and the end-to-end checks.
    int TileCount() const { return int(tiles_.size()); }
    cItem* Tile(int index) const;
    QWidget* ContentArea() const;
    PictureBox* NavButton(int index) const { return CMD_[size_t(index)]; }
    QWidget* WebContainer() const { return GameBack_; }
    QWidget* HintBubble() const;
    QString HintText() const;
    QString ListCaption() const;
    bool ListCaptionVisible() const;
    bool DetailPanelVisible() const;
    QRect DetailPanelGeometry() const;
    QStringList DetailTexts() const; // name, category, size, tags, description
    cItem* NextBatchButton() const;
    cItem* PickForMeButton() const;
    cItem* CategoriesButton() const;
    const TmButton& ImageButtons() const { return *tm_; }
    const HoverDelay& Hover() const { return hover_; }
    bool PickRunning() const { return Timer1_.isActive(); }
    bool WebViewCreated() const { return GameWeb_ != nullptr; }
    WebBrowser* WebView() const { return GameWeb_.get(); }
    VBDirectUI* SkinFrame() const { return c_DirectUI_.get(); }
    QString StartPage() const { return startPage_; }
    ViewBuilders& Views() { return *views_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // NavigationHost
    void ShowFeaturedGames() override;
    void ShowGames(qint32& startId, const QString& filterText) override;
    void ShowCategories(qint32& startId) override;
    void RequestStatistics(const QString& page) override;
    void RefreshWeb() override;
    void SetVisible(Control control, bool visible) override;
    bool IsVisible(Control control) const override;
    std::optional<TileEntry> EntryOfTile(int tile) const override;
    // PictureChainHost
    bool BeginDownload(const QString& url, const QString& folder) override;
    void CancelDownload() override;
    void SetStepTimerEnabled(bool enabled) override;
    void ShowTilePicture(int tile, const QString& url) override;

    void CreateControls();
    QWidget* ControlWidget(Control control) const;
    cItem* NewTile(QWidget* parent, QSize size);
    void WireTile(cItem* tile, int n);
    QString Resource(const QString& relative) const;
    QImage PictureOr(const QString& relative, const QImage& drawn) const;
    QString CaptionForTile(const QString& name) const;
    void CreateWebView();
    void FirstPaintSeen();
    void HidePanel();

    AppState& state_;
    Services services_;
    std::unique_ptr<StatisticsBrowser> ownStatistics_;
    std::unique_ptr<MessageBoxes> ownMessages_;

    QPointer<PictureBox> LogPic_;
    std::array<PictureBox*, 4> CMD_{};
    QPointer<QLabel> TSPic_;
    QPointer<QLabel> TS_;
    QPointer<QWidget> GameBack_;
    QPointer<PictureBox> BackImg_;
    std::vector<cItem*> tiles_;
    QPointer<cItem> TSItem_;
    QPointer<QLabel> LBCaption_, LbList1_, LBList_, LBSize1_, LBSize_, LBBQ_, LBBQ1_, LB_, LBInfo_;
    QPointer<QLabel> LBListName_;
    QPointer<cItem> ListItem_;
    QPointer<cItem> NewGame_;
    QPointer<cItem> NewItem_;
    QPointer<QLabel> UpdatePic_;
    QPointer<QLabel> UpdateLable_;
    QPointer<ucProgressBar> LodingPB_;
    QPointer<bkDLControl> DLFile_;
    QPointer<bkDLControl> Down_;
    QTimer Timer1_;
    QTimer Timer2_;
    QTimer Timer3_;

    std::unique_ptr<WebBrowser> GameWeb_;
    std::unique_ptr<VBDirectUI> c_DirectUI_;
    std::unique_ptr<TmButton> tm_;
    std::unique_ptr<ViewBuilders> views_;
    std::unique_ptr<Navigation> nav_;
    std::unique_ptr<PictureChain> chain_;
    HoverDelay hover_;
    qint32 PickCountdown_ = 0;
    QString startPage_;
    bool firstPaintDone_ = false;
    bool unloaded_ = false;
};
