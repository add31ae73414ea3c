// The main window's ties to the server beyond its pages: the hot view's navigation rule and the
// self-update's notice.
#include "main_window/MainWindow.h"

#include "settings/AppSettings.h"
#include "platform/UserFolders.h"

#include "update/SelfUpdate.h"
#include "net/Downloader.h"
#include "browse/HotViewRule.h"
#include "platform/WebBrowser.h"

#include <QLabel>
#include <QUrl>

#include <cstdio>

// Only LoadInPlace lets the hot view follow the address; an address meant for outside is passed to
// the platform's opener and still refused here, so the view stays on its page.
bool MainWindow::acceptHotViewNavigation(const QString& address) {
    switch (HotViewRule::decide(address)) {
    case HotViewRule::Decision::LoadInPlace:
        return true;
    case HotViewRule::Decision::OpenOutside:
        services_.openUrl(QUrl(address, QUrl::StrictMode));
        return false;
    case HotViewRule::Decision::Refuse:
        return false;
    }
    // Reached only if decide returns a value outside the three named decisions, which is then
    // refused.
    return false;
}

void MainWindow::showUpdateNotice(const QString& text) {
    // The notice's widgets are made on demand, so they are created before use; both are still
    // null-checked.
    createLateControls();
    if (updateText_) {
        updateText_->setText(text);
    }
    if (updateNotice_) {
        updateNotice_->show();
        updateNotice_->raise();
    }
}

void MainWindow::checkForUpdate() {
    // Runs once per window: an existing SelfUpdate, no server address or no downloader ends it.
    if (selfUpdate_ || ctx_.serverUrl.isEmpty() || !updateDownloader_) {
        return;
    }
    // An installed copy belongs to the package manager, which updates it; the installer could not
    // replace its files anyway.
    if (!ctx_.folders.programWritable) {
        std::fputs("tembrisk: the program folder is read-only; updates come from the package manager\n", stderr);
        return;
    }
    SelfUpdate::Hooks hooks;
    hooks.showNotice = [this](const QString& text) { showUpdateNotice(text); };
    hooks.launch = services_.launchInstaller;
    hooks.quit = services_.quitForUpdate;
    QString folder = ctx_.appPath;
    // Trailing slashes go but a lone "/" stays: "/opt/app//" becomes "/opt/app".
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) {
        folder.chop(1);
    }
    selfUpdate_ = std::make_unique<SelfUpdate>(*updateDownloader_, *services_.messages, folder,
                                               ctx_.settings.updatePublicKey.toLatin1(), hooks);
    // Title and size limit are set before the check starts.
    selfUpdate_->setMessageTitle(windowTitle());
    selfUpdate_->setMaxInstallerBytes(ctx_.settings.updateMaxBytes);
    selfUpdate_->checkForUpdate(ctx_.serverUrl);
}
