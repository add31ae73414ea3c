/*
 * Builds the player's menu, its keyboard shortcuts and the short on-screen notices, and keeps
 * sound and quality in step between the preferences, the game's views, the menu's checks and the
 * settings file. Every menu change goes the same way: a setter copies prefs_, changes one field,
 * hands the copy to applyPreferences (views, menu checks, a restart on a quality change, the
 * minimise pause) and then writePreferences. Notices are a label that placeMenuButton positions
 * and a single-shot timer hides. createMenu must run before showNotice, placeMenuButton or the
 * shortcuts do anything, and showNotice also needs the timer it makes.
 */
#include "player/PlayerWindow.h"

#include "catalog/CurrentGame.h"
#include "platform/SwfView.h"
#include "platform/WebBrowser.h"
#include "player/PlayerPageRule.h"
#include "skin/SkinnedFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

// The player's menu and shortcuts, its sound and quality, screenshots and the game's links.

namespace {

// How long a notice stays up. Each new notice restarts the count, so the latest text always gets
// the full six seconds.
constexpr int kNoticeMs = 6000;

// Binds the keys, adds the action to the window and returns the same action, so a caller can keep
// it, as is done for Esc.
QAction* addShortcut(QWidget* window, QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    // The game's view has the keyboard: the window's shortcuts must still reach the window.
    action->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut is only live while the action belongs to a shown widget. Adding it to
    // the window makes the keys work while the menu is closed.
    window->addAction(action);
    return action;
}

} // namespace

void PlayerWindow::createMenu() {
    // The default chooser is filled in only when the services gave none, so a test's chooser is
    // kept.
    if (!services_.chooseFile) {
        services_.chooseFile = [this](bool save, const QString& suggested,
                                      std::function<void(const QString&)> chosen) {
            // Opened, not run: the game and the window go on while the dialog is up.
            auto* dialog = new QFileDialog(this, save ? tr("导出存档") : tr("导入存档"), suggested);
            // Each export or import makes a new dialog; this frees it once it closes.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            dialog->setNameFilters({tr("Tembrisk 存档 (*.tbsave)"), tr("所有文件 (*)")});
            // fileSelected fires only on accept, so a cancelled dialog never calls `chosen`, as
            // the Services contract says.
            connect(dialog, &QFileDialog::fileSelected, this,
                    [chosen](const QString& file) { chosen(file); });
            dialog->open();
        };
    }
    menu_ = new QMenu(this);
    QAction* fullScreen = menu_->addAction(tr("全屏"));
    addShortcut(this, fullScreen, QKeySequence(Qt::Key_F11));
    connect(fullScreen, &QAction::triggered, this, [this] { setFullScreen(!fullScreen_); });

    QAction* mute = menu_->addAction(tr("静音"));
    mute->setCheckable(true);
    // The check starts from the loaded preferences. Later, applyPreferences finds this action by
    // the object name set below and sets its check from prefs_.
    mute->setChecked(prefs_.muted);
    mute->setObjectName(QStringLiteral("muteAction"));
    addShortcut(this, mute, QKeySequence(Qt::CTRL | Qt::Key_M));
    // A click flips the check by itself, but toggleMute flips prefs_ and applyPreferences then
    // sets the check from prefs_, so the two agree.
    connect(mute, &QAction::triggered, this, [this] { toggleMute(); });

    QAction* volume = menu_->addAction(tr("音量…"));
    connect(volume, &QAction::triggered, this, [this] {
        // A popup closes on a click outside it, and WA_DeleteOnClose then deletes it. Each menu
        // click therefore builds a fresh one that shows the current volume.
        auto* popup = new QWidget(this, Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        auto* row = new QHBoxLayout(popup);
        row->addWidget(new QLabel(tr("音量"), popup));
        auto* slider = new QSlider(Qt::Horizontal, popup);
        slider->setRange(0, 100);
        slider->setValue(prefs_.volume);
        slider->setMinimumWidth(180);
        row->addWidget(slider);
        auto* shown = new QLabel(QString::number(prefs_.volume), popup);
        shown->setMinimumWidth(28);
        row->addWidget(shown);
        // Every slider step goes through setVolume, which writes the settings file each time. A
        // drag from 20 to 60 can write up to forty times.
        connect(slider, &QSlider::valueChanged, this, [this, shown](int value) {
            shown->setNum(value);
            setVolume(value);
        });
        popup->adjustSize();
        // The popup opens below the menu button's lower-left corner, or at the mouse pointer when
        // there is no button.
        const QPoint at =
            menuButton_ ? menuButton_->mapToGlobal(QPoint(0, menuButton_->height())) : QCursor::pos();
        popup->move(at);
        popup->show();
        slider->setFocus();
    });

    QMenu* quality = menu_->addMenu(tr("画质"));
    // A QActionGroup is exclusive by default, so only one quality stays checked.
    auto* qualities = new QActionGroup(quality);
    const std::pair<PlayerPreferences::Quality, QString> levels[] = {
        {PlayerPreferences::Quality::High, tr("高")},
        {PlayerPreferences::Quality::Medium, tr("中")},
        {PlayerPreferences::Quality::Low, tr("低")}};
    for (const auto& [level, name] : levels) {
        QAction* action = quality->addAction(name);
        action->setCheckable(true);
        action->setChecked(prefs_.quality == level);
        // The quality's name is kept as the action's data. applyPreferences finds the quality
        // actions as the checkable ones with data (the mute action has none) and checks the one
        // whose name matches.
        action->setData(PlayerPreferences::qualityName(level));
        qualities->addAction(action);
        // `level = level` copies the binding, because a structured binding cannot be captured
        // directly before C++20.
        connect(action, &QAction::triggered, this, [this, level = level] { setQuality(level); });
    }

    menu_->addSeparator();
    connect(menu_->addAction(tr("导出存档…")), &QAction::triggered, this, [this] { exportSaves(); });
    connect(menu_->addAction(tr("导入存档…")), &QAction::triggered, this, [this] { importSaves(); });
    menu_->addSeparator();
    connect(menu_->addAction(tr("重新开始")), &QAction::triggered, this, [this] { restartGame(); });
    connect(menu_->addAction(tr("截图")), &QAction::triggered, this, [this] { takeScreenshot(); });

    // Esc leaves fullscreen; outside it, Esc belongs to the game.
    leaveFullScreenAction_ = addShortcut(this, new QAction(this), QKeySequence(Qt::Key_Escape));
    leaveFullScreenAction_->setEnabled(false);
    connect(leaveFullScreenAction_, &QAction::triggered, this, [this] { setFullScreen(false); });

    // A label, not a button: its clicks reach the window through the eventFilter installed below.
    auto* button = new QLabel(tr("菜单"), this);
    button->setObjectName(QStringLiteral("playerMenuButton"));
    button->setAlignment(Qt::AlignCenter);
    button->setStyleSheet(
        QStringLiteral("#playerMenuButton { color: white; background: rgba(0, 0, 0, 90);"
                       " border: 1px solid rgba(255, 255, 255, 120); border-radius: 3px; }"));
    button->setFixedSize(40, 18);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tr("播放器菜单"));
    button->installEventFilter(this);
    menuButton_ = button;

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("playerNotice"));
    notice_->setStyleSheet(QStringLiteral("#playerNotice { color: white; background: rgba(0, 0, 0, 190);"
                                          " padding: 4px 8px; border-radius: 3px; }"));
    notice_->setWordWrap(true);
    notice_->hide();
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
}

void PlayerWindow::placeMenuButton() {
    if (!menuButton_) {
        return;
    }
    // Left of the caption buttons, on the caption; in fullscreen there is no caption: the
    // shortcuts and the Esc key remain.
    menuButton_->setVisible(!fullScreen_);
    // The fallback is 110 px from the right edge. With the Help button's left edge at x 700, right
    // becomes 694 and the 40-wide button sits at x 654 to 694, y 6.
    int right = width() - 110;
    if (skinFrame_) {
        const QRect help = skinFrame_->buttonRect(FrameLayout::CaptionButton::Help);
        // A Help rect at the far left is ignored, since the button would then land at or near
        // negative x.
        if (help.isValid() && help.left() > 60) {
            right = help.left() - 6;
        }
    }
    menuButton_->move(right - menuButton_->width(), 6);
    menuButton_->raise();
    // The notice is placed here too, so each layout keeps it centred near the bottom. In an 800 x
    // 600 window its width is capped at 760 (never below 200); a 300 x 30 notice goes to x 250, y
    // 546.
    if (notice_ && notice_->isVisible()) {
        notice_->setMaximumWidth(std::max(200, width() - 40));
        notice_->adjustSize();
        notice_->move((width() - notice_->width()) / 2, height() - notice_->height() - 24);
        notice_->raise();
    }
}

void PlayerWindow::showNotice(const QString& text) {
    if (!notice_) {
        return;
    }
    notice_->setText(text);
    notice_->show();
    placeMenuButton();
    // start() restarts a running timer, so a second notice within six seconds does not vanish
    // early.
    noticeTimer_->start(kNoticeMs);
}

QString PlayerWindow::noticeText() const {
    // Empty before createMenu has run.
    return notice_ ? notice_->text() : QString();
}

void PlayerWindow::applySoundToView() {
    if (swfView_) {
        // The SWF view takes gain and mute in one call, plus the quality by name. The web view
        // gets mute and gain only.
        swfView_->setSound(PlayerPreferences::gainFor(prefs_.volume), prefs_.muted);
        swfView_->setQuality(PlayerPreferences::qualityName(prefs_.quality));
    }
    if (webGameView_) {
        webGameView_->setMuted(prefs_.muted);
        webGameView_->setVolume(PlayerPreferences::gainFor(prefs_.volume));
    }
}

void PlayerWindow::applyPreferences(const PlayerPreferences& preferences) {
    // Both differences are taken before prefs_ is replaced, because they decide the restart and
    // the pause check below.
    const bool qualityChanged = preferences.quality != prefs_.quality;
    const bool pauseChanged = preferences.pauseWhenMinimised != prefs_.pauseWhenMinimised;
    prefs_ = preferences;
    applySoundToView();
    if (menu_) {
        if (auto* mute = menu_->findChild<QAction*>(QStringLiteral("muteAction"))) {
            mute->setChecked(prefs_.muted);
        }
        // findChildren searches recursively, so it reaches the quality actions inside the submenu,
        // which is itself a child of menu_.
        for (QAction* action : menu_->findChildren<QAction*>()) {
            if (action->isCheckable() && action->data().isValid()) {
                action->setChecked(action->data().toString() ==
                                   PlayerPreferences::qualityName(prefs_.quality));
            }
        }
    }
    if (qualityChanged && swfView_ && mode_ == Mode::SwfPlaying) {
        // Ruffle takes the quality when a movie starts.
        swfView_->restart();
    }
    // Turning the pause on while the window is minimised pauses the game at once. Turning it off
    // while paused leaves the game paused until the window comes back.
    if (pauseChanged) {
        onMinimisedChanged();
    }
}

void PlayerWindow::writePreferences() {
    // Without a settings file, the preferences live only in memory.
    if (ctx_.settingsFile.isEmpty()) {
        return;
    }
    // On a failed write the new preferences stay in effect; only the notice tells the player.
    if (!prefs_.write(ctx_.settingsFile)) {
        qWarning().noquote() << "player: cannot write the player's settings to" << ctx_.settingsFile;
        showNotice(tr("无法保存播放器设置：%1").arg(QDir::toNativeSeparators(ctx_.settingsFile)));
    }
}

void PlayerWindow::toggleMute() {
    // The menu's setters take the same path as the settings window's changes, with a file write
    // added.
    PlayerPreferences changed = prefs_;
    changed.muted = !changed.muted;
    applyPreferences(changed);
    writePreferences();
    showNotice(prefs_.muted ? tr("已静音（Ctrl+M 恢复声音）") : tr("声音已打开"));
}

void PlayerWindow::setVolume(int volume) {
    PlayerPreferences changed = prefs_;
    // Out-of-range values are clamped: 150 becomes 100 and -5 becomes 0.
    changed.volume = std::clamp(volume, 0, 100);
    applyPreferences(changed);
    writePreferences();
}

void PlayerWindow::setQuality(PlayerPreferences::Quality quality) {
    PlayerPreferences changed = prefs_;
    changed.quality = quality;
    applyPreferences(changed);
    writePreferences();
}

void PlayerWindow::restartGame() {
    // During a download none of these branches apply, so a restart does nothing.
    if (mode_ == Mode::SwfFailed) {
        // Checked and, where the file was dropped, fetched again before it plays.
        playSwf();
        layOut();
    } else if (mode_ == Mode::SwfDownloadFailed) {
        retryDownload();
    } else if (mode_ == Mode::SwfPlaying && swfView_) {
        swfView_->restart();
    } else if (mode_ == Mode::WebPage && webGameView_) {
        webGameView_->refresh();
    }
}

void PlayerWindow::retryDownload() {
    // The guard keeps playSwf from running again unless the last download failed.
    if (mode_ != Mode::SwfDownloadFailed) {
        return;
    }
    playSwf();
    layOut();
}

QString PlayerWindow::takeScreenshot() {
    // The pixels the screen shows (a web view's own picture is not kept by the widget); without a
    // window system to ask, the widgets paint themselves.
    QImage picture;
    // The screen is grabbed only when the window is shown and has a native window. The play area's
    // geometry is in window coordinates, which is what grabWindow takes for winId().
    if (QScreen* screen = this->screen(); screen && windowHandle() && isVisible()) {
        const QRect area = playArea_->geometry();
        picture = screen->grabWindow(winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    }
    // A failed grab, or one whose size differs from the play area's, falls back to the widgets
    // painting themselves.
    if (picture.isNull() || picture.size() != playArea_->size()) {
        picture = playArea_->grab().toImage();
    }
    QString folder = services_.picturesFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    }
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // mkpath's result is not checked; a folder that cannot be made shows up as the open failure
    // below.
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name =
        GameLaunch::safeFileName(game_.name + QLatin1Char('-') + stamp, QStringLiteral(".png"));
    QString path = QDir(folder).filePath(name);
    // Two shots in the same second would share a name, so the stamp gains -2, -3 and so on until
    // no file of that name exists.
    for (int n = 2; QFile::exists(path); ++n) {
        path = QDir(folder).filePath(GameLaunch::safeFileName(game_.name + QLatin1Char('-') + stamp +
                                                                  QLatin1Char('-') + QString::number(n),
                                                              QStringLiteral(".png")));
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failed save leaves no
    // partial PNG at `path`.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        showNotice(tr("截图没有保存：无法写入 %1").arg(QDir::toNativeSeparators(folder)));
        return QString();
    }
    showNotice(tr("截图已保存到 %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

void PlayerWindow::onGameNavigation(const QString& address, bool userGesture) {
    // Only an OpenOutside decision opens the address; any other decision is refused and only
    // logged.
    if (PlayerPageRule::decide(address, userGesture) == PlayerPageRule::Decision::OpenOutside) {
        services_.openUrl(QUrl(address, QUrl::StrictMode));
        showNotice(tr("已在浏览器中打开 %1").arg(address));
        return;
    }
    // The logged reason follows userGesture alone: with a click, the address is taken to be the
    // cause.
    qInfo().noquote() << "player: the game's request to open" << address.left(200) << "was refused"
                      << (userGesture ? "(not a plain web address)" : "(not asked for by a click)");
}

void PlayerWindow::exportSaves() {
    const QString suggested = QDir(QDir::homePath()).filePath(GameSaves::suggestedFileName());
    // The dialog does not block, so the window may close and delete itself before a file is
    // chosen. The QPointer turns every later callback into a no-op then, and an empty path is
    // treated like a cancel.
    services_.chooseFile(true, suggested, [self = QPointer<PlayerWindow>(this)](const QString& file) {
        if (!self || file.isEmpty()) {
            return;
        }
        GameSaves::exportTo(self->services_.saves, file, QString(), [self](const GameSaves::Result& result) {
            if (self) {
                self->showNotice(result.message);
            }
        });
    });
}

void PlayerWindow::importSaves() {
    services_.chooseFile(false, QDir::homePath(), [self = QPointer<PlayerWindow>(this)](const QString& file) {
        if (!self || file.isEmpty()) {
            return;
        }
        GameSaves::importFrom(self->services_.saves, file, [self](const GameSaves::Result& result) {
            if (!self) {
                return;
            }
            // Only a successful import into a playing movie restarts it; in any other case the
            // result's message is shown alone.
            if (result.ok && self->mode_ == Mode::SwfPlaying && self->swfView_) {
                // The running game holds its saves in memory and would write them back over the
                // imported ones: it starts again and reads them.
                self->swfView_->restart();
                self->showNotice(result.message + tr("游戏已重新开始。"));
                return;
            }
            self->showNotice(result.message);
        });
    });
}
