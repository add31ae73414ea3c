#include "main_window/MainWindow.h"

#include "app/AppState.h"
#include "catalog/ViewBuilders.h"
#include "controls/PictureBox.h"
#include "controls/ImageButtons.h"
#include "controls/Downloader.h"
#include "controls/GameTile.h"
#include "controls/ProgressBar.h"
#include "main_window/DetailPanelPlacement.h"
#include "app/SelfUpdate.h"
#include "main_window/GameDetails.h"
#include "main_window/GridGeometry.h"
#include "main_window/MainLayout.h"
#include "main_window/Navigation.h"
#include "main_window/OfflinePage.h"
#include "main_window/PictureChain.h"
#include "platform/AppFolder.h"
#include "platform/EventPump.h"
#include "platform/HttpStatisticsBrowser.h"
#include "platform/BgrColor.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtWebBrowser.h"
#include "skin/SkinnedFrame.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStandardPaths>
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
constexpr int kRandomPickSteps = 32;
// Captions are laid out in 86.6 pixels of the tile's caption strip.
constexpr int kCaptionWidth = 86;

const QString kNextBatch = QStringLiteral("换一批");
const QString kPickForMe = QStringLiteral("帮我选");
const QString kCategories = QStringLiteral("分类：");
const QString kHintDefault = QStringLiteral("Tembrisk游戏全集");
const QString kListNameDefault = QStringLiteral(">> 全部分类");
const QString kUpdateText = QStringLiteral("发现新版本，正在更新到最新版。。。");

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

MainWindow::MainWindow(AppState& state, QWidget* parent) : MainWindow(state, Services{}, parent) {}

MainWindow::MainWindow(AppState& state, Services services, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Tembrisk"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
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
    if (!services_.openUrl) {
        services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    if (!services_.setCursorPos) {
        services_.setCursorPos = [](QPoint at) { QCursor::setPos(at); };
    }
    imageButtons_ = std::make_unique<ImageButtons>();
    views_ = std::make_unique<ViewBuilders>(state_, *this);
    nav_ = std::make_unique<Navigation>(state_, static_cast<NavigationHost&>(*this));
    chain_ = std::make_unique<PictureChain>(state_, static_cast<PictureChainHost&>(*this));
    createControls();
}

MainWindow::~MainWindow() {
    pickTimer_.stop();
    pictureStepTimer_.stop();
    hoverTimer_.stop();
    if (pictureDownloader_) {
        pictureDownloader_->cancelDownload();
    }
}

QString MainWindow::resource(const QString& relative) const {
    return AppFolder::resolve(state_.appPath, relative);
}

// A shipped picture of the window, or a drawn one of the same role when it is missing.
QImage MainWindow::pictureOr(const QString& relative, const QImage& drawn) const {
    QImage shipped(resource(relative));
    return shipped.isNull() ? drawn : shipped;
}

GameTile* MainWindow::newTile(QWidget* parent, QSize size) {
    auto* tile = new GameTile(state_, parent, size);
    tile->resize(size);
    return tile;
}

void MainWindow::wireTile(GameTile* tile, int n) {
    connect(tile, &GameTile::hovered, this, [this, n](qint16, qint16, float, float) { onTileHovered(n); });
    connect(tile, &GameTile::left, this, [this, n] { onTileLeft(n); });
    connect(tile, &GameTile::released, this, [this, n](qint16, qint16, float, float) { onTileReleased(n); });
    connect(tile, &GameTile::doubleClicked, this, [this, n] { onTileDoubleClicked(n); });
    if (detailPanel_) {
        tile->stackUnder(detailPanel_);
    }
}

void MainWindow::createControls() {
    const QImage icon(resource(QStringLiteral("Resources/tembrisk.png")));
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    logo_ = new PictureBox(this);
    logo_->hide();
    for (int i = 0; i < 4; ++i) {
        auto* box = new PictureBox(this);
        box->hide();
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &PictureBox::pressed, this,
                [this, i](Qt::MouseButtons, int x, int y) { onNavButtonPressed(i, x, y); });
        connect(box, &PictureBox::hovered, this,
                [this, i](Qt::MouseButtons b, int x, int y) { onNavButtonHovered(i, b, x, y); });
        connect(box, &PictureBox::released, this,
                [this, i](Qt::MouseButton, int x, int y) { onNavButtonReleased(i, x, y); });
        navButtons_[size_t(i)] = box;
    }

    panelBackground_ = new PictureBox(this);
    panelBackground_->setGeometry(QRect(QPoint(1, 96), MainLayout::kFormSize - QSize(2, 105)));

    webContainer_ = new QLabel(this);
    webContainer_->setAutoFillBackground(true);
    static_cast<QLabel*>(webContainer_.data())
        ->setPixmap(QPixmap::fromImage(QImage(resource(QStringLiteral("Resources/webback.png")))));
    webContainer_->hide();

    hintBubble_ = new QLabel(this);
    const QImage bubble = pictureOr(QStringLiteral("Resources/bubble.png"), BubblePicture());
    hintBubble_->setPixmap(QPixmap::fromImage(bubble));
    hintBubble_->resize(bubble.size());
    hintBubble_->setAttribute(Qt::WA_TranslucentBackground);
    hintBubble_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintBubble_->hide();
    hintText_ = TransparentLabel(hintBubble_, kHintDefault);
    hintText_->setGeometry(8, 0, bubble.width() - 16, bubble.height());
    hintText_->setAlignment(Qt::AlignCenter);
    SetTextColor(hintText_, QColor(255, 255, 0));

    auto* first = newTile(panelBackground_, QSize(kTileSize, kTileSize));
    first->hide();
    tiles_.push_back(first);
    wireTile(first, 0);

    detailPanel_ = newTile(panelBackground_, MainLayout::kDetailPanel);
    detailPanel_->hide();
    nameLabel_ = TransparentLabel(panelBackground_);
    categoryHeading_ = TransparentLabel(panelBackground_, QStringLiteral("类型:"));
    categoryLabel_ = TransparentLabel(panelBackground_);
    sizeHeading_ = TransparentLabel(panelBackground_, QStringLiteral("大小:"));
    sizeLabel_ = TransparentLabel(panelBackground_);
    tagsHeading_ = TransparentLabel(panelBackground_, QStringLiteral("标签:"));
    tagsLabel_ = TransparentLabel(panelBackground_);
    separatorLabel_ = TransparentLabel(panelBackground_, QString(35, QLatin1Char('-')));
    descriptionLabel_ = TransparentLabel(panelBackground_);
    QFont captionFont;
    captionFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                             QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    captionFont.setPointSizeF(10.5);
    captionFont.setBold(true);
    nameLabel_->setFont(captionFont);
    SetTextColor(nameLabel_, Qt::black);
    SetTextColor(categoryHeading_, BgrColor::toQColor(0x404040));
    SetTextColor(categoryLabel_, BgrColor::toQColor(0x008000));
    SetTextColor(sizeHeading_, BgrColor::toQColor(0x404040));
    SetTextColor(sizeLabel_, Qt::black);
    SetTextColor(tagsHeading_, BgrColor::toQColor(0x404040));
    SetTextColor(tagsLabel_, Qt::black);
    SetTextColor(separatorLabel_, BgrColor::toQColor(0x80000010u));
    SetTextColor(descriptionLabel_, BgrColor::toQColor(0x808080));
    for (QLabel* l : {categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(), tagsHeading_.data()}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tagsLabel_->setWordWrap(true);
    for (QLabel* l : {nameLabel_.data(), categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(),
                      tagsHeading_.data(), tagsLabel_.data(), separatorLabel_.data(), descriptionLabel_.data()}) {
        l->hide();
    }

    listCaption_ = TransparentLabel(panelBackground_, kListNameDefault);
    QFont listFont = listCaption_->font();
    listFont.setPointSizeF(10.5);
    listCaption_->setFont(listFont);

    categoriesButton_ = newTile(panelBackground_, QSize(85, 40));
    categoriesButton_->hide();
    connect(categoriesButton_.data(), &GameTile::released, this,
            [this](qint16, qint16, float, float) { onCategoriesButtonReleased(); });
    pickForMeButton_ = newTile(panelBackground_, QSize(85, 40));
    pickForMeButton_->hide();
    connect(pickForMeButton_.data(), &GameTile::clicked, this, [this] { onPickForMeClicked(); });
    nextBatchButton_ = newTile(panelBackground_, QSize(85, 40));
    nextBatchButton_->hide();
    connect(nextBatchButton_.data(), &GameTile::clicked, this, [this] { onNextBatchClicked(); });

    updateNotice_ = new QLabel(panelBackground_);
    const QImage bar = pictureOr(QStringLiteral("Resources/updatebar.png"), UpdateBarPicture());
    updateNotice_->setPixmap(QPixmap::fromImage(bar));
    updateNotice_->resize(bar.size());
    updateNotice_->hide();
    updateText_ = TransparentLabel(updateNotice_, kUpdateText);
    updateText_->setGeometry(8, 0, bar.width() - 16, bar.height());
    SetTextColor(updateText_, QColor(255, 0, 0));

    loadingBar_ = new ProgressBar(this);
    loadingBar_->setBarPictureBack(
        pictureOr(QStringLiteral("Resources/progress/loading_back.png"), LoadingBarPicture(false)));
    loadingBar_->setBarPictureFore(
        pictureOr(QStringLiteral("Resources/progress/loading_fore.png"), LoadingBarPicture(true)));
    loadingBar_->hide();

    updateDownloader_ = new Downloader(this);
    updateDownloader_->setMessageBoxes(services_.messages);
    pictureDownloader_ = new Downloader(this);
    pictureDownloader_->setMessageBoxes(services_.messages);
    connect(pictureDownloader_.data(), &Downloader::completed, this,
            [this](qint32 bytes) { chain_->onPictureDownloadCompleted(bytes, pictureDownloader_->saveFileName()); });
    connect(pictureDownloader_.data(), &Downloader::failed, this,
            [this](qint32 number, const QString& description) { chain_->onPictureDownloadFailed(number, description); });

    pickTimer_.setInterval(10);
    pictureStepTimer_.setInterval(100);
    hoverTimer_.setInterval(100);
    connect(&pickTimer_, &QTimer::timeout, this, [this] { onPickTimer(); });
    connect(&pictureStepTimer_, &QTimer::timeout, this, [this] { onPictureStepTimer(); });
    connect(&hoverTimer_, &QTimer::timeout, this, [this] { onHoverTimer(); });
}

void MainWindow::load() {
    auto buttonTile = [this](GameTile* tile, const QString& caption) {
        tile->setPath(caption, QString(), resource(QStringLiteral("Resources/Item/moer1.png")),
                      resource(QStringLiteral("Resources/Item/moer.png")), QString(), QString(), false,
                      false);
    };
    // 1. Button tiles and the detail panel's background.
    buttonTile(nextBatchButton_, kNextBatch);
    buttonTile(pickForMeButton_, kPickForMe);
    buttonTile(categoriesButton_, kCategories);
    const QString panel = resource(QStringLiteral("Resources/Item/tsr.png"));
    detailPanel_->setPath(QString(), QString(), panel, panel, QString(), QString(), false, false);
    // 2.-4.
    logo_->setGeometry(MainLayout::kLogo);
    hover_ = HoverDelay();
    resize(MainLayout::kFormSize);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // 5., 6. The web view itself comes after the first paint.
    webContainer_->setGeometry(MainLayout::GameBack(size()));
    // 7.
    setSkin();
    // 8.
    tiles_[0]->move(MainLayout::kFirstTile);
    // 9.
    panelBackground_->hide();
    SetTextColor(listCaption_, BgrColor::toQColor(state_.BreadcrumbColor));
    requestStatistics(QStringLiteral("xyxtj.html?qd"));
    panelBackground_->show();
    // 10.-12.
    updateNotice_->move(MainLayout::updateBar(panelBackground_->size()));
    categoriesButton_->hide();
    listCaption_->hide();
    hintBubble_->move(MainLayout::kHintBubble);
    // 13.-15. Where the web view will go once it exists.
    if (!state_.serverUrl.isEmpty()) {
        startPage_ = state_.serverUrl + QStringLiteral("webgame.html");
    } else {
        startPage_ = OfflinePage::write(
            state_.appPath, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    }
    // 16., 17.
    state_.homeView = true;
    qint32 start = 1;
    views_->showFeaturedGames(start);
    webContainer_->hide();
    layOut();
}

void MainWindow::setSkin() {
    // 1.
    logo_->hide();
    panelBackground_->hide();
    // 2.-5. The skin frame paints the window from now on.
    skinFrame_.reset();
    skinFrame_ = std::make_unique<SkinnedFrame>(state_.appPath);
    connect(skinFrame_.get(), &SkinnedFrame::captionButtonClicked, this,
            [this](qint32& index, qint32& x, qint32& y, bool& cancel) {
                onCaptionButtonClicked(index, x, y, cancel);
            });
    skinFrame_->setBackState(state_.appPath + QStringLiteral("Skin/") + state_.skinName +
                              QStringLiteral("/bkg.jpg"));
    skinFrame_->skin(state_.skinName, this);
    skinFrame_->maxButton(false);
    // Sees the first paint before the frame takes it.
    installEventFilter(this);
    // 6.
    for (int i = 0; i < 4; ++i) {
        navButtons_[size_t(i)]->setGeometry(MainLayout::navButton(size(), i));
    }
    // 7. The content area's corners are rounded and its background captured from the skin.
    imageButtons_->load(panelBackground_, 3, QString(), QString(), 10, 255, ImageButtons::PictureTop, panelBackground_->width(),
              panelBackground_->height());
    // 8.
    const QString skinLogo = resource(QStringLiteral("Skin/") + state_.skinName + QStringLiteral("/log.png"));
    if (!state_.skinName.isEmpty() && QFileInfo(skinLogo).isFile()) {
        imageButtons_->load(logo_, 5, skinLogo, QString(), 10, 255, logo_->width(), logo_->height(), 32);
    } else {
        imageButtons_->load(logo_, 5, resource(QStringLiteral("Resources/log.png")), QString(), 10, 255,
                  ImageButtons::PictureTop, logo_->width(), logo_->height());
    }
    // 9.
    for (int i = 0; i < 4; ++i) {
        imageButtons_->load(navButtons_[size_t(i)], i + 1,
                  resource(QStringLiteral("Resources/tab/") + Navigation::kPictures[i]), QString(), 10,
                  0xFFFFFF, ImageButtons::PictureTop, 48, 48);
    }
    // 10.
    logo_->show();
    panelBackground_->show();
    for (PictureBox* box : navButtons_) {
        box->show();
    }
    // 11. The home button starts as the selected one.
    imageButtons_->pressed(navButtons_[0], 1, 1, 1);
    imageButtons_->released(navButtons_[0], 1);
}

void MainWindow::onCaptionButtonClicked(qint32 index, qint32, qint32, bool& cancel) {
    if (index == 1) {
        cancel = true;
    }
}

void MainWindow::layOut() {
    if (isMinimized()) {
        return;
    }
    const MainLayout::ResizeLayout r = MainLayout::resize(size(), loadingBar_->width());
    panelBackground_->setGeometry(r.backImg);
    nextBatchButton_->setGeometry(r.nextBatch);
    nextBatchButton_->reDrawBitmap();
    pickForMeButton_->setGeometry(r.pickForMe);
    pickForMeButton_->reDrawBitmap();
    loadingBar_->move(r.loadingBar);
    categoriesButton_->setGeometry(r.categories);
    categoriesButton_->reDrawBitmap();
    listCaption_->move(r.listName);
    detailPanel_->setGeometry(r.detailPanel);
    detailPanel_->reDrawBitmap();
    panelBackground_->update();
}

void MainWindow::unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    pickTimer_.stop();
    pictureStepTimer_.stop();
    hoverTimer_.stop();
    removeEventFilter(this);
    // The close request may come from inside the frame's own mouse handling.
    if (skinFrame_) {
        skinFrame_.release()->deleteLater();
    }
    imageButtons_.reset();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isWindow() && w->isVisible()) {
            w->close();
        }
    }
}

void MainWindow::terminate() {
    if (services_.endProgramOnClose) {
        QCoreApplication::quit();
    }
}

// --- The grid -------------------------------------------------------------------------------------

QString MainWindow::captionForTile(const QString& name) const {
    QFont font;
    if (!state_.captionFontFamily.isEmpty()) {
        font.setFamily(state_.captionFontFamily);
    }
    font.setPixelSize(12);
    return QFontMetrics(font).elidedText(name, Qt::ElideRight, kCaptionWidth);
}

void MainWindow::addGameTile(const QString& name, const QString& address, const QString& picture, qint32 id) {
    doEvents();
    const int n = state_.tileIndex;
    if (n < 0) {
        return;
    }
    state_.iconState = state_.homeView;
    if (size_t(n) >= tiles_.size()) {
        tiles_.resize(size_t(n) + 1, nullptr);
    }
    GameTile*& tile = tiles_[size_t(n)];
    if (!tile) {
        tile = newTile(panelBackground_, QSize(kTileSize, kTileSize));
        wireTile(tile, n);
    }
    tile->resize(kTileSize, kTileSize);
    tile->setItemIndex(n);
    const GridGeometry geometry(panelBackground_->size(), state_.pageSize);
    tile->move(
        geometry.tilePosition(n, state_.homeView ? GridGeometry::Layout::Home : GridGeometry::Layout::Grid));
    tile->setPath(captionForTile(name), address, picture);
    tile->setId(id);
    tile->show();
    ++state_.tileIndex;
}

void MainWindow::parkTiles(int firstSlot) {
    const GridGeometry geometry(panelBackground_->size(), state_.pageSize);
    for (size_t i = size_t(std::max(firstSlot, 0)); i < tiles_.size(); ++i) {
        if (tiles_[i]) {
            tiles_[i]->move(geometry.parkedPosition(tiles_[i]->pos()));
            doEvents();
        }
    }
}

void MainWindow::setGridVisible(bool visible) {
    panelBackground_->setVisible(visible);
}

void MainWindow::setLoadingVisible(bool visible) {
    loadingBar_->setVisible(visible);
    if (visible) {
        loadingBar_->raise();
    }
}

void MainWindow::setLoadingMax(int max) {
    loadingBar_->setMax(max);
}

void MainWindow::setLoadingValue(int value) {
    loadingBar_->setValue(value);
}

int MainWindow::loadingValue() const {
    return loadingBar_->value();
}

void MainWindow::setListCaption(const QString& caption) {
    listCaption_->setText(caption);
    listCaption_->adjustSize();
}

void MainWindow::setNextBatchVisible(bool visible) {
    nextBatchButton_->setVisible(visible);
}

void MainWindow::setPickForMeVisible(bool visible) {
    pickForMeButton_->setVisible(visible);
}

void MainWindow::cancelPictureDownload() {
    chain_->viewBuildStarting();
}

void MainWindow::startPictureDownload(const QString& url, const QString& folder) {
    chain_->chainStarted();
    beginDownload(url, folder);
}

bool MainWindow::beginDownload(const QString& url, const QString& folder) {
    pictureDownloader_->setFileURL(url);
    pictureDownloader_->setSaveFilePath(folder);
    return pictureDownloader_->beginDownload(false);
}

void MainWindow::cancelDownload() {
    pictureDownloader_->cancelDownload();
}

void MainWindow::setStepTimerEnabled(bool enabled) {
    if (enabled) {
        pictureStepTimer_.start();
    } else {
        pictureStepTimer_.stop();
    }
}

void MainWindow::showTilePicture(int tile, const QString& url) {
    GameTile* t = Tile(tile);
    if (!t) {
        return;
    }
    // The picture is in the cache now; should it still be missing, the tile must not queue it into
    // the running chain.
    const PictureQueue queue = state_.pictures;
    t->setPath(t->Caption(), t->path(), url);
    state_.pictures = queue;
    update();
}

GameTile* MainWindow::Tile(int index) const {
    if (index < 0 || size_t(index) >= tiles_.size()) {
        return nullptr;
    }
    return tiles_[size_t(index)];
}

QWidget* MainWindow::contentArea() const {
    return panelBackground_;
}

// --- Navigation -----------------------------------------------------------------------------------

void MainWindow::showFeaturedGames() {
    hideGameDetails();
    qint32 start = 1;
    views_->showFeaturedGames(start);
}

void MainWindow::showGames(qint32& startId, const QString& filterText) {
    hideGameDetails();
    views_->showGames(startId, filterText);
}

void MainWindow::showCategories(qint32& startId) {
    hideGameDetails();
    views_->showCategories(startId);
}

void MainWindow::requestStatistics(const QString& page) {
    services_.statistics->navigate(state_.serverUrl + page);
}

// The hot button shows the recommendation page again, whatever the page did meanwhile.
void MainWindow::refreshWeb() {
    if (hotView_ && !startPage_.isEmpty()) {
        hotView_->navigate(startPage_);
    }
}

QWidget* MainWindow::controlWidget(Control control) const {
    switch (control) {
    case Control::ListItem:
        return categoriesButton_;
    case Control::NewGame:
        return pickForMeButton_;
    case Control::NewItem:
        return nextBatchButton_;
    case Control::ListName:
        return listCaption_;
    case Control::GameBack:
        return webContainer_;
    case Control::CategoryLabel:
        return categoryLabel_;
    }
    return nullptr;
}

void MainWindow::setControlVisible(Control control, bool visible) {
    if (QWidget* w = controlWidget(control)) {
        w->setVisible(visible);
        if (visible && control == Control::GameBack) {
            w->raise();
        }
    }
}

bool MainWindow::isControlVisible(Control control) const {
    // Its own flag: the content area is hidden while a view is built, its children are not.
    const QWidget* w = controlWidget(control);
    return w && !w->isHidden();
}

std::optional<NavigationHost::TileEntry> MainWindow::entryOfTile(int tile) const {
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

void MainWindow::onNavButtonPressed(int index, int X, int Y) {
    if (imageButtons_) {
        imageButtons_->pressed(navButtons_[size_t(index)], index + 1, X, Y);
    }
}

void MainWindow::onNavButtonHovered(int index, Qt::MouseButtons Button, int X, int Y) {
    PictureBox* box = navButtons_[size_t(index)];
    if (imageButtons_) {
        imageButtons_->hovered(box, index + 1, X, Y);
    }
    hintText_->setText(Navigation::kHints[index]);
    if (Button == Qt::NoButton) {
        const bool inside = X >= 0 && X <= box->width() && Y >= 0 && Y <= box->height();
        hintBubble_->setVisible(inside);
        if (inside) {
            hintBubble_->raise();
        }
    }
}

void MainWindow::onNavButtonReleased(int index, int, int Y) {
    PictureBox* box = navButtons_[size_t(index)];
    if (Y > box->height() || state_.catalogBusy) {
        return;
    }
    if (imageButtons_) {
        imageButtons_->released(box, index + 1);
    }
    nav_->onNavButtonReleased(index, Y, box->height());
}

void MainWindow::onCategoriesButtonReleased() {
    nav_->onCategoriesButtonReleased();
}

void MainWindow::onNextBatchClicked() {
    hideGameDetails();
    nav_->onNextBatchClicked();
}

void MainWindow::onTileReleased(int index) {
    nav_->onTileReleased(index);
}

void MainWindow::onTileDoubleClicked(int) {
    // Starting a game belongs to the player window.
}

// --- Detail panel and random pick ---------------------------------------------------------------

void MainWindow::onTileHovered(int index) {
    if (hover_.hovered(index, isControlVisible(Control::NewGame)) == HoverDelay::Action::StartTimer) {
        hoverTimer_.start();
    }
}

void MainWindow::onTileLeft(int index) {
    // A tile reports the pointer gone a poll after it left, when the next tile may already have
    // started its delay: that delay stands, only a panel still open for the old tile goes.
    if (hover_.hoveredTile() >= 0 && index != hover_.hoveredTile()) {
        HidePanel();
        return;
    }
    hideGameDetails();
    hoverTimer_.stop();
}

void MainWindow::onHoverTimer() {
    const HoverDelay::Action action = hover_.tick(state_.homeView);
    if (!hover_.running()) {
        hoverTimer_.stop();
    }
    if (action == HoverDelay::Action::ShowPanel) {
        showGameDetails(hover_.hoveredTile());
    }
}

void MainWindow::showGameDetails(int index) {
    GameTile* tile = Tile(index);
    if (!tile || tile->isHidden()) {
        return;
    }
    const auto details = GameDetails::read(state_, tile->id());
    if (!details) {
        return;
    }
    nameLabel_->setText(details->name);
    categoryLabel_->setText(details->category);
    sizeLabel_->setText(details->size);
    tagsLabel_->setText(details->tags);
    descriptionLabel_->setText(details->description);

    const QSize panelSize = detailPanel_->size();
    const QPoint at = DetailPanelPlacement::panelPosition(tile->geometry(), panelSize, panelBackground_->size());
    auto sizeOf = [](QLabel* l) { return l->sizeHint(); };
    DetailPanelPlacement::LabelSizes sizes;
    sizes.caption = QSize(panelSize.width() - 30, QFontMetrics(nameLabel_->font()).height() + 4);
    sizes.listTitle = sizeOf(categoryHeading_);
    sizes.list = sizeOf(categoryLabel_);
    sizes.sizeTitle = sizeOf(sizeHeading_);
    sizes.size = sizeOf(sizeLabel_);
    sizes.tagsTitle = sizeOf(tagsHeading_);
    sizes.tags = QSize(150, tagsLabel_->heightForWidth(150) > 0 ? std::min(tagsLabel_->heightForWidth(150), 36)
                                                            : sizeOf(tagsLabel_).height());
    sizes.separator = sizeOf(separatorLabel_);
    // Labels of one row share a height, so Chinese and Latin texts sit on one line.
    const int rowHeight = std::max(
        {sizes.listTitle.height(), sizes.list.height(), sizes.sizeTitle.height(), sizes.size.height()});
    for (QSize* row : {&sizes.listTitle, &sizes.list, &sizes.sizeTitle, &sizes.size}) {
        row->setHeight(rowHeight);
    }
    sizes.tagsTitle.setHeight(std::max(sizes.tagsTitle.height(), rowHeight));
    sizes.info = QSize(200, 96);
    const DetailPanelPlacement::LabelRects rects =
        DetailPanelPlacement::placeLabels(at, sizes, panelSize.width());
    nameLabel_->setGeometry(rects.caption);
    nameLabel_->setText(
        QFontMetrics(nameLabel_->font()).elidedText(details->name, Qt::ElideRight, rects.caption.width()));
    categoryHeading_->setGeometry(rects.listTitle);
    categoryLabel_->setGeometry(rects.list);
    sizeHeading_->setGeometry(rects.sizeTitle);
    sizeLabel_->setGeometry(rects.size);
    tagsHeading_->setGeometry(rects.tagsTitle);
    tagsLabel_->setGeometry(rects.tags);
    separatorLabel_->setGeometry(rects.separator);
    descriptionLabel_->setGeometry(rects.info);

    detailPanel_->move(at);
    detailPanel_->reDrawBitmap();
    detailPanel_->show();
    detailPanel_->raise();
    update();
    for (QLabel* l : {nameLabel_.data(), categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(),
                      tagsHeading_.data(), tagsLabel_.data(), separatorLabel_.data(), descriptionLabel_.data()}) {
        l->show();
        l->raise();
    }
}

void MainWindow::hideGameDetails() {
    hover_.left();
    HidePanel();
}

void MainWindow::HidePanel() {
    detailPanel_->hide();
    for (QLabel* l : {nameLabel_.data(), categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(),
                      tagsHeading_.data(), tagsLabel_.data(), separatorLabel_.data(), descriptionLabel_.data()}) {
        l->hide();
    }
}

void MainWindow::onPickForMeClicked() {
    pickCountdown_ = kRandomPickSteps;
    pickTimer_.start();
}

void MainWindow::onPickTimer() {
    --pickCountdown_;
    if (pickCountdown_ <= 0) {
        pickTimer_.stop();
    }
    if (state_.tileIndex < 0) {
        return;
    }
    const int k = int(QRandomGenerator::global()->generateDouble() * state_.tileIndex);
    GameTile* tile = Tile(k);
    if (!tile) {
        return;
    }
    services_.setCursorPos(GridGeometry::pickPoint(panelBackground_->mapToGlobal(QPoint(0, 0)), tile->pos()));
}

void MainWindow::onPictureStepTimer() {
    chain_->onPictureStepTimer();
}

// --- Window events --------------------------------------------------------------------------------

void MainWindow::createWebView() {
    if (hotView_ || startPage_.isEmpty()) {
        return;
    }
    hotView_ = services_.makeWebBrowser(webContainer_);
    hotView_->beforeNavigate2 = [this](const QString& address, bool& cancel) { onHotViewNavigating(address, cancel); };
    const QRect web = MainLayout::gameWeb(webContainer_->size());
    hotView_->setGeometry(web.x(), web.y(), web.width(), web.height());
    hotView_->setSilent(true);
    hotView_->navigate(startPage_);
    hotView_->setSilent(true);
    hotView_->setControlVisible(true);
}

void MainWindow::firstPaintSeen() {
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        QTimer::singleShot(0, this, [this] { createWebView(); });
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Paint) {
        firstPaintSeen();
    }
    return QWidget::eventFilter(watched, event);
}

// Only while no skin frame is attached (it paints the window itself).
void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    firstPaintSeen();
}

void MainWindow::resizeEvent(QResizeEvent*) {
    layOut();
}

void MainWindow::showEvent(QShowEvent*) {
    layOut();
    // Should no paint reach the window (an off-screen run), the web view still comes.
    QTimer::singleShot(1000, this, [this] { firstPaintSeen(); });
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        layOut();
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
    terminate();
}

QWidget* MainWindow::hintBubble() const {
    return hintBubble_;
}

QString MainWindow::hintText() const {
    return hintText_->text();
}

QString MainWindow::listCaption() const {
    return listCaption_->text();
}

bool MainWindow::listCaptionVisible() const {
    return !listCaption_->isHidden();
}

bool MainWindow::detailPanelVisible() const {
    return !detailPanel_->isHidden();
}

QRect MainWindow::detailPanelGeometry() const {
    return detailPanel_->geometry();
}

QStringList MainWindow::detailTexts() const {
    return {nameLabel_->text(), categoryLabel_->text(), sizeLabel_->text(), tagsLabel_->text(), descriptionLabel_->text()};
}

GameTile* MainWindow::nextBatchButton() const {
    return nextBatchButton_;
}

GameTile* MainWindow::pickForMeButton() const {
    return pickForMeButton_;
}

GameTile* MainWindow::categoriesButton() const {
    return categoriesButton_;
}
