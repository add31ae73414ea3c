/*
 * Builds a panel once and keeps it hidden: a title, a reason label, a line about the game's
 * number, and two buttons. showFailure fills the labels, keeps the operator line for the copy
 * button, and shows the panel above its siblings. The restart button only passes its click on as
 * restartClicked. The copy button's handler works entirely inside the panel.
 */
#include "player/MovieFailurePanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MovieFailurePanel::MovieFailurePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("movieFailurePanel"));
    // A plain QWidget subclass needs this attribute for the stylesheet's background to be painted;
    // the object names set below scope each rule.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#movieFailurePanel { background: #1b1b1b; }"
        "#movieFailurePanel QLabel { color: #f0f0f0; font-family: 'Noto Sans CJK SC', sans-serif; }"
        "#movieFailurePanel #failureTitle { font-size: 20px; font-weight: bold; }"
        "#movieFailurePanel #failureReason { font-size: 15px; }"
        "#movieFailurePanel #failureGame { font-size: 13px; color: #b8b8b8; }"
        "#movieFailurePanel QPushButton { font-size: 14px; padding: 6px 18px; color: #ffffff;"
        "  background: #2f66b3; border: 1px solid #5a8fd8; border-radius: 4px; }"
        "#movieFailurePanel QPushButton:hover { background: #3a78cf; }"
        "#movieFailurePanel QPushButton#copyFailure { background: #3a3e46; border-color: #5c626e; }"));

    auto* title = new QLabel(tr("游戏无法运行"), this);
    title->setObjectName(QStringLiteral("failureTitle"));
    reason_ = new QLabel(this);
    reason_->setObjectName(QStringLiteral("failureReason"));
    reason_->setWordWrap(true);
    reason_->setAlignment(Qt::AlignCenter);
    gameNumber_ = new QLabel(this);
    gameNumber_->setObjectName(QStringLiteral("failureGame"));
    gameNumber_->setWordWrap(true);
    gameNumber_->setAlignment(Qt::AlignCenter);

    restartButton_ = new QPushButton(tr("重新开始"), this);
    restartButton_->setCursor(Qt::PointingHandCursor);
    copyButton_ = new QPushButton(tr("复制错误信息"), this);
    copyButton_->setObjectName(QStringLiteral("copyFailure"));
    copyButton_->setCursor(Qt::PointingHandCursor);
    connect(restartButton_, &QPushButton::clicked, this, &MovieFailurePanel::restartClicked);
    // The caption changes to confirm the copy, and showFailure puts the first caption back, so
    // each new failure starts unconfirmed.
    connect(copyButton_, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(operatorLine_);
        copyButton_->setText(tr("已复制"));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restartButton_);
    buttons->addSpacing(16);
    buttons->addWidget(copyButton_);
    buttons->addStretch();
    // The stretches above and below centre the column vertically, and those on both sides of the
    // buttons centre them in their row.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 24, 48, 24);
    column->addStretch();
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(reason_);
    column->addSpacing(6);
    column->addWidget(gameNumber_);
    column->addSpacing(20);
    column->addLayout(buttons);
    column->addStretch();
    hide();
}

void MovieFailurePanel::showFailure(const QString& reason, const QString& gameId, const QString& operatorLine) {
    reason_->setText(reason);
    // Without a game ID the line asks only for the error text; with an ID, that ID is filled into
    // the longer line.
    gameNumber_->setText(gameId.isEmpty()
                             ? tr("重新开始也不行的话，请复制错误信息，告诉游戏盒的管理员。")
                             : tr("游戏编号 %1。重新开始也不行的话，请把编号和错误信息告诉游戏盒的管理员。")
                                   .arg(gameId));
    operatorLine_ = operatorLine;
    copyButton_->setText(tr("复制错误信息"));
    show();
    // raise keeps the panel above the other children of its parent, such as the game's view, which
    // could otherwise cover it.
    raise();
}

QString MovieFailurePanel::reasonShown() const {
    return reason_->text();
}
