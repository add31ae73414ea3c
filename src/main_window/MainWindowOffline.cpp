// The main window without the server: "离线模式" in the breadcrumb row, and the games that cannot
// play offline faded in every grid.
#include "main_window/MainWindow.h"

#include "browse/Navigation.h"
#include "catalog/OfflinePlay.h"
#include "catalog/Page.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "platform/BgrColor.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

QString offlineText() {
    return QCoreApplication::translate("MainWindow", "离线模式");
}
// Between the breadcrumb's end (or the row's start) and the notice.
constexpr int kGap = 12;
constexpr int kRowStart = 10;

} // namespace

void MainWindow::createOfflineNotice() {
    offlineNotice_ = new QLabel(offlineText(), panelBackground_);
    offlineNotice_->setObjectName(QStringLiteral("offlineNotice"));
    offlineNotice_->setAttribute(Qt::WA_TranslucentBackground);
    offlineNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = offlineNotice_->font();
    font.setPointSizeF(10.5);
    font.setBold(true);
    offlineNotice_->setFont(font);
    offlineNotice_->adjustSize();
    offlineNotice_->hide();
}

void MainWindow::styleOfflineNotice() {
    // The skin's breadcrumb colour, so the notice reads as part of the row on every skin.
    QPalette p = offlineNotice_->palette();
    p.setColor(QPalette::WindowText, BgrColor::toQColor(ctx_.breadcrumbColor));
    offlineNotice_->setPalette(p);
}

bool MainWindow::offline() const {
    return ctx_.offline;
}

QString MainWindow::offlineNoticeText() const {
    return offlineNotice_ && !offlineNotice_->isHidden() ? offlineNotice_->text() : QString();
}

bool MainWindow::playsNow(const PageEntry& entry) const {
    if (!ctx_.offline) {
        return true;
    }
    return OfflinePlay::playsOffline(
        OfflinePlay::classify(OfflinePlay::factsOf(entry, ctx_.appPath, ctx_.dataPath(), &ctx_.catalog)));
}

void MainWindow::showOfflineState() {
    // Made when first needed: laying out its bold text loads a bold CJK face, which an online box
    // never shows.
    if (ctx_.offline && !offlineNotice_) {
        createOfflineNotice();
    }
    if (offlineNotice_) {
        styleOfflineNotice();
        offlineNotice_->setVisible(ctx_.offline);
        placeOfflineNotice();
    }
    const Page& page = nav_->page();
    for (size_t n = 0; n < page.entries.size() && n < tiles_.size(); ++n) {
        if (tiles_[n]) {
            tiles_[n]->setDimmed(!playsNow(page.entries[n]));
        }
    }
}

int MainWindow::offlineNoticeRoom() const {
    return offlineNotice_ && !offlineNotice_->isHidden() ? offlineNotice_->width() + kGap : 0;
}

void MainWindow::placeOfflineNotice() {
    if (!offlineNotice_ || offlineNotice_->isHidden()) {
        return;
    }
    int x = kRowStart;
    const int y = listCaption_ ? listCaption_->y() : 15;
    if (categoriesButton_ && !categoriesButton_->isHidden()) {
        x = categoriesButton_->geometry().right() + 1 + kGap / 2;
    }
    if (listCaption_ && !listCaption_->isHidden()) {
        x = listCaption_->x() + listCaption_->width() + kGap;
    }
    offlineNotice_->move(x, y);
    offlineNotice_->raise();
}
