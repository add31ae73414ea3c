// The main window's events: first paint (which brings the web view), resize, show, state change, close;
// and what tests read of the window.
#include "main_window/MainWindow.h"

#include "app/AppState.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "main_window/MainLayout.h"
#include "main_window/OfflinePage.h"
#include "platform/WebBrowser.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <utility>

QString MainWindow::hotStartPage() const {
    if (!state_.serverUrl.isEmpty()) {
        return state_.serverUrl + QStringLiteral("webgame.html");
    }
    // A read-only program folder gets the page in the user's data folder.
    const QString data = state_.dataPath();
    return OfflinePage::write(state_.appPath, data == state_.appPath ? QString() : data);
}

void MainWindow::onServerAddressKnown() {
    if (!startPage_.isEmpty()) {
        return;
    }
    startPage_ = hotStartPage();
    const QStringList pages = std::exchange(pendingStatistics_, {});
    for (const QString& page : pages) {
        requestStatistics(page);
    }
    if (hotView_) {
        hotView_->navigate(startPage_);
        hotView_->setSilent(true);
    } else if (firstPaintDone_) {
        createWebView();
    }
    // Before the first paint the web view is still to come and opens the page itself.
}

void MainWindow::createWebView() {
    // While discovery runs the view is still made right after the first paint, blank: setting up the
    // web engine later, in a window the player already uses, moves the focus under the tiles' feet.
    if (hotView_ || (startPage_.isEmpty() && !state_.discoveringServer)) {
        return;
    }
    hotView_ = services_.makeWebBrowser(webContainer_);
    hotView_->beforeNavigate2 = [this](const QString& address, bool& cancel) { onHotViewNavigating(address, cancel); };
    const QRect web = MainLayout::webViewGeometry(webContainer_->size());
    hotView_->setGeometry(web.x(), web.y(), web.width(), web.height());
    hotView_->setSilent(true);
    // A blank page still sets the engine up now.
    hotView_->navigate(startPage_.isEmpty() ? QStringLiteral("about:blank") : startPage_);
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
    if (watched == searchField_ && event->type() == QEvent::FocusIn) {
        prepareSearch();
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
