/*
 * Lets a window export every save to a file or import one from a file. Each function asks for the
 * file in a dialog and hands the work to GameSaves, along with a callback from tellOver that
 * reports the outcome in a message box.
 */
#include "app/SavesTransfer.h"

#include "app/AppState.h"
#include "player/GameSaves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

QString filterText() {
    return QCoreApplication::translate("SavesTransfer", "Tembrisk 存档 (*.tbsave);;所有文件 (*)");
}

GameSaves::Done tellOver(QWidget* parent, const QString& title) {
    // QPointer turns null if the window closes before the work ends, so the box then opens with no
    // parent rather than a dangling one.
    return [window = QPointer<QWidget>(parent), title](const GameSaves::Result& result) {
        auto* box = new QMessageBox(result.ok ? QMessageBox::Information : QMessageBox::Warning, title,
                                    result.message, QMessageBox::Ok, window);
        // The box opens without blocking and deletes itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
}

} // namespace

namespace SavesTransfer {

void exportAll(QWidget* parent, const AppState& state) {
    const QString suggested = QDir(QDir::homePath()).filePath(GameSaves::suggestedFileName());
    const QString file = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("SavesTransfer", "导出存档"), suggested, filterText());
    // A cancelled dialog returns an empty name, so nothing is started.
    if (!file.isEmpty()) {
        GameSaves::exportTo(GameSaves::webProfile(state.appPath, state.dataPath()), file, QString(),
                            tellOver(parent, QCoreApplication::translate("SavesTransfer", "导出存档")));
    }
}

void importFile(QWidget* parent, const AppState& state) {
    const QString file = QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("SavesTransfer", "导入存档"), QDir::homePath(), filterText());
    if (!file.isEmpty()) {
        GameSaves::importFrom(GameSaves::webProfile(state.appPath, state.dataPath()), file,
                              tellOver(parent, QCoreApplication::translate("SavesTransfer", "导入存档")));
    }
}

} // namespace SavesTransfer
