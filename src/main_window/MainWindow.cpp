/*
 * Builds and runs the main window. The constructor fills in a default for each service not passed
 * in, then creates the page builder, navigation, picture fetcher and game launcher, and finally
 * the early widgets through createControls. load() sizes and centres the window, applies the skin,
 * picks the start page and opens the home view. createLateControls makes the button tiles, detail
 * panel, search, update notice and loading bar once, and layOut and layOutLateControls place them
 * from MainLayout::resize. lateControlsMade_ is checked before touching those later widgets, and
 * unload() stops timers and the fetcher before tearing down the skin frame and closing other
 * windows.
 */
#include "main_window/MainWindow.h"

#include "catalog/PageBuilder.h"
#include "controls/PictureBox.h"
#include "controls/ImageButtons.h"
#include "controls/PaintedReport.h"
#include "update/SelfUpdate.h"
#include "net/Downloader.h"
#include "controls/GameTile.h"
#include "controls/ProgressBar.h"
#include "drawing/GridGeometry.h"
#include "drawing/MainLayout.h"
#include "imaging/ImageFiles.h"
#include "browse/Navigation.h"
#include "main_window/DetailPanel.h"
#include "main_window/OfflinePage.h"
#include "net/PictureFetcher.h"
#include "platform/AppFolder.h"
#include "platform/HttpStatisticsBrowser.h"
#include "platform/BgrColor.h"
#include "controls/QtMessageBoxes.h"
#include "platform/WebBrowser.h"
#include "webmodule/WebViewFactory.h"
#include "player/GameLauncher.h"
#include "drawing/TileResources.h"
#include "platform/UserFolders.h"
#include "settings/AppSettings.h"
#include "search/GameSearch.h"
#include "mygames/MyGames.h"
#include "skin/SkinnedFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QCursor>
#include <QFileInfo>
#include <QNetworkReply>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace {

// Only the first grid tile is made here, square at this size; the button tiles use their own 85 x
// 40.
constexpr int kTileSize = GridGeometry::kTileSize;
// The box a skin's own logo is drawn in, centred in the larger logo box; see setSkin.
constexpr QSize kSkinLogoSize{80, 32};
// How long the hot page has the engine to itself before the Flash player is readied beside it.
constexpr int kPreparePlayerDelayMs = 5000;

// These captions are looked up on every call, so whichever translator is installed at that moment
// applies; the "MainWindow" context must match the one used in the translation files.
QString nextBatchText() {
    return QCoreApplication::translate("MainWindow", "换一批");
}
QString pickForMeText() {
    return QCoreApplication::translate("MainWindow", "帮我选");
}
QString categoriesText() {
    return QCoreApplication::translate("MainWindow", "分类：");
}
QString hintDefaultText() {
    return QCoreApplication::translate("MainWindow", "Tembrisk游戏全集");
}
QString listCaptionDefaultText() {
    return QCoreApplication::translate("MainWindow", ">> 全部分类");
}
QString updateText() {
    return QCoreApplication::translate("MainWindow", "发现新版本，正在更新到最新版。。。");
}

// The label paints only its text and lets mouse events fall through, so the bubble, bar or tile
// beneath it still gets hovers and clicks.
QLabel* transparentLabel(QWidget* parent, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Changes the WindowText role in a copy of the palette; QLabel paints its text with that role, so
// this recolours the text without a style sheet.
void setTextColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// The hint bubble: a dark, translucent speech bubble for light text.
QImage bubblePicture() {
    // 220 x 34: a rounded body from y 6.5 down, plus a tail whose apex is at (26, 0.5) and whose
    // base runs from x 18 to 32 at y 7, slightly inside the body's top edge. simplified() merges
    // tail and body into one outline, so the fill and the 1 px edge show no seam between them.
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
QImage updateBarPicture() {
    // The 0.5 offsets put the 1 px border on pixel centres, so the 420 x 18 bar's edge stays sharp
    // with antialiasing on.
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
QImage loadingBarPicture(bool full) {
    // Both pictures share the same rounded 240 x 12 shape, so the full one lies exactly over the
    // empty one; only the vertical gradient differs, blue when full and grey when empty.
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

QString MainWindow::Context::cachePath() const {
    return folders.cacheOr(appPath);
}

QString MainWindow::Context::dataPath() const {
    return folders.dataOr(appPath);
}

// Delegates with an empty Services, so the other constructor fills in every default.
MainWindow::MainWindow(const Context& context, QWidget* parent) : MainWindow(context, Services{}, parent) {}

MainWindow::MainWindow(const Context& context, Services services, QWidget* parent)
    : QWidget(parent), ctx_(context), services_(std::move(services)) {
    // Frameless because the skin frame draws the caption and border; closing does not delete the
    // window, so its creator keeps owning it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Tembrisk"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    // Black shows in any area the skin does not paint.
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // A service that is passed in is not owned; a default is held in an own*_ member so the
    // pointer in services_ stays valid as long as the window lives.
    if (!services_.statistics) {
        ownStatistics_ = std::make_unique<HttpStatisticsBrowser>();
        services_.statistics = ownStatistics_.get();
    }
    if (!services_.messages) {
        ownMessages_ = std::make_unique<QtMessageBoxes>();
        services_.messages = ownMessages_.get();
    }
    if (!services_.makeWebBrowser) {
        // The default factory makes the browser with the data path and also schedules readying the
        // player view; because the single shot uses this as its context, it is dropped if the
        // window is destroyed first.
        services_.makeWebBrowser = [this](QWidget* p) {
            auto browser = WebModule::makeBrowser(ctx_.dataPath(), p);
            // The web engine runs from now on; a Flash player readied in the background once the
            // hot page had its time lets the first game start without waiting for it.
            QTimer::singleShot(kPreparePlayerDelayMs, this,
                               [this] { WebModule::prepareSwfView(ctx_.appPath, ctx_.dataPath()); });
            return browser;
        };
    }
    if (!services_.openUrl) {
        services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    if (!services_.setCursorPos) {
        services_.setCursorPos = [](QPoint at) { QCursor::setPos(at); };
    }
    if (!services_.myGames) {
        ownMyGames_ = std::make_unique<MyGames>(ctx_.dataPath());
        services_.myGames = ownMyGames_.get();
    }
    // Order matters: Navigation holds a reference to pages_, so pages_ comes first, and the tile
    // handlers wired in createControls query nav_, so nav_ must exist before them.
    imageButtons_ = std::make_unique<ImageButtons>();
    pages_ = std::make_unique<PageBuilder>(ctx_.catalog, ctx_.appPath, ctx_.settings.cardSiteUrl);
    pages_->setPlayerListsShown(true);
    pages_->setDataPath(ctx_.dataPath());
    nav_ = std::make_unique<Navigation>(*pages_, static_cast<NavigationHost&>(*this));
    // Parented to the window, so Qt deletes it; the destructor and unload() stop it first.
    fetcher_ = new PictureFetcher(ctx_.cachePath(), this);
    connect(fetcher_, &PictureFetcher::pictureReady, this, &MainWindow::onPictureReady);
    connect(fetcher_, &PictureFetcher::idle, this, [this] { reportWhenPainted(this, QStringLiteral("pictures idle")); });
    // The player's preferences go where the player's settings are written (the per-user file of an
    // installed box).
    const QString playerSettings = ctx_.folders.config.isEmpty()
                                       ? AppFolder::resolve(ctx_.appPath, QStringLiteral("Config.Dat"))
                                       : AppFolder::resolve(ctx_.folders.config, QStringLiteral("Config.Dat"));
    // The offline flag is read through a lambda at each launch, so a later change to ctx_.offline
    // reaches the launcher; the launcher's statistics requests go through the window's
    // requestStatistics.
    const GameLauncher::Context launch{
        ctx_.catalog, ctx_.settings.swfHostUrl,
        PlayerWindow::Context{ctx_.appPath, ctx_.dataPath(), ctx_.skinName, playerSettings},
        [this] { return ctx_.offline; }};
    launcher_ = std::make_unique<GameLauncher>(launch, this, [this](const QString& page) { requestStatistics(page); });
    // The hot page's sound would play over the game's.
    connect(launcher_.get(), &GameLauncher::launched, this, [this](PlayerWindow* player) {
        // The check covers a player launched before any hot view exists; unmuting waits for that
        // player's closed signal.
        if (hotView_) {
            hotView_->setMuted(true);
        }
        connect(player, &PlayerWindow::closed, this, [this] {
            if (hotView_) {
                hotView_->setMuted(false);
            }
        });
    });
    // Last, because createControls uses fetcher_ and services_.messages set up above.
    createControls();
}

// Stops the timers and the fetcher while members are still whole, so no timeout or fetcher signal
// reaches a window being destroyed.
MainWindow::~MainWindow() {
    pickTimer_.stop();
    hoverTimer_.stop();
    searchTimer_.stop();
    if (fetcher_) {
        fetcher_->stop();
    }
}

QString MainWindow::resource(const QString& relative) const {
    return AppFolder::resolve(ctx_.appPath, relative);
}

// A shipped picture of the window, or a drawn one of the same role when it is missing.
QImage MainWindow::pictureOr(const QString& relative, const QImage& drawn) const {
    // A missing or unreadable file gives a null image and the drawn one is returned; the drawn
    // picture is built on every call anyway, since it is an argument.
    const QImage shipped = ImageFiles::readPicture(resource(relative));
    return shipped.isNull() ? drawn : shipped;
}

// Every tile, game or button, is built on the shared ctx_.tiles resources.
GameTile* MainWindow::newTile(QWidget* parent, QSize size) {
    auto* tile = new GameTile(ctx_.tiles, parent, size);
    tile->resize(size);
    return tile;
}

// n is the tile's slot, fixed when it is wired, so every handler receives the slot rather than the
// tile. A right release opens the menu only while the view lists games, at the release point
// mapped to screen coordinates; anywhere else it counts as a normal release. stackUnder keeps the
// detail panel above tiles made after it.
void MainWindow::wireTile(GameTile* tile, int n) {
    connect(tile, &GameTile::hovered, this, [this, n] { onTileHovered(n); });
    connect(tile, &GameTile::left, this, [this, n] { onTileLeft(n); });
    connect(tile, &GameTile::released, this, [this, n, tile](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF at) {
        // Only game lists have a menu; elsewhere a right release counts as any other.
        if (button == Qt::RightButton && nav_->view().listsGames()) {
            onTileContextMenu(n, tile->mapToGlobal(at.toPoint()));
            return;
        }
        onTileReleased(n);
    });
    connect(tile, &GameTile::doubleClicked, this, [this, n] { onTileDoubleClicked(n); });
    if (detailPanel_) {
        tile->stackUnder(detailPanel_);
    }
}

void MainWindow::createControls() {
    // Without the icon file the platform's default icon stays.
    const QImage icon = ImageFiles::readPicture(resource(QStringLiteral("Resources/tembrisk.png")));
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    // The logo and the four navigation buttons start hidden; setSkin shows them once their
    // pictures are loaded.
    logo_ = new PictureBox(this);
    logo_->hide();
    // Each button's index is captured, so all four share the same handlers; the release handler
    // needs only y.
    for (int i = 0; i < 4; ++i) {
        auto* box = new PictureBox(this);
        box->hide();
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &PictureBox::pressed, this,
                [this, i](Qt::MouseButtons, int x, int y) { onNavButtonPressed(i, x, y); });
        connect(box, &PictureBox::hovered, this,
                [this, i](Qt::MouseButtons b, int x, int y) { onNavButtonHovered(i, b, x, y); });
        connect(box, &PictureBox::released, this,
                [this, i](Qt::MouseButton, int, int y) { onNavButtonReleased(i, y); });
        navButtons_[size_t(i)] = box;
    }

    panelBackground_ = new PictureBox(this);
    // Inset 1 px on the left and right, from y 96 down to 9 px above the window's bottom edge,
    // since 96 + (height - 105) = height - 9.
    panelBackground_->setGeometry(QRect(QPoint(1, 96), MainLayout::kFormSize - QSize(2, 105)));

    // Made as a QLabel because showHotBackdrop casts it to one to set its backdrop.
    webContainer_ = new QLabel(this);
    webContainer_->setAutoFillBackground(true);
    webContainer_->hide();

    hintBubble_ = new QLabel(this);
    const QImage bubble = pictureOr(QStringLiteral("Resources/bubble.png"), bubblePicture());
    hintBubble_->setPixmap(QPixmap::fromImage(bubble));
    hintBubble_->resize(bubble.size());
    hintBubble_->setAttribute(Qt::WA_TranslucentBackground);
    hintBubble_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintBubble_->hide();
    // The text is a child of the bubble, inset 8 px on each side, so it moves with the bubble and
    // stays off the rounded ends.
    hintText_ = transparentLabel(hintBubble_, hintDefaultText());
    hintText_->setGeometry(8, 0, bubble.width() - 16, bubble.height());
    hintText_->setAlignment(Qt::AlignCenter);
    setTextColor(hintText_, QColor(255, 255, 0));

    // Slot 0 exists from the start and load() places it, so tiles_ is never empty after
    // construction.
    auto* first = newTile(panelBackground_, QSize(kTileSize, kTileSize));
    first->hide();
    tiles_.push_back(first);
    wireTile(first, 0);

    // The caption is also kept in listCaptionText_, apart from what the label shows.
    listCaption_ = transparentLabel(panelBackground_, listCaptionDefaultText());
    listCaptionText_ = listCaptionDefaultText();
    QFont listFont = listCaption_->font();
    listFont.setPointSizeF(10.5);
    listCaption_->setFont(listFont);

    // The three button tiles get their captions and pictures in createLateControls; categories
    // reacts to a release, the other two to a click.
    categoriesButton_ = newTile(panelBackground_, QSize(85, 40));
    categoriesButton_->hide();
    connect(categoriesButton_.data(), &GameTile::released, this,
            [this] { onCategoriesButtonReleased(); });
    pickForMeButton_ = newTile(panelBackground_, QSize(85, 40));
    pickForMeButton_->hide();
    connect(pickForMeButton_.data(), &GameTile::clicked, this, [this] { onPickForMeClicked(); });
    nextBatchButton_ = newTile(panelBackground_, QSize(85, 40));
    nextBatchButton_->hide();
    connect(nextBatchButton_.data(), &GameTile::clicked, this, [this] { onNextBatchClicked(); });

    updateDownloader_ = new Downloader(this);
    // An address that is no web address at all is a fault of the catalog or the server; it is shown,
    // as it always was. Redirects (which carry their status) are not.
    const auto reportRefusedAddress = [boxes = services_.messages](const DownloadResult& result) {
        if (result.status != DownloadResult::Status::RefusedAddress || result.httpStatus != 0 || !boxes) {
            return;
        }
        const QString code = QString::number(QNetworkReply::ProtocolUnknownError);
        boxes->show(code + QStringLiteral("Error: \r\n") + result.message,
                    QStringLiteral("Downloader Internal Error: ") + code, MessageBoxes::Icon::Critical);
    };
    connect(updateDownloader_.data(), &Downloader::finished, this, reportRefusedAddress);
    // Picture failures go through the same check; the failing slot is ignored.
    connect(fetcher_, &PictureFetcher::pictureFailed, this,
            [reportRefusedAddress](int, const DownloadResult& result) { reportRefusedAddress(result); });

    // At 100 ms a tick, HoverDelay's six ticks mean a pointer must rest about 600 ms on a tile
    // before its panel opens.
    pickTimer_.setInterval(10);
    hoverTimer_.setInterval(100);
    connect(&pickTimer_, &QTimer::timeout, this, [this] { onPickTimer(); });
    connect(&hoverTimer_, &QTimer::timeout, this, [this] { onHoverTimer(); });
    setUpKeyboard();
}

// Runs once; the flag also lets layOutLateControls and setSkin know whether these widgets exist
// yet.
void MainWindow::createLateControls() {
    if (lateControlsMade_) {
        return;
    }
    lateControlsMade_ = true;
    // The button tiles and the detail panel: no view shows them before the first list. Made last
    // among the content area's children, the panel lies above every tile made before it; newTile
    // puts later ones under it.
    detailPanel_ = new DetailPanel(ctx_.tiles, panelBackground_);
    // Every button tile uses the same normal and focus pictures, with neither the grid look nor
    // shared state pictures.
    auto buttonTile = [this](GameTile* tile, const QString& caption) {
        GameTile::Content button;
        button.caption = caption;
        button.picture = resource(QStringLiteral("Resources/Item/moer1.png"));
        button.focusPicture = resource(QStringLiteral("Resources/Item/moer.png"));
        button.gridLook = false;
        button.sharedStatePictures = false;
        tile->setContent(button);
    };
    buttonTile(nextBatchButton_, nextBatchText());
    buttonTile(pickForMeButton_, pickForMeText());
    buttonTile(categoriesButton_, categoriesText());
    detailPanel_->setBackgroundPicture(resource(QStringLiteral("Resources/Item/tsr.png")));
    // Styled right after creation; setSkin restyles the search controls on every later skin
    // change.
    createSearchControls();
    styleSearchControls();

    updateNotice_ = new QLabel(panelBackground_);
    const QImage bar = pictureOr(QStringLiteral("Resources/updatebar.png"), updateBarPicture());
    updateNotice_->setPixmap(QPixmap::fromImage(bar));
    updateNotice_->resize(bar.size());
    updateNotice_->hide();
    updateText_ = transparentLabel(updateNotice_, updateText());
    updateText_->setGeometry(8, 0, bar.width() - 16, bar.height());
    setTextColor(updateText_, QColor(255, 0, 0));
    // Placed from the content area's current size; load() moves it again after the content area
    // gets its final size.
    updateNotice_->move(MainLayout::updateBar(panelBackground_->size()));

    // A child of the window, not of the content area; layOut passes its width to
    // MainLayout::resize, and 0 until it exists.
    loadingBar_ = new ProgressBar(this);
    loadingBar_->setBarPictureBack(
        pictureOr(QStringLiteral("Resources/progress/loading_back.png"), loadingBarPicture(false)));
    loadingBar_->setBarPictureFore(
        pictureOr(QStringLiteral("Resources/progress/loading_fore.png"), loadingBarPicture(true)));
    loadingBar_->hide();
    // Placed at once, so the late controls do not sit at the origin until the next resize.
    layOutLateControls();
}

// The order matters: the window gets its size before the web container and setSkin, which place
// their widgets from size().
void MainWindow::load() {
    // Window size and position, centred on the primary screen.
    logo_->setGeometry(MainLayout::kLogo);
    hover_ = HoverDelay();
    resize(MainLayout::kFormSize);
    // With no primary screen the window stays where it is. For example, a 1920 x 1040 available
    // area has centre (959, 519), which places a 770 x 570 window at (574, 234).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Where the web view goes; the view itself is made when the hot view first opens.
    webContainer_->setGeometry(MainLayout::hotViewArea(size()));
    setSkin();
    tiles_[0]->move(MainLayout::kFirstTile);
    // The content area, with the breadcrumb colour and a statistics hit for the start.
    panelBackground_->hide();
    setTextColor(listCaption_, BgrColor::toQColor(ctx_.breadcrumbColor));
    requestStatistics(QStringLiteral("xyxtj.html?qd"));
    panelBackground_->show();
    // Null until createLateControls has run.
    if (updateNotice_) {
        updateNotice_->move(MainLayout::updateBar(panelBackground_->size()));
    }
    categoriesButton_->hide();
    listCaption_->hide();
    hintBubble_->move(MainLayout::kHintBubble);
    // The page the web view will show once it exists; while discovery runs it waits for the address.
    if (!ctx_.discoveringServer) {
        startPage_ = hotStartPage();
    }
    // The home view with the featured games.
    nav_->showHome();
    webContainer_->hide();
    layOut();
}

// May run again for a new skin: the old frame is destroyed before the new one is made, and the
// logo and content area stay hidden while their pictures reload.
void MainWindow::setSkin() {
    logo_->hide();
    panelBackground_->hide();
    // The skin frame paints the window from now on.
    skinFrame_.reset();
    skinFrame_ = std::make_unique<SkinnedFrame>(ctx_.appPath);
    connect(skinFrame_.get(), &SkinnedFrame::captionButtonClicked, this, &MainWindow::onCaptionButtonClicked);
    createCaptionMenu();
    // Before skin(): its first layout draws the caption buttons that stay.
    skinFrame_->maxButton(false);
    skinFrame_->setBackgroundPicture(ctx_.appPath + QStringLiteral("Skin/") + ctx_.skinName +
                                     QStringLiteral("/bkg.jpg"));
    skinFrame_->skin(ctx_.skinName, this);
    for (int i = 0; i < 4; ++i) {
        navButtons_[size_t(i)]->setGeometry(MainLayout::navButton(size(), i));
    }
    // The content area's corners are rounded; the skin shows through it.
    imageButtons_->load(panelBackground_, 3, {.fontColor = 255, .pictureSize = panelBackground_->size()});
    // The skin's own logo when it has one, the shipped one otherwise.
    const QString skinLogo = resource(QStringLiteral("Skin/") + ctx_.skinName + QStringLiteral("/log.png"));
    // An empty skin name would give a path with no skin folder in it, so it always falls back to
    // the shipped logo.
    if (!ctx_.skinName.isEmpty() && QFileInfo(skinLogo).isFile()) {
        // A skin's logo is a small badge drawn at 80 x 32, the size skins make it, centred in the
        // 200 x 80 box where the shipped logo fills the box: stretched to the box, a badge blurs.
        imageButtons_->load(logo_, 5, {.fileName = skinLogo, .fontColor = 255, .pictureSize = kSkinLogoSize});
    } else {
        imageButtons_->load(logo_, 5,
                            {.fileName = resource(QStringLiteral("Resources/log.png")),
                             .fontColor = 255,
                             .pictureSize = logo_->size()});
    }
    for (int i = 0; i < 4; ++i) {
        imageButtons_->load(navButtons_[size_t(i)], i + 1,
                            {.fileName = resource(QStringLiteral("Resources/tab/") + Navigation::kPictures[i]),
                             .fontColor = 0xFFFFFF,
                             .pictureSize = {48, 48}});
    }
    if (lateControlsMade_) {
        styleSearchControls();
    }
    logo_->show();
    panelBackground_->show();
    for (PictureBox* box : navButtons_) {
        box->show();
    }
    // The home button starts as the selected one.
    imageButtons_->onPressed(navButtons_[0], 1);
    // Pressing and releasing through imageButtons_ only gives the first button its selected look;
    // the window's navigation handlers are not called.
    imageButtons_->onReleased(navButtons_[0], 1);
}

// cancel is read by the frame after this returns: maximising is refused because the layout is a
// fixed size, and Help opens the caption menu at the anchor; any other button goes ahead.
void MainWindow::onCaptionButtonClicked(FrameLayout::CaptionButton button, QPoint anchor, bool& cancel) {
    if (button == FrameLayout::CaptionButton::Maximize) {
        cancel = true;
    }
    if (button == FrameLayout::CaptionButton::Help) {
        showCaptionMenu(anchor);
    }
}

// Nothing is laid out while minimised, so widgets are not resized to that state's size. recompose
// follows each geometry change so the tile redraws at its new size.
void MainWindow::layOut() {
    if (isMinimized()) {
        return;
    }
    const MainLayout::ResizeLayout r = MainLayout::resize(size(), loadingBar_ ? loadingBar_->width() : 0);
    panelBackground_->setGeometry(r.contentArea);
    nextBatchButton_->setGeometry(r.nextBatch);
    nextBatchButton_->recompose();
    pickForMeButton_->setGeometry(r.pickForMe);
    pickForMeButton_->recompose();
    layOutLateControls();
    categoriesButton_->setGeometry(r.categories);
    categoriesButton_->recompose();
    listCaption_->move(r.listCaption);
    fitListCaption();
    if (detailPanel_) {
        detailPanel_->setGeometry(r.detailPanel);
        detailPanel_->redrawBackground();
    }
    panelBackground_->update();
}

// The hot view's backdrop (766 x 471) is read when the hot view first shows, not kept from the start.
void MainWindow::showHotBackdrop() {
    // The cast holds because createControls makes webContainer_ a QLabel. The file is read only
    // while the label has no pixmap, so a failed read is retried on the next show.
    auto* backdrop = static_cast<QLabel*>(webContainer_.data());
    if (backdrop->pixmap().isNull()) {
        backdrop->setPixmap(
            QPixmap::fromImage(ImageFiles::readPicture(resource(QStringLiteral("Resources/webback.png")))));
    }
}

void MainWindow::layOutLateControls() {
    // Every late widget must already exist, and the loading bar's real width is used here.
    if (!lateControlsMade_ || isMinimized()) {
        return;
    }
    const MainLayout::ResizeLayout r = MainLayout::resize(size(), loadingBar_->width());
    loadingBar_->move(r.loadingBar);
    searchField_->setGeometry(r.searchField);
    // A 40 px band centred on the content area's height: for a height of 465 its top is 212.
    emptyNotice_->setGeometry(0, r.contentArea.height() / 2 - 20, r.contentArea.width(), 40);
    detailPanel_->setGeometry(r.detailPanel);
    detailPanel_->redrawBackground();
}

// Runs only once, however many close paths lead here.
void MainWindow::unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    pickTimer_.stop();
    hoverTimer_.stop();
    searchTimer_.stop();
    if (fetcher_) {
        fetcher_->stop();
    }
    // The window filters its own events; removing the filter first keeps it from reacting while
    // being torn down.
    removeEventFilter(this);
    // The close request may come from inside the frame's own mouse handling.
    if (skinFrame_) {
        // Deleting the frame inside its own mouse handler would destroy an object still on the
        // call stack; releasing it to deleteLater lets Qt delete it once control is back in the
        // event loop.
        skinFrame_.release()->deleteLater();
    }
    imageButtons_.reset();
    // Closes every other visible top-level window; hidden ones are left alone.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isWindow() && w->isVisible()) {
            w->close();
        }
    }
}

// With endProgramOnClose false the event loop keeps running after the window closes.
void MainWindow::terminate() {
    if (services_.endProgramOnClose) {
        QCoreApplication::quit();
    }
}
