/*
 * Shows a modal Qt message box with the caller's text, title, icon and button set, and turns the
 * button pressed into a MessageBoxes answer number.
 */
#include "controls/QtMessageBoxes.h"

#include <QMessageBox>

int QtMessageBoxes::show(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    QMessageBox box;
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // Each Buttons value maps to one standard set: Cancel appears only with OkCancel, and Yes and
    // No appear only with YesNo.
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // exec() blocks until the box closes; Ok and any result not listed here give AnswerOk.
    switch (box.exec()) {
    case QMessageBox::Cancel: return AnswerCancel;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    default: return AnswerOk;
    }
}
