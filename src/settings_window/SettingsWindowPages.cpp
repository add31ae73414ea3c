// The settings window's pages, one per tab, and what their controls do.
#include "settings_window/SettingsWindow.h"

#include "settings_window/SkinChoices.h"
#include "update/ProgramVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Window pixels; SkinChoices::preview returns an image at screen scale that carries its
// devicePixelRatio, so a label fixed to this size shows it whole and sharp.
constexpr QSize kPreviewSize{308, 228};

// Component and licence names marked with QT_TRANSLATE_NOOP are only registered here; aboutPage
// passes them through tr() when it fills the list.
struct Licence {
    const char* component;
    const char* licence;
    const char* file; // under licenses/ of the program folder
};

// What the box ships or draws with, and the file in licenses/ that holds each licence's text.
const Licence kLicences[] = {
    {"Qt 6", QT_TRANSLATE_NOOP("SettingsWindow", "LGPL-3.0（或 GPL-2.0/GPL-3.0）"), "Qt.txt"},
    {"Ruffle", QT_TRANSLATE_NOOP("SettingsWindow", "MIT 或 Apache-2.0"), "Ruffle-MIT.txt"},
    {"SQLCipher", "BSD-3-Clause", "SQLCipher.txt"},
    {"libsodium", "ISC", "libsodium.txt"},
    {QT_TRANSLATE_NOOP("SettingsWindow", "Noto Sans CJK 字体"), "SIL Open Font License 1.1",
     "NotoSansCJK.txt"},
    {QT_TRANSLATE_NOOP("SettingsWindow", "文泉驿微米黑字体（游戏中的文字）"),
     QT_TRANSLATE_NOOP("SettingsWindow", "Apache-2.0 或 GPL-3.0（附字体例外）"), "WenQuanYiMicroHei.txt"},
    {QT_TRANSLATE_NOOP("SettingsWindow", "图标、图片与皮肤"),
     QT_TRANSLATE_NOOP("SettingsWindow", "Tembrisk 开发者绘制，随程序分发"), "Tembrisk-art.txt"},
};

QWidget* newPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    return page;
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("heading"));
    return label;
}

// Selectable with the mouse, so the player can copy the folder paths and server text these labels
// show.
QLabel* wrapped(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// cleanPath drops the trailing "/" and doubled separators before native separators are applied, so
// a data path such as "C:/Box/data/" is shown as "C:\Box\data" on Windows.
QString shown(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace

// Every control gets its starting value before its signal is connected, so building the page
// neither writes the settings file nor emits skinChosen.
QWidget* SettingsWindow::appearancePage() {
    QWidget* page = newPage();
    auto* layout = new QHBoxLayout(page);
    skinList_ = new QListWidget;
    skinList_->setMaximumWidth(200);
    // Row 0 is kBuiltIn, which available() always puts first, so a stored skin name that matches
    // no folder leaves the built-in look selected.
    int current = 0;
    const QStringList names = SkinChoices::available(ctx_.appPath);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(SkinChoices::label(name), skinList_);
        item->setData(Qt::UserRole, name);
        // The settings file may spell the built-in look as empty or as kBuiltIn; testing both
        // sides with isBuiltIn lets either spelling select the one built-in row, e.g. skinName_ ""
        // matches row 0.
        if (name == skinName_ || (SkinChoices::isBuiltIn(name) && SkinChoices::isBuiltIn(skinName_))) {
            current = skinList_->count() - 1;
        }
    }
    skinList_->setCurrentRow(current);
    auto* right = new QVBoxLayout;
    right->addWidget(heading(tr("预览")));
    skinPreview_ = new QLabel;
    skinPreview_->setFixedSize(kPreviewSize);
    skinPreview_->setAlignment(Qt::AlignCenter);
    skinPreview_->setPixmap(
        QPixmap::fromImage(SkinChoices::preview(ctx_.appPath, names.value(current), kPreviewSize)));
    right->addWidget(skinPreview_);
    right->addWidget(wrapped(tr("选中的皮肤立即用于所有窗口，下次启动时仍然有效。")));
    // Each language is named in itself, so a player who cannot read the other one still finds it.
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(heading(tr("语言")));
    language_ = new QComboBox;
    language_->addItem(tr("跟随系统"), int(LanguagePreference::Choice::Auto));
    language_->addItem(QStringLiteral("中文"), int(LanguagePreference::Choice::Chinese));
    language_->addItem(QStringLiteral("English"), int(LanguagePreference::Choice::English));
    // A stored choice equal to none of the three items' data gives -1, and the box shows no item.
    language_->setCurrentIndex(language_->findData(int(LanguagePreference::read(ctx_.config).choice)));
    languageRow->addWidget(language_);
    languageRow->addStretch();
    right->addLayout(languageRow);
    right->addWidget(wrapped(tr("界面语言在下次启动时生效。")));
    right->addStretch();
    layout->addWidget(skinList_);
    layout->addLayout(right, 1);
    connect(skinList_, &QListWidget::currentRowChanged, this, &SettingsWindow::onSkinRowChanged);
    connect(language_, &QComboBox::currentIndexChanged, this, &SettingsWindow::onLanguageChosen);
    return page;
}

void SettingsWindow::onLanguageChosen(int index) {
    LanguagePreference chosen;
    // The Choice is read from the item's data, not from its position, so reordering the items
    // keeps the mapping.
    chosen.choice = static_cast<LanguagePreference::Choice>(language_->itemData(index).toInt());
    say(writer_.writeLanguage(chosen), tr("语言已保存，下次启动时生效"));
}

void SettingsWindow::onSkinRowChanged(int row) {
    // item() gives null for row -1, which the list reports when it loses its current row.
    const QListWidgetItem* item = skinList_->item(row);
    if (!item) {
        return;
    }
    const QString name = item->data(Qt::UserRole).toString();
    skinPreview_->setPixmap(QPixmap::fromImage(SkinChoices::preview(ctx_.appPath, name, kPreviewSize)));
    // Choosing the skin already in use only refreshes the preview: nothing is written, redrawn or
    // emitted.
    if (name == skinName_) {
        return;
    }
    skinName_ = name;
    // The write and its status line come first, then this window's own frame, then the signal for
    // the other windows.
    say(writer_.writeSkinName(name), tr("已换成皮肤“%1”").arg(SkinChoices::label(name)));
    applyFrameSkin(name);
    emit skinChosen(name);
}

// Controls start from player_, and all four report to onPlayerControlsChanged, which rebuilds the
// whole set.
QWidget* SettingsWindow::gamesPage() {
    QWidget* page = newPage();
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->addWidget(heading(tr("默认音量")), 0, 0);
    volume_ = new QSlider(Qt::Horizontal);
    volume_->setRange(0, 100);
    volume_->setValue(player_.volume);
    // Written when the player lets go, not at every step of a drag.
    volume_->setTracking(false);
    volumeValue_ = new QLabel(QString::number(player_.volume));
    volumeValue_->setMinimumWidth(30);
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volume_, 1);
    volumeRow->addWidget(volumeValue_);
    grid->addLayout(volumeRow, 0, 1);
    mute_ = new QCheckBox(tr("静音"));
    mute_->setChecked(player_.muted);
    grid->addWidget(mute_, 1, 1);
    grid->addWidget(heading(tr("画面质量")), 2, 0);
    quality_ = new QComboBox;
    quality_->addItem(tr("高"), int(PlayerPreferences::Quality::High));
    quality_->addItem(tr("中"), int(PlayerPreferences::Quality::Medium));
    quality_->addItem(tr("低（旧电脑上更流畅）"), int(PlayerPreferences::Quality::Low));
    quality_->setCurrentIndex(quality_->findData(int(player_.quality)));
    grid->addWidget(quality_, 2, 1);
    pause_ = new QCheckBox(tr("游戏窗口最小化时暂停游戏"));
    pause_->setChecked(player_.pauseWhenMinimised);
    grid->addWidget(pause_, 3, 1);
    grid->addWidget(wrapped(tr("这些设置用于之后打开的每个游戏，游戏窗口菜单里的改动也会记在这里。")), 4, 0,
                    1, 2);
    grid->setRowStretch(5, 1);
    connect(volume_, &QSlider::sliderMoved, volumeValue_, [this](int v) { volumeValue_->setNum(v); });
    connect(volume_, &QSlider::valueChanged, this, &SettingsWindow::onPlayerControlsChanged);
    connect(mute_, &QCheckBox::toggled, this, &SettingsWindow::onPlayerControlsChanged);
    connect(quality_, &QComboBox::currentIndexChanged, this, &SettingsWindow::onPlayerControlsChanged);
    connect(pause_, &QCheckBox::toggled, this, &SettingsWindow::onPlayerControlsChanged);
    return page;
}

// A fresh PlayerPreferences is filled from all four controls instead of patching player_, so any
// single control's signal yields the complete set; a set equal to player_ writes and emits
// nothing.
void SettingsWindow::onPlayerControlsChanged() {
    PlayerPreferences chosen;
    chosen.volume = volume_->value();
    chosen.muted = mute_->isChecked();
    chosen.quality = static_cast<PlayerPreferences::Quality>(quality_->currentData().toInt());
    chosen.pauseWhenMinimised = pause_->isChecked();
    // Also sets the label for changes that send no sliderMoved, such as keyboard steps or clicks
    // on the groove.
    volumeValue_->setNum(chosen.volume);
    if (chosen == player_) {
        return;
    }
    player_ = chosen;
    say(writer_.writePlayer(chosen), tr("游戏设置已保存"));
    emit playerPreferencesChanged(chosen);
}

// The box is set from the stored preference before `toggled` is connected, so the initial value is
// not written back.
QWidget* SettingsWindow::privacyPage() {
    QWidget* page = newPage();
    auto* layout = new QVBoxLayout(page);
    statisticsBox_ = new QCheckBox(tr("发送使用统计"));
    statisticsBox_->setChecked(PrivacyPreferences::read(ctx_.config).sendStatistics);
    layout->addWidget(statisticsBox_);
    statisticsText_ = wrapped(QString());
    layout->addWidget(statisticsText_);
    layout->addWidget(wrapped(tr("关闭后盒子不再发出任何统计请求（启动、切换页面、开始游戏都不发"
                                 "）；查找服务器、图片、游戏下载和更新检查照常进行。")));
    layout->addStretch();
    connect(statisticsBox_, &QCheckBox::toggled, this, &SettingsWindow::onStatisticsToggled);
    statisticsText_->setText(serverLine());
    return page;
}

QString SettingsWindow::serverLine() const {
    const QString server = ctx_.serverAddress ? ctx_.serverAddress() : QString();
    QString where;
    if (ctx_.discovering && ctx_.discovering()) {
        where = tr("盒子的服务器（正在查找）");
    } else if (server.isEmpty()) {
        where = tr("盒子的服务器（现在离线，什么也不发）");
    } else {
        where = tr("盒子的服务器 %1").arg(server);
    }
    return tr("开启时，盒子把你打开的页面名称（首页、热门、最新、分类）和你开始的游戏名称发送到%"
              "1的 xyxtj.html，不发送其他内容。")
        .arg(where);
}

// toggled only fires on a real change of the check state, so no comparison with a previous value
// is needed.
void SettingsWindow::onStatisticsToggled(bool send) {
    PrivacyPreferences chosen;
    chosen.sendStatistics = send;
    say(writer_.writePrivacy(chosen), send ? tr("已开启使用统计") : tr("已关闭使用统计"));
    emit statisticsChosen(send);
}

QWidget* SettingsWindow::dataPage() {
    QWidget* page = newPage();
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    // `folder` is captured by value because the strings passed in are temporaries gone once
    // dataPage returns.
    const auto folderRow = [&](int row, const QString& what, const QString& folder) {
        grid->addWidget(heading(what), row, 0);
        grid->addWidget(wrapped(shown(folder)), row, 1);
        auto* open = new QPushButton(tr("打开文件夹"));
        connect(open, &QPushButton::clicked, this, [this, folder] { ctx_.openFolder(folder); });
        grid->addWidget(open, row, 2);
    };
    folderRow(0, tr("游戏、存档和列表"), ctx_.dataPath);
    folderRow(1, tr("图片缓存"), ctx_.cachePath);
    // absolutePath drops the file name, leaving the folder that holds the settings file.
    folderRow(2, tr("设置文件"), QFileInfo(writer_.file()).absolutePath());
    grid->addWidget(wrapped(tr("设置保存在 %1").arg(shown(writer_.file()))), 3, 1, 1, 2);

    clearRecent_ = new QPushButton(tr("清除“最近玩过”"));
    // Each action button is enabled only when its hook is set; the click lambdas below call the
    // hooks without testing them.
    clearRecent_->setEnabled(bool(ctx_.clearRecentlyPlayed));
    connect(clearRecent_, &QPushButton::clicked, this, [this] {
        const bool cleared = ctx_.clearRecentlyPlayed();
        // A default-made Result stands for success, so say shows the done text; a false reply
        // becomes Failed with its own reason.
        say(cleared ? SettingsWriter::Result{}
                    : SettingsWriter::Result{SettingsWriter::Status::Failed, tr("“最近玩过”没能清除")},
            tr("“最近玩过”已清空"));
    });
    export_ = new QPushButton(tr("导出存档…"));
    export_->setEnabled(bool(ctx_.exportSaves));
    // The window is passed as parent for whatever dialog the hook opens.
    connect(export_, &QPushButton::clicked, this, [this] { ctx_.exportSaves(this); });
    import_ = new QPushButton(tr("导入存档…"));
    import_->setEnabled(bool(ctx_.importSaves));
    connect(import_, &QPushButton::clicked, this, [this] { ctx_.importSaves(this); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearRecent_);
    buttons->addWidget(export_);
    buttons->addWidget(import_);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    return page;
}

// Version and server address are HTML-escaped because the label is rich text; the translated frame
// strings go in as they are.
QWidget* SettingsWindow::aboutPage() {
    QWidget* page = newPage();
    auto* layout = new QVBoxLayout(page);
    aboutText_ = wrapped(QString());
    const QString server = ctx_.serverAddress ? ctx_.serverAddress() : QString();
    aboutText_->setText(
        tr("<b>Tembrisk 游戏盒</b>　版本 %1<br>服务器：%2")
            .arg(programVersion().toHtmlEscaped(), (ctx_.discovering && ctx_.discovering()) ? tr("正在查找")
                                                   : server.isEmpty()                       ? tr("离线")
                                                                      : server.toHtmlEscaped()));
    // Rich text is set explicitly so "<b>" and "<br>" are rendered instead of depending on Qt's
    // guess.
    aboutText_->setTextFormat(Qt::RichText);
    layout->addWidget(aboutText_);
    layout->addWidget(heading(tr("随程序分发的组件及其许可（全文在程序文件夹的 licenses 里）")));
    auto* row = new QHBoxLayout;
    licenceList_ = new QListWidget;
    licenceList_->setMaximumWidth(170);
    for (const Licence& l : kLicences) {
        // tr() in this class looks the name up in the "SettingsWindow" context the NOOP markers
        // used; unmarked names such as "SQLCipher" find no translation and show as written.
        auto* item = new QListWidgetItem(tr(l.component), licenceList_);
        item->setData(Qt::UserRole, QString::fromUtf8(l.file));
        // UserRole holds the licence file's name and UserRole + 1 the translated licence name;
        // showLicence reads both back.
        item->setData(Qt::UserRole + 1, tr(l.licence));
        item->setToolTip(tr(l.licence));
    }
    licenceText_ = new QTextBrowser;
    licenceText_->setOpenLinks(false);
    row->addWidget(licenceList_);
    row->addWidget(licenceText_, 1);
    layout->addLayout(row, 1);
    // Unlike the appearance page, the signal is connected before the row is set, so the first
    // licence's text is shown as the page is built.
    connect(licenceList_, &QListWidget::currentRowChanged, this, &SettingsWindow::showLicence);
    licenceList_->setCurrentRow(0);
    return page;
}

void SettingsWindow::showLicence(int row) {
    const QListWidgetItem* item = licenceList_->item(row);
    if (!item) {
        return;
    }
    const QString path = ctx_.appPath + QStringLiteral("licenses/") + item->data(Qt::UserRole).toString();
    const QString heading = item->text() + QStringLiteral(" — ") + item->data(Qt::UserRole + 1).toString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file still shows the heading, followed by the path in native
        // form.
        licenceText_->setPlainText(heading + tr("\n\n找不到许可全文：%1").arg(shown(path)));
        return;
    }
    // Licence texts are short; the cap keeps a stray large file from filling the window's memory.
    licenceText_->setPlainText(heading + QStringLiteral("\n\n") + QString::fromUtf8(file.read(512 * 1024)));
}
