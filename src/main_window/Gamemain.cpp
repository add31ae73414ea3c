/*
 * Builds and runs the main catalog window: a frameless top-level widget with skinned navigation
 * buttons, a content area of game tiles with a hover detail panel, button tiles, a loading bar and
 * an embedded web page. The window serves as host for Navigation, PictureChain and ViewBuilders,
 * which call back into it to add tiles, toggle controls, drive the loading bar and start picture
 * downloads, while it forwards its button, tile and timer events to them. CreateControls runs in
 * the constructor and Form_Load must follow to lay out and skin the window; the web view is
 * created only after the first paint or a one-second fallback. Three timers drive the random pick
 * (Timer1), the picture download chain (Timer2) and the hover delay before the detail panel opens
 * (Timer3).
 */
#include "main_window/Gamemain.h"

#include "app/AppState.h"
#include "catalog/ViewBuilders.h"
#include "controls/PictureBox.h"
#include "controls/TmButton.h"
#include "controls/bkDLControl.h"
#include "controls/cItem.h"
#include "controls/ucProgressBar.h"
#include "main_window/DetailPanelPlacement.h"
#include "main_window/GameDetails.h"
#include "main_window/GridGeometry.h"
#include "main_window/MainLayout.h"
#include "main_window/Navigation.h"
#include "main_window/OfflinePage.h"
#include "main_window/PictureChain.h"
#include "platform/AppFolder.h"
#include "platform/EventPump.h"
#include "platform/HttpStatisticsBrowser.h"
#include "platform/OleColor.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtWebBrowser.h"
#include "skin/VBDirectUI.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kTileSize = GridGeometry::kTileSize;
// Number of 10 ms Timer1 ticks the random pick runs, so the pointer jumps between tiles for about
// a third of a second.
constexpr int kRandomPickSteps = 32;
// Captions are laid out in 86.6 pixels of the tile's caption strip.
constexpr int kCaptionWidth = 86;

const QString kNextBatch = QStringLiteral("换一批");
const QString kPickForMe = QStringLiteral("帮我选");
const QString kCategories = QStringLiteral("分类：");
const QString kHintDefault = QStringLiteral("Tembrisk游戏全集");
const QString kListNameDefault = QStringLiteral(">> 全部分类");
const QString kUpdateText = QStringLiteral("发现新版本，正在更新到最新版。。。");

// Labels made here draw no background and let every mouse event through to the widget below, so
// hover and clicks still reach the tiles and pictures under the text.
QLabel* TransparentLabel(QWidget* parent, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void SetTextColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// The hint bubble: a dark, translucent speech bubble for light text.
QImage BubblePicture() {
    // A 220x34 image: a 27-pixel-high rounded body starting at y 6.5 with a pointer triangle on
    // its top edge between x 18 and 32; simplified() merges triangle and body into one outline so
    // the border has no seam between them.
    QImage image(220, 34, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 6.5, 219, 27), 8, 8);
    path.moveTo(18, 7);
    path.lineTo(26, 0.5);
    path.lineTo(32, 7);
    p.fillPath(path.simplified(), QColor(20, 30, 48, 215));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawPath(path.simplified());
    return image;
}

// The update notice bar behind its red text.
QImage UpdateBarPicture() {
    QImage image(420, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 248, 214, 235));
    p.setPen(QColor(230, 200, 120));
    p.drawRoundedRect(QRectF(0.5, 0.5, 419, 17), 4, 4);
    return image;
}

// The loading bar's empty and full pictures.
QImage LoadingBarPicture(bool full) {
    QImage image(240, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 12);
    if (full) {
        g.setColorAt(0, QColor(126, 196, 255));
        g.setColorAt(1, QColor(40, 120, 210));
    } else {
        g.setColorAt(0, QColor(230, 236, 244));
        g.setColorAt(1, QColor(200, 210, 224));
    }
    p.setBrush(g);
    p.setPen(QColor(255, 255, 255, 160));
    p.drawRoundedRect(QRectF(0.5, 0.5, 239, 11), 5, 5);
    return image;
}

} // namespace

// Delegates with an empty Services, so the constructor below fills in every default.
Gamemain::Gamemain(AppState& state, QWidget* parent) : Gamemain(state, Services{}, parent) {}

Gamemain::Gamemain(AppState& state, Services services, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Tembrisk"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Each missing service gets a default; the own* members hold the defaults so the raw pointers
    // kept in services_ stay valid as long as the window does.
    if (!services_.statistics) {
        ownStatistics_ = std::make_unique<HttpStatisticsBrowser>();
        services_.statistics = ownStatistics_.get();
    }
    if (!services_.messages) {
        ownMessages_ = std::make_unique<QtMessageBoxes>();
        services_.messages = ownMessages_.get();
    }
    if (!services_.makeWebBrowser) {
        services_.makeWebBrowser = [](QWidget* p) { return std::make_unique<QtWebBrowser>(p); };
    }
    if (!services_.setCursorPos) {
        services_.setCursorPos = [](QPoint at) { QCursor::setPos(at); };
    }
    tm_ = std::make_unique<TmButton>();
    views_ = std::make_unique<ViewBuilders>(state_, *this);
    // Navigation and PictureChain see this window only through their host interfaces; the casts
    // choose which base the reference binds to.
    nav_ = std::make_unique<Navigation>(state_, static_cast<NavigationHost&>(*this));
    chain_ = std::make_unique<PictureChain>(state_, static_cast<PictureChainHost&>(*this));
    CreateControls();
}

// Stops the timers so no tick reaches a window being destroyed, and cancels a picture download
// that is still running.
Gamemain::~Gamemain() {
    Timer1_.stop();
    Timer2_.stop();
    Timer3_.stop();
    if (Down_) {
        Down_->CancelDownload();
    }
}

QString Gamemain::Resource(const QString& relative) const {
    return AppFolder::Resolve(state_.AppPath, relative);
}

// A shipped picture of the window, or a drawn one of the same role when it is missing.
QImage Gamemain::PictureOr(const QString& relative, const QImage& drawn) const {
    QImage shipped(Resource(relative));
    return shipped.isNull() ? drawn : shipped;
}

cItem* Gamemain::NewTile(QWidget* parent, QSize size) {
    auto* tile = new cItem(state_, parent, size);
    tile->resize(size);
    return tile;
}

// Binds slot number n into each handler, so a tile reports which grid slot it occupies rather than
// itself.
void Gamemain::WireTile(cItem* tile, int n) {
    connect(tile, &cItem::MouseMove, this, [this, n](qint16, qint16, float, float) { cItem_MouseMove(n); });
    connect(tile, &cItem::MouseOut, this, [this, n] { cItem_MouseOut(n); });
    connect(tile, &cItem::MouseUp, this, [this, n](qint16, qint16, float, float) { cItem_MouseUp(n); });
    connect(tile, &cItem::DblClick, this, [this, n] { cItem_DblClick(n); });
    // The first tile is wired before TSItem_ exists, hence the check; every later tile is stacked
    // under the panel so an open panel stays above grid tiles made after it.
    if (TSItem_) {
        tile->stackUnder(TSItem_);
    }
}

// Creates every child widget hidden or unplaced and makes each signal connection once; Form_Load
// and SetSkin later give the widgets pictures, geometry and visibility.
void Gamemain::CreateControls() {
    const QImage icon(Resource(QStringLiteral("Resources/tembrisk.png")));
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    LogPic_ = new PictureBox(this);
    LogPic_->hide();
    // Four navigation boxes; index i reaches the handlers, and TmButton numbers the same boxes i +
    // 1.
    for (int i = 0; i < 4; ++i) {
        auto* box = new PictureBox(this);
        box->hide();
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &PictureBox::MouseDown, this,
                [this, i](Qt::MouseButtons, int x, int y) { CMD_MouseDown(i, x, y); });
        connect(box, &PictureBox::MouseMove, this,
                [this, i](Qt::MouseButtons b, int x, int y) { CMD_MouseMove(i, b, x, y); });
        connect(box, &PictureBox::MouseUp, this,
                [this, i](Qt::MouseButton, int x, int y) { CMD_MouseUp(i, x, y); });
        CMD_[size_t(i)] = box;
    }

    BackImg_ = new PictureBox(this);
    // The content area: one pixel in from each side, starting 96 pixels down and ending 9 pixels
    // above the bottom of kFormSize.
    BackImg_->setGeometry(QRect(QPoint(1, 96), MainLayout::kFormSize - QSize(2, 105)));

    GameBack_ = new QLabel(this);
    GameBack_->setAutoFillBackground(true);
    static_cast<QLabel*>(GameBack_.data())
        ->setPixmap(QPixmap::fromImage(QImage(Resource(QStringLiteral("Resources/webback.png")))));
    GameBack_->hide();

    // The hint bubble belongs to the window, not the content area, and lets the mouse through so
    // it never takes hover from the navigation boxes it points at.
    TSPic_ = new QLabel(this);
    const QImage bubble = PictureOr(QStringLiteral("Resources/bubble.png"), BubblePicture());
    TSPic_->setPixmap(QPixmap::fromImage(bubble));
    TSPic_->resize(bubble.size());
    TSPic_->setAttribute(Qt::WA_TranslucentBackground);
    TSPic_->setAttribute(Qt::WA_TransparentForMouseEvents);
    TSPic_->hide();
    TS_ = TransparentLabel(TSPic_, kHintDefault);
    TS_->setGeometry(8, 0, bubble.width() - 16, bubble.height());
    TS_->setAlignment(Qt::AlignCenter);
    SetTextColor(TS_, QColor(255, 255, 0));

    // Slot 0 exists from the start so Form_Load can place it; AddGameTile creates the other slots
    // on demand.
    auto* first = NewTile(BackImg_, QSize(kTileSize, kTileSize));
    first->hide();
    tiles_.push_back(first);
    WireTile(first, 0);

    // TSItem_ is a tile used only as the detail panel's picture; the labels below are its siblings
    // in the content area, not its children, so ShowGameDetails and HidePanel move and show them
    // one by one.
    TSItem_ = NewTile(BackImg_, MainLayout::kDetailPanel);
    TSItem_->hide();
    LBCaption_ = TransparentLabel(BackImg_);
    LbList1_ = TransparentLabel(BackImg_, QStringLiteral("类型:"));
    LBList_ = TransparentLabel(BackImg_);
    LBSize1_ = TransparentLabel(BackImg_, QStringLiteral("大小:"));
    LBSize_ = TransparentLabel(BackImg_);
    LBBQ_ = TransparentLabel(BackImg_, QStringLiteral("标签:"));
    LBBQ1_ = TransparentLabel(BackImg_);
    // A row of 35 dashes separating the tag rows from the description.
    LB_ = TransparentLabel(BackImg_, QString(35, QLatin1Char('-')));
    LBInfo_ = TransparentLabel(BackImg_);
    QFont captionFont;
    captionFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                             QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    captionFont.setPointSizeF(10.5);
    captionFont.setBold(true);
    LBCaption_->setFont(captionFont);
    SetTextColor(LBCaption_, Qt::black);
    SetTextColor(LbList1_, OleColor::ToQColor(0x404040));
    SetTextColor(LBList_, OleColor::ToQColor(0x008000));
    SetTextColor(LBSize1_, OleColor::ToQColor(0x404040));
    SetTextColor(LBSize_, Qt::black);
    SetTextColor(LBBQ_, OleColor::ToQColor(0x404040));
    SetTextColor(LBBQ1_, Qt::black);
    SetTextColor(LB_, OleColor::ToQColor(0x80000010u));
    SetTextColor(LBInfo_, OleColor::ToQColor(0x808080));
    for (QLabel* l : {LbList1_.data(), LBList_.data(), LBSize1_.data(), LBSize_.data(), LBBQ_.data()}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The description wraps from the top-left inside its fixed box; the tags label wraps too, its
    // height limited in ShowGameDetails.
    LBInfo_->setWordWrap(true);
    LBInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LBBQ1_->setWordWrap(true);
    for (QLabel* l : {LBCaption_.data(), LbList1_.data(), LBList_.data(), LBSize1_.data(), LBSize_.data(),
                      LBBQ_.data(), LBBQ1_.data(), LB_.data(), LBInfo_.data()}) {
        l->hide();
    }

    LBListName_ = TransparentLabel(BackImg_, kListNameDefault);
    QFont listFont = LBListName_->font();
    listFont.setPointSizeF(10.5);
    LBListName_->setFont(listFont);

    ListItem_ = NewTile(BackImg_, QSize(85, 40));
    ListItem_->hide();
    connect(ListItem_.data(), &cItem::MouseUp, this,
            [this](qint16, qint16, float, float) { ListItem_MouseUp(); });
    NewGame_ = NewTile(BackImg_, QSize(85, 40));
    NewGame_->hide();
    connect(NewGame_.data(), &cItem::Click, this, [this] { NewGame_Click(); });
    NewItem_ = NewTile(BackImg_, QSize(85, 40));
    NewItem_->hide();
    connect(NewItem_.data(), &cItem::Click, this, [this] { NewItem_Click(); });

    UpdatePic_ = new QLabel(BackImg_);
    const QImage bar = PictureOr(QStringLiteral("Resources/updatebar.png"), UpdateBarPicture());
    UpdatePic_->setPixmap(QPixmap::fromImage(bar));
    UpdatePic_->resize(bar.size());
    UpdatePic_->hide();
    UpdateLable_ = TransparentLabel(UpdatePic_, kUpdateText);
    UpdateLable_->setGeometry(8, 0, bar.width() - 16, bar.height());
    SetTextColor(UpdateLable_, QColor(255, 0, 0));

    // Shipped progress pictures are preferred; the drawn 240x12 bars are used only when a file is
    // missing.
    LodingPB_ = new ucProgressBar(this);
    LodingPB_->SetBarPictureBack(
        PictureOr(QStringLiteral("Resources/progress/loading_back.png"), LoadingBarPicture(false)));
    LodingPB_->SetBarPictureFore(
        PictureOr(QStringLiteral("Resources/progress/loading_fore.png"), LoadingBarPicture(true)));
    LodingPB_->hide();

    DLFile_ = new bkDLControl(this);
    DLFile_->SetMessageBoxes(services_.messages);
    Down_ = new bkDLControl(this);
    Down_->SetMessageBoxes(services_.messages);
    // Completion passes the saved file name along with the byte count, since PictureChain needs to
    // know which file arrived.
    connect(Down_.data(), &bkDLControl::DLComplete, this,
            [this](qint32 bytes) { chain_->Down_DLComplete(bytes, Down_->SaveFileName()); });
    connect(Down_.data(), &bkDLControl::DLError, this,
            [this](qint32 number, const QString& description) { chain_->Down_DLError(number, description); });

    // Timer1 ticks every 10 ms for the random pick; Timer2 and Timer3 every 100 ms for the picture
    // chain steps and the hover delay.
    Timer1_.setInterval(10);
    Timer2_.setInterval(100);
    Timer3_.setInterval(100);
    connect(&Timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(&Timer2_, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(&Timer3_, &QTimer::timeout, this, [this] { Timer3_Timer(); });
}

void Gamemain::Form_Load() {
    // Every button tile gets the same pair of pictures, moer1 and moer, with its own text as
    // caption and no address.
    auto buttonTile = [this](cItem* tile, const QString& caption) {
        tile->SetPath(caption, QString(), Resource(QStringLiteral("Resources/Item/moer1.png")),
                      Resource(QStringLiteral("Resources/Item/moer.png")), QString(), QString(), false,
                      false);
    };
    // 1. Button tiles and the detail panel's background.
    buttonTile(NewItem_, kNextBatch);
    buttonTile(NewGame_, kPickForMe);
    buttonTile(ListItem_, kCategories);
    const QString panel = Resource(QStringLiteral("Resources/Item/tsr.png"));
    TSItem_->SetPath(QString(), QString(), panel, panel, QString(), QString(), false, false);
    // 2.-4.
    LogPic_->setGeometry(MainLayout::kLogo);
    // Resets the hover delay state before any tile can report movement.
    hover_ = HoverDelay();
    resize(MainLayout::kFormSize);
    // Centers the window on the primary screen's available area; with no screen it stays where it
    // is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // 5., 6. The web view itself comes after the first paint.
    GameBack_->setGeometry(MainLayout::GameBack(size()));
    // 7.
    SetSkin();
    // 8.
    tiles_[0]->move(MainLayout::kFirstTile);
    // 9.
    BackImg_->hide();
    SetTextColor(LBListName_, OleColor::ToQColor(state_.BreadcrumbColor));
    RequestStatistics(QStringLiteral("xyxtj.html?qd"));
    BackImg_->show();
    // 10.-12.
    UpdatePic_->move(MainLayout::UpdateBar(BackImg_->size()));
    ListItem_->hide();
    LBListName_->hide();
    TSPic_->move(MainLayout::kHintBubble);
    // 13.-15. Where the web view will go once it exists.
    if (!state_.ServerUrl.isEmpty()) {
        startPage_ = state_.ServerUrl + QStringLiteral("webgame.html");
    } else {
        startPage_ = OfflinePage::Write(state_.AppPath);
    }
    // 16., 17.
    state_.HomeView = true;
    // ShowFeaturedGames takes the start id by reference, so a local variable is passed.
    qint32 start = 1;
    views_->ShowFeaturedGames(start);
    GameBack_->hide();
    // Places the button tiles, loading bar and panel by the final window size now that they have
    // pictures.
    Form_Resize();
}

// Skins the window: replaces any previous skin frame, loads the logo, content area and navigation
// buttons through TmButton and marks the home button selected, with the logo and content area
// hidden during the switch.
void Gamemain::SetSkin() {
    // 1.
    LogPic_->hide();
    BackImg_->hide();
    // 2.-5. The skin frame paints the window from now on.
    c_DirectUI_.reset();
    c_DirectUI_ = std::make_unique<VBDirectUI>(state_.AppPath);
    connect(c_DirectUI_.get(), &VBDirectUI::ControlButtonClick, this,
            [this](qint32& index, qint32& x, qint32& y, bool& cancel) {
                c_DirectUI_ControlButtonClick(index, x, y, cancel);
            });
    c_DirectUI_->SetBackState(state_.AppPath + QStringLiteral("Skin/") + state_.SkinName +
                              QStringLiteral("/bkg.jpg"));
    c_DirectUI_->Skin(state_.SkinName, this);
    c_DirectUI_->MaxButton(false);
    // Sees the first paint before the frame takes it.
    installEventFilter(this);
    // 6.
    for (int i = 0; i < 4; ++i) {
        CMD_[size_t(i)]->setGeometry(MainLayout::NavButton(size(), i));
    }
    // 7. The content area's corners are rounded and its background captured from the skin.
    tm_->Load(BackImg_, 3, QString(), QString(), 10, 255, TmButton::PictureTop, BackImg_->width(),
              BackImg_->height());
    // 8.
    const QString skinLogo = Resource(QStringLiteral("Skin/") + state_.SkinName + QStringLiteral("/log.png"));
    // A skin's own log.png is used only when a skin name is set and the file exists; otherwise the
    // shipped logo is loaded.
    if (!state_.SkinName.isEmpty() && QFileInfo(skinLogo).isFile()) {
        tm_->Load(LogPic_, 5, skinLogo, QString(), 10, 255, LogPic_->width(), LogPic_->height(), 32);
    } else {
        tm_->Load(LogPic_, 5, Resource(QStringLiteral("Resources/log.png")), QString(), 10, 255,
                  TmButton::PictureTop, LogPic_->width(), LogPic_->height());
    }
    // 9.
    for (int i = 0; i < 4; ++i) {
        // Box i gets picture Navigation::kPictures[i] at 48x48 under TmButton index i + 1, the
        // same index the mouse handlers pass.
        tm_->Load(CMD_[size_t(i)], i + 1,
                  Resource(QStringLiteral("Resources/tab/") + Navigation::kPictures[i]), QString(), 10,
                  0xFFFFFF, TmButton::PictureTop, 48, 48);
    }
    // 10.
    LogPic_->show();
    BackImg_->show();
    for (PictureBox* box : CMD_) {
        box->show();
    }
    // 11. The home button starts as the selected one.
    tm_->MouseDown(CMD_[0], 1, 1, 1);
    tm_->MouseUp(CMD_[0], 1);
}

// Cancels the frame's control button with index 1; every other index goes ahead.
void Gamemain::c_DirectUI_ControlButtonClick(qint32 Index, qint32, qint32, bool& Cancel) {
    if (Index == 1) {
        Cancel = true;
    }
}

// Skips work while minimized, when the size is no real layout. MainLayout::Resize derives every
// rect from the window size and the loading bar's width, and ReDrawBitmap follows each setGeometry
// so each tile's picture matches its new size.
void Gamemain::Form_Resize() {
    if (isMinimized()) {
        return;
    }
    const MainLayout::ResizeLayout r = MainLayout::Resize(size(), LodingPB_->width());
    BackImg_->setGeometry(r.backImg);
    NewItem_->setGeometry(r.nextBatch);
    NewItem_->ReDrawBitmap();
    NewGame_->setGeometry(r.pickForMe);
    NewGame_->ReDrawBitmap();
    LodingPB_->move(r.loadingBar);
    ListItem_->setGeometry(r.categories);
    ListItem_->ReDrawBitmap();
    LBListName_->move(r.listName);
    TSItem_->setGeometry(r.detailPanel);
    TSItem_->ReDrawBitmap();
    BackImg_->update();
}

// Runs only once; unloaded_ turns later calls, such as a second close, into no-ops. After the
// timers stop and the paint filter goes, every other visible top-level window is closed too.
void Gamemain::Form_Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    Timer1_.stop();
    Timer2_.stop();
    Timer3_.stop();
    removeEventFilter(this);
    // The close request may come from inside the frame's own mouse handling.
    if (c_DirectUI_) {
        // release() gives up ownership so the pointer does not delete the frame as well;
        // deleteLater deletes it once control is back in the event loop.
        c_DirectUI_.release()->deleteLater();
    }
    tm_.reset();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isWindow() && w->isVisible()) {
            w->close();
        }
    }
}

void Gamemain::Form_Terminate() {
    // Quits the application only when the services ask for it; otherwise closing leaves the event
    // loop running.
    if (services_.endProgramOnClose) {
        QCoreApplication::quit();
    }
}

// --- The grid -------------------------------------------------------------------------------------

QString Gamemain::CaptionForTile(const QString& name) const {
    QFont font;
    if (!state_.CaptionFontFamily.isEmpty()) {
        font.setFamily(state_.CaptionFontFamily);
    }
    font.setPixelSize(12);
    return QFontMetrics(font).elidedText(name, Qt::ElideRight, kCaptionWidth);
}

// Places the next game at slot state_.TileIndex and advances that index, so builders call it once
// per game in display order; a negative index adds nothing. An existing tile at the slot is reused
// with the new caption, address, picture and id.
void Gamemain::AddGameTile(const QString& name, const QString& address, const QString& picture, qint32 id) {
    // Lets pending events run while a view adds many tiles, so other handlers can run in the
    // middle of a build.
    DoEvents();
    const int n = state_.TileIndex;
    if (n < 0) {
        return;
    }
    state_.IconState = state_.HomeView;
    if (size_t(n) >= tiles_.size()) {
        // E.g. with 3 tiles and n = 5, the list grows to 6 and slots 3 and 4 stay null until
        // filled.
        tiles_.resize(size_t(n) + 1, nullptr);
    }
    cItem*& tile = tiles_[size_t(n)];
    if (!tile) {
        tile = NewTile(BackImg_, QSize(kTileSize, kTileSize));
        WireTile(tile, n);
    }
    tile->resize(kTileSize, kTileSize);
    tile->SetItemIndex(n);
    // The position depends on the slot, the content area size, the page size and whether the home
    // or the grid layout applies.
    const GridGeometry geometry(BackImg_->size(), state_.PageSize);
    tile->move(
        geometry.TilePosition(n, state_.HomeView ? GridGeometry::Layout::Home : GridGeometry::Layout::Grid));
    tile->SetPath(CaptionForTile(name), address, picture);
    tile->SetID(id);
    tile->show();
    ++state_.TileIndex;
}

// Moves each tile from firstSlot on to the parked position GridGeometry gives for where it is now;
// a negative firstSlot starts at 0 and empty slots are skipped.
void Gamemain::ParkTiles(int firstSlot) {
    const GridGeometry geometry(BackImg_->size(), state_.PageSize);
    for (size_t i = size_t(std::max(firstSlot, 0)); i < tiles_.size(); ++i) {
        if (tiles_[i]) {
            tiles_[i]->move(geometry.ParkedPosition(tiles_[i]->pos()));
            DoEvents();
        }
    }
}

void Gamemain::SetGridVisible(bool visible) {
    BackImg_->setVisible(visible);
}

void Gamemain::SetLoadingVisible(bool visible) {
    LodingPB_->setVisible(visible);
    if (visible) {
        LodingPB_->raise();
    }
}

void Gamemain::SetLoadingMax(int max) {
    LodingPB_->SetMax(max);
}

void Gamemain::SetLoadingValue(int value) {
    LodingPB_->SetValue(value);
}

int Gamemain::LoadingValue() const {
    return LodingPB_->Value();
}

void Gamemain::SetListCaption(const QString& caption) {
    LBListName_->setText(caption);
    LBListName_->adjustSize();
}

void Gamemain::SetNextBatchVisible(bool visible) {
    NewItem_->setVisible(visible);
}

void Gamemain::SetPickForMeVisible(bool visible) {
    NewGame_->setVisible(visible);
}

void Gamemain::CancelPictureDownload() {
    chain_->ViewBuildStarting();
}

void Gamemain::StartPictureDownload(const QString& url, const QString& folder) {
    chain_->ChainStarted();
    BeginDownload(url, folder);
}

bool Gamemain::BeginDownload(const QString& url, const QString& folder) {
    Down_->SetFileURL(url);
    Down_->SetSaveFilePath(folder);
    return Down_->BeginDownload(false);
}

void Gamemain::CancelDownload() {
    Down_->CancelDownload();
}

void Gamemain::SetStepTimerEnabled(bool enabled) {
    if (enabled) {
        Timer2_.start();
    } else {
        Timer2_.stop();
    }
}

// Shows a picture for the given slot while keeping its caption and address; a slot without a tile
// is ignored.
void Gamemain::ShowTilePicture(int tile, const QString& url) {
    cItem* t = Tile(tile);
    if (!t) {
        return;
    }
    // The picture is in the cache now; should it still be missing, the tile must not queue it into
    // the running chain.
    const PictureQueue queue = state_.Pictures;
    t->SetPath(t->Caption(), t->Path(), url);
    state_.Pictures = queue;
    update();
}

// Null for any index outside tiles_ and also for slots that were grown but never filled.
cItem* Gamemain::Tile(int index) const {
    if (index < 0 || size_t(index) >= tiles_.size()) {
        return nullptr;
    }
    return tiles_[size_t(index)];
}

QWidget* Gamemain::ContentArea() const {
    return BackImg_;
}

// --- Navigation -----------------------------------------------------------------------------------

void Gamemain::ShowFeaturedGames() {
    HideGameDetails();
    qint32 start = 1;
    views_->ShowFeaturedGames(start);
}

// startId is passed by reference, so any change the builder makes reaches the caller.
void Gamemain::ShowGames(qint32& startId, const QString& filterText) {
    HideGameDetails();
    views_->ShowGames(startId, filterText);
}

void Gamemain::ShowCategories(qint32& startId) {
    HideGameDetails();
    views_->ShowCategories(startId);
}

// The page is appended to ServerUrl as is; with an empty ServerUrl only the relative page is
// requested.
void Gamemain::RequestStatistics(const QString& page) {
    services_.statistics->Navigate(state_.ServerUrl + page);
}

void Gamemain::RefreshWeb() {
    if (GameWeb_) {
        GameWeb_->Refresh();
    }
}

// Maps a Control to its widget; a value outside the cases gives null, which SetVisible ignores and
// IsVisible reports as not visible.
QWidget* Gamemain::ControlWidget(Control control) const {
    switch (control) {
    case Control::ListItem:
        return ListItem_;
    case Control::NewGame:
        return NewGame_;
    case Control::NewItem:
        return NewItem_;
    case Control::ListName:
        return LBListName_;
    case Control::GameBack:
        return GameBack_;
    case Control::CategoryLabel:
        return LBList_;
    }
    return nullptr;
}

void Gamemain::SetVisible(Control control, bool visible) {
    if (QWidget* w = ControlWidget(control)) {
        w->setVisible(visible);
        // GameBack_ holds the web view, so it is raised over the tiles whenever it is shown.
        if (visible && control == Control::GameBack) {
            w->raise();
        }
    }
}

bool Gamemain::IsVisible(Control control) const {
    // Its own flag: the content area is hidden while a view is built, its children are not.
    const QWidget* w = ControlWidget(control);
    // E.g. a button tile shown while BackImg_ is hidden still counts as visible.
    return w && !w->isHidden();
}

// Turns the builder's record for a shown tile into Navigation's own entry type, copying kind, id
// and name; a slot past the shown list gives nullopt.
std::optional<NavigationHost::TileEntry> Gamemain::EntryOfTile(int tile) const {
    const auto& shown = views_->Shown();
    if (tile < 0 || size_t(tile) >= shown.size()) {
        return std::nullopt;
    }
    const ShownEntry& e = shown[size_t(tile)];
    TileEntry entry;
    switch (e.kind) {
    case ShownEntry::Kind::Game:
        entry.kind = TileEntry::Kind::Game;
        break;
    case ShownEntry::Kind::Category:
        entry.kind = TileEntry::Kind::Category;
        break;
    case ShownEntry::Kind::Tag:
        entry.kind = TileEntry::Kind::Tag;
        break;
    case ShownEntry::Kind::Featured:
        entry.kind = TileEntry::Kind::Featured;
        break;
    }
    entry.id = e.id;
    entry.caption = e.name;
    return entry;
}

// TmButton is gone after Form_Unload, so each forward to it checks tm_ first.
void Gamemain::CMD_MouseDown(int Index, int X, int Y) {
    if (tm_) {
        tm_->MouseDown(CMD_[size_t(Index)], Index + 1, X, Y);
    }
}

void Gamemain::CMD_MouseMove(int Index, Qt::MouseButtons Button, int X, int Y) {
    PictureBox* box = CMD_[size_t(Index)];
    if (tm_) {
        tm_->MouseMove(box, Index + 1, X, Y);
    }
    // The bubble text follows the box under the pointer, taken from Navigation::kHints by the same
    // index.
    TS_->setText(Navigation::kHints[Index]);
    // With no button held, the bubble shows only while the pointer is inside the box, both edges
    // included; during a drag its visibility is left as it was.
    if (Button == Qt::NoButton) {
        const bool inside = X >= 0 && X <= box->width() && Y >= 0 && Y <= box->height();
        TSPic_->setVisible(inside);
        if (inside) {
            TSPic_->raise();
        }
    }
}

void Gamemain::CMD_MouseUp(int Index, int, int Y) {
    PictureBox* box = CMD_[size_t(Index)];
    // A release below the box, or while the catalog is busy, is ignored, so dragging off the
    // bottom edge or clicking during a query starts no navigation.
    if (Y > box->height() || state_.CatalogBusy) {
        return;
    }
    if (tm_) {
        tm_->MouseUp(box, Index + 1);
    }
    nav_->CMD_MouseUp(Index, Y, box->height());
}

void Gamemain::ListItem_MouseUp() {
    nav_->ListItem_MouseUp();
}

void Gamemain::NewItem_Click() {
    HideGameDetails();
    nav_->NewItem_Click();
}

void Gamemain::cItem_MouseUp(int Index) {
    nav_->cItem_MouseUp(Index);
}

void Gamemain::cItem_DblClick(int) {
    // Starting a game belongs to the player window.
}

// --- Detail panel and random pick ---------------------------------------------------------------

void Gamemain::cItem_MouseMove(int Index) {
    // Whether the pick button is shown is passed on to HoverDelay, which decides whether this move
    // starts the delay before the panel opens.
    if (hover_.MouseMove(Index, IsVisible(Control::NewGame)) == HoverDelay::Action::StartTimer) {
        Timer3_.start();
    }
}

void Gamemain::cItem_MouseOut(int Index) {
    // A tile reports the pointer gone a poll after it left, when the next tile may already have
    // started its delay: that delay stands, only a panel still open for the old tile goes.
    if (hover_.HoveredTile() >= 0 && Index != hover_.HoveredTile()) {
        HidePanel();
        return;
    }
    // Leaving the hovered tile, or with no tile hovered, clears the hover state, hides the panel
    // and stops the delay.
    HideGameDetails();
    Timer3_.stop();
}

// Each 100 ms tick advances HoverDelay; the timer stops once the delay is no longer running, and
// the panel opens for the hovered tile when the delay says so.
void Gamemain::Timer3_Timer() {
    const HoverDelay::Action action = hover_.Tick(state_.HomeView);
    if (!hover_.Running()) {
        Timer3_.stop();
    }
    if (action == HoverDelay::Action::ShowPanel) {
        ShowGameDetails(hover_.HoveredTile());
    }
}

// Fills and places the panel for slot Index; a missing or hidden tile, or no catalog row for its
// id, leaves everything as it was. Size hints give most label sizes, with fixed boxes for the
// caption, tags and description, and DetailPanelPlacement turns them with the panel position into
// rects.
void Gamemain::ShowGameDetails(int Index) {
    cItem* tile = Tile(Index);
    if (!tile || tile->isHidden()) {
        return;
    }
    const auto details = GameDetails::Read(state_, tile->ID());
    if (!details) {
        return;
    }
    LBCaption_->setText(details->name);
    LBList_->setText(details->category);
    LBSize_->setText(details->size);
    LBBQ1_->setText(details->tags);
    LBInfo_->setText(details->description);

    const QSize panelSize = TSItem_->size();
    const QPoint at = DetailPanelPlacement::PanelPosition(tile->geometry(), panelSize, BackImg_->size());
    auto sizeOf = [](QLabel* l) { return l->sizeHint(); };
    DetailPanelPlacement::LabelSizes sizes;
    // The caption box spans the panel less 30 pixels and is one line of its font plus 4 pixels
    // high.
    sizes.caption = QSize(panelSize.width() - 30, QFontMetrics(LBCaption_->font()).height() + 4);
    sizes.listTitle = sizeOf(LbList1_);
    sizes.list = sizeOf(LBList_);
    sizes.sizeTitle = sizeOf(LBSize1_);
    sizes.size = sizeOf(LBSize_);
    sizes.tagsTitle = sizeOf(LBBQ_);
    // heightForWidth gives the wrapped height at 150 pixels, capped at 36; when it reports 0 or
    // less the plain size hint height is used, e.g. tags needing 45 pixels are cut to 36.
    sizes.tags = QSize(150, LBBQ1_->heightForWidth(150) > 0 ? std::min(LBBQ1_->heightForWidth(150), 36)
                                                            : sizeOf(LBBQ1_).height());
    sizes.separator = sizeOf(LB_);
    // Labels of one row share a height, so Chinese and Latin texts sit on one line.
    const int rowHeight = std::max(
        {sizes.listTitle.height(), sizes.list.height(), sizes.sizeTitle.height(), sizes.size.height()});
    for (QSize* row : {&sizes.listTitle, &sizes.list, &sizes.sizeTitle, &sizes.size}) {
        row->setHeight(rowHeight);
    }
    // The tags heading grows to the row height but never shrinks below its own hint.
    sizes.tagsTitle.setHeight(std::max(sizes.tagsTitle.height(), rowHeight));
    sizes.info = QSize(200, 96);
    const DetailPanelPlacement::LabelRects rects =
        DetailPanelPlacement::PlaceLabels(at, sizes, panelSize.width());
    LBCaption_->setGeometry(rects.caption);
    // The name is elided again once the caption rect is known, so it fits the placed width.
    LBCaption_->setText(
        QFontMetrics(LBCaption_->font()).elidedText(details->name, Qt::ElideRight, rects.caption.width()));
    LbList1_->setGeometry(rects.listTitle);
    LBList_->setGeometry(rects.list);
    LBSize1_->setGeometry(rects.sizeTitle);
    LBSize_->setGeometry(rects.size);
    LBBQ_->setGeometry(rects.tagsTitle);
    LBBQ1_->setGeometry(rects.tags);
    LB_->setGeometry(rects.separator);
    LBInfo_->setGeometry(rects.info);

    // The panel is shown and raised before the labels; raising each label afterwards keeps the
    // text above the panel picture, since they are siblings.
    TSItem_->move(at);
    TSItem_->ReDrawBitmap();
    TSItem_->show();
    TSItem_->raise();
    update();
    for (QLabel* l : {LBCaption_.data(), LbList1_.data(), LBList_.data(), LBSize1_.data(), LBSize_.data(),
                      LBBQ_.data(), LBBQ1_.data(), LB_.data(), LBInfo_.data()}) {
        l->show();
        l->raise();
    }
}

// Clears the hover state as well, whereas HidePanel leaves a running delay alone.
void Gamemain::HideGameDetails() {
    hover_.MouseOut();
    HidePanel();
}

void Gamemain::HidePanel() {
    TSItem_->hide();
    for (QLabel* l : {LBCaption_.data(), LbList1_.data(), LBList_.data(), LBSize1_.data(), LBSize_.data(),
                      LBBQ_.data(), LBBQ1_.data(), LB_.data(), LBInfo_.data()}) {
        l->hide();
    }
}

void Gamemain::NewGame_Click() {
    PickCountdown_ = kRandomPickSteps;
    Timer1_.start();
}

// Each tick moves the pointer onto a random tile; the tick that reaches zero stops the timer but
// still moves once. k lies in [0, TileIndex), e.g. with TileIndex 12 a draw of 0.5 picks slot 6; a
// slot without a tile skips the move.
void Gamemain::Timer1_Timer() {
    --PickCountdown_;
    if (PickCountdown_ <= 0) {
        Timer1_.stop();
    }
    if (state_.TileIndex < 0) {
        return;
    }
    const int k = int(QRandomGenerator::global()->generateDouble() * state_.TileIndex);
    cItem* tile = Tile(k);
    if (!tile) {
        return;
    }
    // The tile's position in the content area is offset by the area's screen origin; setCursorPos
    // is the injected service, so the move can be replaced.
    services_.setCursorPos(GridGeometry::PickPoint(BackImg_->mapToGlobal(QPoint(0, 0)), tile->pos()));
}

void Gamemain::Timer2_Timer() {
    chain_->Timer2_Timer();
}

// --- Window events --------------------------------------------------------------------------------

void Gamemain::CreateWebView() {
    if (GameWeb_ || startPage_.isEmpty()) {
        return;
    }
    GameWeb_ = services_.makeWebBrowser(GameBack_);
    const QRect web = MainLayout::GameWeb(GameBack_->size());
    GameWeb_->SetGeometry(web.x(), web.y(), web.width(), web.height());
    GameWeb_->SetSilent(true);
    GameWeb_->Navigate(startPage_);
    GameWeb_->SetSilent(true);
    GameWeb_->SetVisible(true);
}

// Only the first call acts; the web view is created on the next turn of the event loop, after the
// paint in progress has finished.
void Gamemain::FirstPaintSeen() {
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        QTimer::singleShot(0, this, [this] { CreateWebView(); });
    }
}

// Watches its own Paint events so the first paint is seen even while the skin frame paints the
// window, then lets the event go on.
bool Gamemain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Paint) {
        FirstPaintSeen();
    }
    return QWidget::eventFilter(watched, event);
}

// Only while no skin frame is attached (it paints the window itself).
void Gamemain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    FirstPaintSeen();
}

// Resizing, showing and a change of window state all lay the window out again through Form_Resize.
void Gamemain::resizeEvent(QResizeEvent*) {
    Form_Resize();
}

void Gamemain::showEvent(QShowEvent*) {
    Form_Resize();
    // Should no paint reach the window (an off-screen run), the web view still comes.
    QTimer::singleShot(1000, this, [this] { FirstPaintSeen(); });
}

void Gamemain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        Form_Resize();
    }
    QWidget::changeEvent(event);
}

// Unloads first so timers and the frame stop before the close is accepted; Form_Terminate may then
// quit the application.
void Gamemain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    Form_Terminate();
}

QWidget* Gamemain::HintBubble() const {
    return TSPic_;
}

QString Gamemain::HintText() const {
    return TS_->text();
}

QString Gamemain::ListCaption() const {
    return LBListName_->text();
}

bool Gamemain::ListCaptionVisible() const {
    return !LBListName_->isHidden();
}

bool Gamemain::DetailPanelVisible() const {
    return !TSItem_->isHidden();
}

QRect Gamemain::DetailPanelGeometry() const {
    return TSItem_->geometry();
}

// Same order as DetailPanel::texts(): name, category, size, tags, description.
QStringList Gamemain::DetailTexts() const {
    return {LBCaption_->text(), LBList_->text(), LBSize_->text(), LBBQ1_->text(), LBInfo_->text()};
}

cItem* Gamemain::NextBatchButton() const {
    return NewItem_;
}

cItem* Gamemain::PickForMeButton() const {
    return NewGame_;
}

cItem* Gamemain::CategoriesButton() const {
    return ListItem_;
}
