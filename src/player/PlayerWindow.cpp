/*
 * Shows one game in a frameless, skinned window. The constructor fills in any service the caller
 * left empty, reads the preferences and calls load. load builds the controls and takes one path:
 * the needs-network notice, an swf game or a web page. An swf game moves through mode_:
 * SwfDownloading while GameDownload checks and fetches, SwfDownloadFailed until a click on the bar
 * retries, then SwfPlaying, or SwfFailed with the failure panel. layOut places the children on
 * resize, at the end of load and when a failure is shown. unload runs once, from close or from
 * destruction, and ends by emitting closed.
 */
#include "player/PlayerWindow.h"

#include "controls/PaintedReport.h"
#include "controls/ProgressBar.h"
#include "platform/WebBrowser.h"
#include "webmodule/WebViewFactory.h"
#include "catalog/CurrentGame.h"
#include "catalog/OfflinePlay.h"
#include "catalog/GameFileCheck.h"
#include "drawing/PlayerLayout.h"
#include "platform/SwfView.h"
#include "player/MovieFailurePanel.h"
#include "player/PlayerPageRule.h"
#include "settings/IniFile.h"
#include "skin/SkinnedFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>


namespace {

// onDownloadFinished joins one of the first two texts with the third to make the bar's failure
// caption.
QString downloadFailedText() {
    return QCoreApplication::translate("PlayerWindow", "下载失败");
}
QString fileMismatchText() {
    return QCoreApplication::translate("PlayerWindow", "下载失败（文件校验不符）");
}
QString retryText() {
    return QCoreApplication::translate("PlayerWindow", "，点击重试");
}

// The bar sits on the black play area: its pictures are dark, and their rounded corners are
// painted black, so no light rectangle shows around the bar; the white caption reads on both.
QImage barPicture(QSize size, bool full) {
    // `full` picks the blue foreground over the grey background picture. The rectangle is inset by
    // half a pixel so the one-pixel antialiased border falls on whole pixels.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, full ? QColor(36, 104, 190) : QColor(58, 62, 70));
    g.setColorAt(1, full ? QColor(22, 72, 140) : QColor(34, 36, 42));
    p.setBrush(g);
    p.setPen(full ? QColor(70, 130, 210) : QColor(92, 98, 110));
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), 4, 4);
    return image;
}

// A picture as it shows on the black play area: what is transparent in it is black.
QImage onBlack(const QImage& picture) {
    // Drawing over an opaque black image removes all transparency, so the bar's rounded corners
    // come out black, not transparent.
    QImage flat(picture.size(), QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::black);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    return flat;
}

QPixmap closePicture(QSize size) {
    QPixmap picture(size);
    picture.fill(QColor(200, 60, 50));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    // Two diagonals, each running ten pixels both ways through the centre, draw a white cross on
    // the red fill.
    const QPoint c = QRect(QPoint(), size).center();
    p.drawLine(c + QPoint(-5, -5), c + QPoint(5, 5));
    p.drawLine(c + QPoint(-5, 5), c + QPoint(5, -5));
    return picture;
}

// A shipped picture of the program folder, or the drawn stand-in when it is missing.
QImage shippedOr(const QString& path, const QImage& drawn) {
    // A missing or unreadable file gives a null QImage, which selects the drawn picture.
    const QImage picture(path);
    return picture.isNull() ? drawn : picture;
}

QFont songTi(double points, bool bold) {
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* transparentLabel(QWidget* parent, const QString& text, const QFont& font, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font);
    label->move(at);
    // adjustSize fits the label to its current text; a caller that changes the text must call it
    // again, as load does for the heading.
    label->adjustSize();
    return label;
}

} // namespace

PlayerWindow::PlayerWindow(Context context, CurrentGame game, Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ctx_(std::move(context)), game_(std::move(game)),
      services_(std::move(services)) {
    // Closing deletes the window, so unload runs from closeEvent and again from the destructor;
    // unloaded_ makes the second call do nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PlayerWindow"));
    const QString dataPath = ctx_.dataPath;
    // Only the services the caller left empty get the web module defaults, and these lambdas hold
    // their own copies of the paths.
    if (!services_.makeSwfView) {
        const QString appPath = ctx_.appPath;
        services_.makeSwfView = [appPath, dataPath](QWidget* p) {
            return WebModule::makeSwfView(appPath, dataPath, p);
        };
    }
    if (!services_.makeWebBrowser) {
        services_.makeWebBrowser = [dataPath](QWidget* p) { return WebModule::makeBrowser(dataPath, p); };
    }
    // The saves store counts as supplied whenever its read function is set.
    if (!services_.saves.read) {
        services_.saves = GameSaves::webProfile(ctx_.appPath, dataPath);
    }
    if (!services_.openUrl) {
        services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    // Without a settings file, prefs_ keeps its default values.
    if (!ctx_.settingsFile.isEmpty()) {
        IniFile settings;
        settings.specifyIni(ctx_.settingsFile);
        prefs_ = PlayerPreferences::read(settings);
    }
    load();
}

PlayerWindow::~PlayerWindow() {
    unload();
}

void PlayerWindow::createControls() {
    playArea_ = new QWidget(this);
    // autoFillBackground with a black Window colour paints the play area black wherever no child
    // covers it.
    playArea_->setAutoFillBackground(true);
    QPalette black = playArea_->palette();
    black.setColor(QPalette::Window, Qt::black);
    playArea_->setPalette(black);

    instructionsPanel_ = new QWidget(playArea_);
    instructionsPanel_->setObjectName(QStringLiteral("instructionsPanel"));
    instructionsPanel_->setAttribute(Qt::WA_StyledBackground);
    instructionsPanel_->setStyleSheet(
        QStringLiteral("#instructionsPanel { background: #f3f7fc; border: 1px solid #7f9cc0; }"));
    instructionsPanel_->setGeometry(QRect(QPoint(128, 64), PlayerLayout::kPanel));
    const QString pictures = ctx_.appPath + QStringLiteral("Resources/");
    const QImage panelPicture(pictures + QStringLiteral("player/panel.png"));
    // When the shipped panel picture is missing, the stylesheet's light fill and border show
    // instead.
    if (!panelPicture.isNull()) {
        auto* background = new QLabel(instructionsPanel_);
        background->setPixmap(QPixmap::fromImage(panelPicture));
        background->setGeometry(QRect(QPoint(), PlayerLayout::kPanel));
    }

    closePanelButton_ = new QLabel(instructionsPanel_);
    closePanelButton_->setGeometry(PlayerLayout::kClosePanelButton);
    closePanelButton_->setPixmap(
        QPixmap::fromImage(shippedOr(pictures + QStringLiteral("player/close.png"),
                                     closePicture(PlayerLayout::kClosePanelButton.size()).toImage())));
    closePanelButton_->setCursor(Qt::PointingHandCursor);
    closePanelButton_->setToolTip(tr("关闭"));
    // The close control is a label, which has no click signal, so eventFilter turns its press and
    // release into one click.
    closePanelButton_->installEventFilter(this);

    instructionsView_ = new QPlainTextEdit(instructionsPanel_);
    instructionsView_->setGeometry(PlayerLayout::kInstructionsText);
    instructionsView_->setReadOnly(true);
    instructionsView_->setContextMenuPolicy(Qt::NoContextMenu);
    instructionsView_->setFrameShape(QFrame::NoFrame);
    instructionsView_->setStyleSheet(QStringLiteral("background: transparent;"));

    panelHeading_ =
        transparentLabel(instructionsPanel_, QString(), songTi(10.5, true), PlayerLayout::kPanelHeading);
    detailsLabel_ =
        transparentLabel(instructionsPanel_, tr("详情"), songTi(9, true), PlayerLayout::kDetailsLabel);

    downloadBar_ = new ProgressBar(playArea_);
    downloadBar_->setTextFont(songTi(9, false));
    // Each bar picture is either the shipped file or a drawn one, flattened onto black.
    downloadBar_->setBarPictureBack(onBlack(shippedOr(pictures + QStringLiteral("progress/download_back.png"),
                                                      barPicture(PlayerLayout::kDownloadBar, false))));
    downloadBar_->setBarPictureFore(onBlack(shippedOr(pictures + QStringLiteral("progress/download_fore.png"),
                                                      barPicture(PlayerLayout::kDownloadBar, true))));
    downloadBar_->setFontColor(0x00FFFFFFu); // white (BGR)
    downloadBar_->setMax(100);               // percent of the file
    downloadBar_->hide();
    // A failed download is tried again by a click on the bar, without a restart of the box.
    connect(downloadBar_, &ProgressBar::clicked, this, [this] {
        if (mode_ == Mode::SwfDownloadFailed) {
            retryDownload();
        }
    });

    gameDownload_ = new GameDownload(this);
    // The bar appears only once a fetch begins. Progress goes straight to the bar and the final
    // result to onDownloadFinished.
    connect(gameDownload_, &GameDownload::fetchStarted, this, &PlayerWindow::onDownloadStarted);
    connect(gameDownload_, &GameDownload::progressed, downloadBar_, &ProgressBar::showProgress);
    connect(gameDownload_, &GameDownload::finished, this, &PlayerWindow::onDownloadFinished);

    failurePanel_ = new MovieFailurePanel(playArea_);
    connect(failurePanel_, &MovieFailurePanel::restartClicked, this, &PlayerWindow::restartGame);
    // Esc belongs to the game; Ctrl+W closes the window, wherever the focus is in it.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

void PlayerWindow::load() {
    const CurrentGame& game = game_;
    createControls();
    resize(PlayerLayout::kWindow);
    setWindowIcon(QIcon());
    setWindowTitle(QString());
    setSkin();
    createMenu();
    setWindowTitle(game.name);
    playArea_->show();
    panelHeading_->setText(game.name);
    panelHeading_->adjustSize();
    // instructionsText_ keeps the text as given; only the shown copy has CRLF turned into LF.
    // replace changes `shown` itself, so the network notice below is joined to the converted text.
    instructionsText_ = GameLaunch::panelText(game.introduction, game.instructions);
    QString shown = instructionsText_;
    instructionsView_->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Exactly one path runs: the notice with neither bar nor view, an swf address, or anything
    // else as a web page.
    if (game.needsNetwork) {
        // Nothing of it on disk and no server: the panel says so where an empty bar would wait.
        instructionsView_->setPlainText(
            QCoreApplication::translate("OfflinePlay", qUtf8Printable(OfflinePlay::kNeedsNetwork)) +
            QStringLiteral("\n\n") + shown);
        downloadBar_->hide();
        instructionsPanel_->show();
    } else if (GameLaunch::isSwfAddress(game.address)) {
        playSwf();
    } else {
        showWebPage();
    }
    // Placing comes last, so the view or bar that the chosen path created gets its rect.
    layOut();
}

void PlayerWindow::setSkin() {
    // The frame is owned here and released first in unload; assigning a new one destroys any
    // earlier frame.
    skinFrame_ = std::make_unique<SkinnedFrame>(ctx_.appPath);
    connect(skinFrame_.get(), &SkinnedFrame::captionButtonClicked, this,
            &PlayerWindow::onCaptionButtonClicked);
    skinFrame_->showCaption(true);
    skinFrame_->showIcon(true);
    skinFrame_->setResizable(true);
    // The background picture is read from Skin/<skin name>/bkg.jpg under the program folder.
    skinFrame_->setBackgroundPicture(ctx_.appPath + QStringLiteral("Skin/") + ctx_.skinName +
                                     QStringLiteral("/bkg.jpg"));
    skinFrame_->skin(ctx_.skinName, this);
}

void PlayerWindow::showWebPage() {
    mode_ = Mode::WebPage;
    downloadBar_->hide();
    instructionsPanel_->hide();
    webGameView_ = services_.makeWebBrowser(playArea_);
    webGameView_->setSilent(true);
    webGameView_->setControlVisible(true);
    // The page stays the game's: what else it asks for goes as a game's link does.
    webGameView_->setRequestFilter([this, page = game_.address](const WebBrowser::Navigation& asked) {
        // `page` is the game's address, captured when the filter is set. A Load verdict returns
        // true, so the browser loads. Any other request goes to onGameNavigation with its gesture
        // flag and returns false, so the page itself never navigates away.
        if (PlayerPageRule::decideForWebGame(page, asked.address, asked.mainFrame, asked.userGesture) ==
            PlayerPageRule::Decision::Load) {
            return true;
        }
        onGameNavigation(asked.address, asked.userGesture);
        return false;
    });
    applySoundToView();
    webGameView_->setLoadFinishedHandler(
        [this] { reportWhenPainted(this, QStringLiteral("movie started ") + game_.name); });
    webGameView_->navigate(game_.address);
}

void PlayerWindow::playSwf() {
    const CurrentGame& game = game_;
    failurePanel_->hide();
    const QString folder = GameLaunch::gameFolder(ctx_.dataPath, game.idText);
    // mkpath creates the game's folder together with any missing parents, and leaves an existing
    // folder as it is.
    QDir().mkpath(folder);
    swfFile_ = GameLaunch::swfPath(ctx_.dataPath, game);
    // The view and its callbacks are created on the first call only; later calls reuse them and
    // simply start a new check.
    if (!swfView_) {
        swfView_ = services_.makeSwfView(playArea_);
        swfView_->setSilent(true);
        swfView_->widget()->hide();
        swfView_->movieStarted = [this] {
            reportWhenPainted(this, QStringLiteral("movie started ") + game_.name);
            emit movieStarted();
        };
        swfView_->movieFailed = [this](const SwfView::Failure& failure) { onMovieFailed(failure); };
        swfView_->fullScreenRequested = [this](bool on) { setFullScreen(on); };
        swfView_->navigationRequested = [this](const QString& address, bool gesture) {
            onGameNavigation(address, gesture);
        };
        // Saves go by the game's ID and file name, not by where the box folder lies.
        swfView_->setSaveName(QDir(ctx_.dataPath + QStringLiteral("game")).relativeFilePath(swfFile_));
        applySoundToView();
    }
    // The job checks what is kept and fetches what is missing or differs; the window only shows it.
    mode_ = Mode::SwfDownloading;
    downloadBar_->hide();
    instructionsPanel_->hide();
    // Cancelling first stops any earlier job, and onDownloadFinished ignores that job's Cancelled
    // result.
    gameDownload_->cancel();
    gameDownload_->start(game, ctx_.dataPath);
}

void PlayerWindow::onDownloadStarted() {
    // Each fetch starts the bar from zero and raises it above the panel shown with it.
    downloadBar_->setCaptionFormat(0);
    downloadBar_->setValue(0);
    downloadBar_->show();
    instructionsPanel_->show();
    downloadBar_->raise();
}

void PlayerWindow::playFile() {
    mode_ = Mode::SwfPlaying;
    // The options reach the view before playMovie. Lowering the view keeps the panel, the bar and
    // the failure panel above it.
    swfView_->movieOptions = game_.playerOptions;
    swfView_->playMovie(swfFile_);
    swfView_->widget()->show();
    swfView_->widget()->lower();
}

void PlayerWindow::onDownloadFinished(const GameDownloadResult& result) {
    // Cancelled comes from playSwf or unload stopping a job, and changes nothing here.
    if (result.status == GameDownloadResult::Status::Cancelled) {
        return;
    }
    if (!result.ok()) {
        // This mode is what lets a click on the bar call retryDownload.
        mode_ = Mode::SwfDownloadFailed;
        logFailure(result.message);
        downloadBar_->showFailure(
            (result.status == GameDownloadResult::Status::Mismatch ? fileMismatchText() : downloadFailedText()) +
            retryText());
        return;
    }
    downloadBar_->hide();
    // After a fetch, the panel shown with the bar stays up while the game plays, until the player
    // closes it.
    if (result.filesFetched == 0) {
        instructionsPanel_->hide(); // a kept game starts at once, as if nothing was checked
    }
    playFile();
}

namespace {

// Known kinds get fixed texts. 'unavailable' passes the engine's own reason through when it has
// one. Every other kind, 'engine' included, gets the general text.
QString failureText(const SwfView::Failure& failure) {
    const QString& kind = failure.kind;
    if (kind == QLatin1String("invalid")) {
        return QCoreApplication::translate("PlayerWindow", "游戏文件已损坏，无法运行。");
    }
    if (kind == QLatin1String("missing")) {
        return QCoreApplication::translate("PlayerWindow", "找不到游戏文件。");
    }
    if (kind == QLatin1String("script")) {
        return QCoreApplication::translate("PlayerWindow", "游戏的脚本出错，游戏停止了。");
    }
    if (kind == QLatin1String("blank")) {
        return QCoreApplication::translate("PlayerWindow", "游戏一直没有显示任何画面，文件可能已经损坏。");
    }
    if (kind == QLatin1String("address")) {
        return QCoreApplication::translate("PlayerWindow", "游戏地址无效。");
    }
    if (kind == QLatin1String("unavailable") && !failure.reason.isEmpty()) {
        return failure.reason;
    }
    return QCoreApplication::translate("PlayerWindow", "Flash 播放器无法运行这个游戏。");
}

QString oneLine(QString text) {
    // E.g. "a\r\nb  c" becomes "a  b  c", and simplified collapses the runs of spaces and trims,
    // giving "a b c".
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

} // namespace

// The player sees a short word and 重新开始; whoever looks after the box finds the game and the
// engine's own reason on one line of stderr (the same line the panel's copy button hands over).
void PlayerWindow::onMovieFailed(const SwfView::Failure& failure) {
    // A report counts only while playing and only for the file this window last started; a late
    // report for another movie or mode is dropped.
    if (mode_ != Mode::SwfPlaying || !swfView_ || swfView_->movie() != swfFile_) {
        return;
    }
    mode_ = Mode::SwfFailed;
    // The engine's detail is preferred, and its reason is used when there is no detail.
    const QString engineSaid = failure.detail.isEmpty() ? failure.reason : failure.detail;
    QString line = QStringLiteral("player: game %1 (%2) cannot run [%3]: %4")
                       .arg(game_.idText, game_.name, failure.kind, oneLine(engineSaid));
    // A file the catalog vouches for is the publisher's own: fetching it again brings the same bytes.
    // Any other file the engine refused may be a bad copy, so the next start fetches it again.
    const bool fileAtFault = failure.kind == QLatin1String("invalid") || failure.kind == QLatin1String("engine") ||
                             failure.kind == QLatin1String("blank");
    // Only a file that does not match the catalog's check is removed, so a verified file stays. A
    // 'script' or 'missing' failure never removes the file.
    if (fileAtFault && GameFileCheck::verify(swfFile_, game_.file) != GameFileCheck::Verdict::Matches) {
        QFile::remove(swfFile_);
        line += QStringLiteral(" (file %1 dropped, fetched again next time)").arg(swfFile_);
    }
    qWarning().noquote() << line;
    // The panel's copy button hands over the exact line written to stderr.
    failurePanel_->showFailure(failureText(failure), game_.idText, line);
    layOut();
}

void PlayerWindow::logFailure(const QString& reason) const {
    qWarning().noquote() << "player: download of" << game_.address << "failed:" << reason;
}

void PlayerWindow::layOut() {
    // Nothing is placed while the window is minimised, or before createControls has made the play
    // area.
    if (isMinimized() || !playArea_) {
        return;
    }
    PlayerLayout::Places places =
        PlayerLayout::resized(size(), instructionsPanel_->size(), downloadBar_->size());
    if (fullScreen_) {
        // The game alone, on black: the page keeps its aspect ratio inside (letterboxed).
        const QPoint shift = places.playArea.topLeft();
        places.playArea = rect();
        places.swfView = rect();
        places.webGameView = rect().adjusted(-3, -3, 3, 3);
        places.panel += shift;
        places.downloadBar += shift;
    }
    playArea_->setGeometry(places.playArea);
    if (swfView_) {
        swfView_->widget()->setGeometry(places.swfView);
    }
    // The failure panel always takes the swf view's rect, whether it is shown or not.
    failurePanel_->setGeometry(places.swfView);
    if (webGameView_) {
        const QRect r = places.webGameView;
        webGameView_->setGeometry(r.x(), r.y(), r.width(), r.height());
    }
    instructionsPanel_->move(places.panel);
    downloadBar_->move(places.downloadBar);
    placeMenuButton();
}

void PlayerWindow::onCaptionButtonClicked(FrameLayout::CaptionButton button, QPoint, bool&) {
    // Only the Help caption button is handled. It reopens the panel at a place PlayerLayout
    // derives from the window size.
    if (button != FrameLayout::CaptionButton::Help) {
        return;
    }
    instructionsPanel_->setGeometry(PlayerLayout::reopenedPanel(size()));
    instructionsPanel_->show();
    instructionsPanel_->raise();
}

void PlayerWindow::onClosePanelClicked() {
    instructionsPanel_->hide();
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuButton_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left press opens the menu just below the button's bottom-left corner.
        menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
        return true;
    }
    // A label does not take the press by itself, so the release would go elsewhere.
    if (watched == closePanelButton_ && event->type() == QEvent::MouseButtonPress) {
        return true;
    }
    // The panel closes only when the left button is released inside the label, so dragging off the
    // label before releasing cancels the click.
    if (watched == closePanelButton_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        closePanelButton_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        onClosePanelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fullScreen_) {
        clearMask(); // the frame's rounded corners would cut the screen's
    }
    fitMaximised();
    layOut();
}

void PlayerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window on its screen's available area and reports it; later
    // shows, such as after minimising, keep the current place.
    if (!centred_) {
        centred_ = true;
        reportWhenPainted(this, QStringLiteral("player shown ") + game_.name);
        if (QScreen* screen = this->screen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    // unload runs before the base close, so the views are released and closed is emitted while the
    // window still exists.
    unload();
    QWidget::closeEvent(event);
}

void PlayerWindow::unload() {
    // This flag makes unload run once, so closed is emitted only once.
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    // closed is emitted only after the download is cancelled and both views are released.
    skinFrame_.reset();
    if (gameDownload_) {
        gameDownload_->cancel();
    }
    swfView_.reset();
    webGameView_.reset();
    emit closed();
}
