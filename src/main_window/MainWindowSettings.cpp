// The main window's caption menu (settings, about) and the skin switched while it runs.
#include "main_window/MainWindow.h"

#include "controls/GameTile.h"
#include "controls/ImageButtons.h"
#include "controls/PaintedReport.h"
#include "controls/PictureBox.h"
#include "drawing/TileResources.h"
#include "platform/BgrColor.h"
#include "player/GameLauncher.h"
#include "settings/PlayerPreferences.h"
#include "skin/SkinnedFrame.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

void MainWindow::createCaptionMenu() {
    if (!captionMenu_) {
        captionMenu_ = new QMenu(this);
        // The look of the tile menu: dark and translucent over any skin.
        captionMenu_->setAttribute(Qt::WA_TranslucentBackground);
        captionMenu_->setWindowFlags(captionMenu_->windowFlags() | Qt::FramelessWindowHint |
                                     Qt::NoDropShadowWindowHint);
        captionMenu_->setStyleSheet(QStringLiteral(
            "QMenu { background: rgba(20, 30, 48, 235); border: 1px solid rgba(255, 255, 255, 90);"
            " border-radius: 4px; padding: 5px 0; color: white; }"
            "QMenu::item { padding: 5px 26px 5px 18px; background: transparent; }"
            "QMenu::item:selected { background: rgba(58, 128, 210, 220); }"));
        // Queued: the window opens after the menu has closed, not inside its event loop.
        connect(
            captionMenu_->addAction(tr("设置…")), &QAction::triggered, this,
            [this] { emit settingsRequested(); }, Qt::QueuedConnection);
        connect(
            captionMenu_->addAction(tr("关于…")), &QAction::triggered, this,
            [this] { emit aboutRequested(); }, Qt::QueuedConnection);
    }
    if (skinFrame_) {
        skinFrame_->setSystemMenuEntries(captionMenu_->actions());
    }
}

QMenu* MainWindow::captionMenu() const {
    return captionMenu_;
}

void MainWindow::showCaptionMenu(QPoint anchor) {
    if (captionMenu_) {
        captionMenu_->popup(mapToGlobal(anchor));
    }
}

void MainWindow::applySkin() {
    if (unloaded_ || !imageButtons_) {
        return;
    }
    // The content area takes its background from what the window shows under it, so what lies over
    // it for now is put away while the new skin is captured.
    QList<QWidget*> over;
    for (QWidget* w : {static_cast<QWidget*>(webContainer_), static_cast<QWidget*>(hintBubble_),
                       static_cast<QWidget*>(loadingBar_)}) {
        if (w && !w->isHidden()) {
            over << w;
            w->hide();
        }
    }
    const int selected = imageButtons_->selectedIndex();
    setSkin();
    if (selected >= 1 && selected <= int(navButtons_.size())) {
        imageButtons_->onPressed(navButtons_[size_t(selected - 1)], selected);
        imageButtons_->onReleased(navButtons_[size_t(selected - 1)], selected);
    }
    for (QWidget* w : over) {
        w->show();
    }

    QPalette caption = listCaption_->palette();
    caption.setColor(QPalette::WindowText, BgrColor::toQColor(ctx_.breadcrumbColor));
    listCaption_->setPalette(caption);
    if (offlineNotice_) {
        styleOfflineNotice();
    }
    for (GameTile* tile : tiles_) {
        tile->reloadCaption(ctx_.tiles);
    }
    for (GameTile* button : {nextBatchButton_.data(), pickForMeButton_.data(), categoriesButton_.data()}) {
        if (button) {
            button->reloadCaption(ctx_.tiles);
        }
    }

    launcher_->setSkinName(ctx_.skinName);
    if (PlayerWindow* player = launcher_->player()) {
        if (SkinnedFrame* frame = player->skinFrame()) {
            frame->setBackgroundPicture(ctx_.appPath + QStringLiteral("Skin/") + ctx_.skinName +
                                        QStringLiteral("/bkg.jpg"));
            frame->skin(ctx_.skinName, player);
        }
    }
    update();
    // The window a player looks at: the game's while one plays (this one is put away then).
    PlayerWindow* player = launcher_->player();
    reportWhenPainted(player && player->isVisible() ? static_cast<QWidget*>(player) : this,
                      QStringLiteral("skin applied"));
}

void MainWindow::applyPlayerPreferences(const PlayerPreferences& preferences) {
    if (PlayerWindow* player = launcher_->player()) {
        player->applyPreferences(preferences);
    }
}
