// The main window's events: the hot view's making, paint, resize, show, state change, close; and what
// tests read of the window.
#include "main_window/MainWindow.h"
#include "player/GameLauncher.h"

#include "controls/GameTile.h"
#include "controls/PaintedReport.h"
#include "controls/PictureBox.h"
#include "drawing/MainLayout.h"
#include "main_window/DetailPanel.h"
#include "main_window/OfflinePage.h"
#include "platform/Readiness.h"
#include "platform/WebBrowser.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <utility>

QString MainWindow::hotStartPage() const {
    if (!ctx_.serverUrl.isEmpty() && !ctx_.offline) {
        return ctx_.serverUrl + QStringLiteral("webgame.html");
    }
    // A read-only program folder gets the page in the user's data folder.
    const QString data = ctx_.dataPath();
    return OfflinePage::write(ctx_.appPath, data == ctx_.appPath ? QString() : data);
}

void MainWindow::onServerAddressKnown() {
    showOfflineState();
    if (!startPage_.isEmpty()) {
        return;
    }
    startPage_ = hotStartPage();
    const QStringList pages = std::exchange(pendingStatistics_, {});
    for (const QString& page : pages) {
        requestStatistics(page);
    }
    // A hot view opened while discovery ran shows a blank page until now; one not yet opened will
    // open on the start page.
    if (hotView_) {
        hotView_->navigate(startPage_);
        hotView_->setSilent(true);
    }
}

// Made when the player first opens the hot view: the web engine it needs is loaded then, so the
// window and its home view never wait for it.
void MainWindow::createWebView() {
    if (hotView_) {
        return;
    }
    hotView_ = services_.makeWebBrowser(webContainer_);
    if (launcher_->player()) {
        hotView_->setMuted(true);
    }
    hotView_->setNavigationFilter(
        [this](const QString& address) { return acceptHotViewNavigation(address); });
    const QRect web = MainLayout::webViewGeometry(webContainer_->size());
    hotView_->setGeometry(web.x(), web.y(), web.width(), web.height());
    hotView_->setSilent(true);
    // While discovery runs the page is blank; the address brings the start page.
    hotView_->navigate(startPage_.isEmpty() ? QStringLiteral("about:blank") : startPage_);
    hotView_->setSilent(true);
    hotView_->setControlVisible(!webContainer_->isHidden());
    hotView_->setLoadFinishedHandler([this] { reportWhenPainted(this, QStringLiteral("page hot")); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window's first frame on screen (not the pictures of it taken while it is set up). What the
    // home view does not show is made by its first use (createLateControls), not here: pictures kept
    // for views a player may never open would stay in memory for the whole run.
    if (watched == this && event->type() == QEvent::Paint && !lateControlsPosted_ && isVisible()) {
        lateControlsPosted_ = true;
        QTimer::singleShot(0, this, [this] { emit firstFrameShown(); });
    }
    if (event->type() == QEvent::KeyPress && onWindowKey(watched, static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (watched == searchField_ && event->type() == QEvent::FocusIn) {
        prepareSearch();
    }
    // The caption's room depends on the field; a hidden caption is measured once it is shown.
    if ((watched == searchField_ &&
         (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) ||
        (watched == listCaption_ && event->type() == QEvent::ShowToParent)) {
        fitListCaption();
    }
    if (watched == searchField_ && event->type() == QEvent::KeyPress && onSearchFieldKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Only while no skin frame is attached (it paints the window itself).
void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void MainWindow::resizeEvent(QResizeEvent*) {
    layOut();
}

void MainWindow::showEvent(QShowEvent*) {
    layOut();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        layOut();
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Readiness::report(QStringLiteral("window closed"));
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
    return detailPanel_ && !detailPanel_->isHidden();
}

QRect MainWindow::detailPanelGeometry() const {
    return detailPanel_ ? detailPanel_->geometry() : QRect();
}

QStringList MainWindow::detailTexts() const {
    return detailPanel_ ? detailPanel_->texts() : QStringList();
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
