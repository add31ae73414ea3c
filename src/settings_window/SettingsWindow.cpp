/*
 * A frameless settings window with five tab pages, drawn inside a SkinnedFrame and sized from the
 * frame's body box. It owns a SettingsWriter built from the same config it reads player
 * preferences from. Pages report each write through say, which shows a status line under the tabs;
 * the style sheet colours that line when the write failed.
 */
#include "settings_window/SettingsWindow.h"

#include "settings_window/SkinChoices.h"
#include "settings/IniFile.h"
#include "drawing/FrameLayout.h"
#include "skin/SkinnedFrame.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QTabWidget>
#include <QUrl>

namespace {

constexpr QSize kWindowSize{640, 480};
constexpr int kMargin = 10;
constexpr int kStatusHeight = 22;

// Light pages over the skin's background, so every skin keeps the text readable.
const char* const kStyle = R"(
QTabWidget::pane { background: rgba(248, 250, 253, 236); border: 1px solid rgba(255, 255, 255, 120);
                   border-radius: 6px; top: -1px; }
QTabBar::tab { background: rgba(20, 30, 48, 150); color: white; padding: 6px 18px; margin-right: 2px;
               border-top-left-radius: 6px; border-top-right-radius: 6px; }
QTabBar::tab:selected { background: rgba(248, 250, 253, 236); color: #1d2a3c; }
QTabBar::tab:hover:!selected { background: rgba(58, 128, 210, 200); }
QWidget#page { background: transparent; color: #1d2a3c; }
QLabel#heading { font-weight: bold; }
QLabel#status { color: white; background: rgba(20, 30, 48, 170); border-radius: 4px; padding: 0 8px; }
QLabel#status[problem="true"] { background: rgba(170, 40, 30, 220); }
)";

} // namespace

// writer_ and player_ read ctx_.config, so they rely on ctx_ being initialised from the moved
// context before them.
SettingsWindow::SettingsWindow(Context context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ctx_(std::move(context)), writer_(ctx_.config),
      player_(PlayerPreferences::read(ctx_.config)), skinName_(ctx_.skinName) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(tr("设置 - Tembrisk"));
    const QImage icon(ctx_.appPath + QStringLiteral("Resources/tembrisk.png"));
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    // Without a caller-supplied opener, folders are opened through the desktop's file manager.
    if (!ctx_.openFolder) {
        ctx_.openFolder = [](const QString& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    }
    resize(kWindowSize);
    setStyleSheet(QString::fromLatin1(kStyle));

    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(false);
    // Tabs are added in the order of the Tab enum, because showTab and currentTab convert directly
    // between the enum and the tab index.
    tabs_->addTab(appearancePage(), tr("外观"));
    tabs_->addTab(gamesPage(), tr("游戏"));
    tabs_->addTab(privacyPage(), tr("隐私"));
    tabs_->addTab(dataPage(), tr("数据"));
    tabs_->addTab(aboutPage(), tr("关于"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    // Hidden until the first say, so statusText reports empty until then.
    status_->hide();

    applyFrameSkin(skinName_);
    layOut();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::applyFrameSkin(const QString& skinName) {
    // Built-in skins pass an empty name to both the frame and the background path.
    const QString name = SkinChoices::isBuiltIn(skinName) ? QString() : skinName;
    // The frame is created once and re-skinned on later calls, so its button setup is kept.
    if (!skinFrame_) {
        skinFrame_ = std::make_unique<SkinnedFrame>(ctx_.appPath);
        skinFrame_->showCaption(true);
        skinFrame_->showIcon(true);
        skinFrame_->maxButton(false);
        skinFrame_->helpButton(false);
    }
    skinFrame_->setBackgroundPicture(ctx_.appPath + QStringLiteral("Skin/") + name +
                                     QStringLiteral("/bkg.jpg"));
    skinFrame_->skin(name, this);
}

void SettingsWindow::showTab(Tab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

SettingsWindow::Tab SettingsWindow::currentTab() const {
    return static_cast<Tab>(tabs_->currentIndex());
}

QString SettingsWindow::statusText() const {
    return status_->isHidden() ? QString() : status_->text();
}

void SettingsWindow::say(const SettingsWriter::Result& result, const QString& done) {
    status_->setText(result.ok() ? done : result.message);
    status_->setProperty("problem", !result.ok());
    // The style sheet reads the property only when the label is polished again.
    status_->setStyleSheet(status_->styleSheet());
    status_->show();
    status_->raise();
}

void SettingsWindow::layOut() {
    const QRect body = FrameLayout::bodyBox(width(), height());
    // The tabs lose 10 px at each side, 5 at the top and 38 at the bottom. The status line starts
    // 7 rows below the tabs' last row and, at 22 px tall, ends with 10 px left below it.
    const QRect inner = body.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin - kStatusHeight - 6);
    tabs_->setGeometry(inner);
    status_->setGeometry(inner.left(), inner.bottom() + 7, inner.width(), kStatusHeight);
}

void SettingsWindow::resizeEvent(QResizeEvent*) {
    // Every resize recomputes both rectangles from the new size.
    layOut();
}
