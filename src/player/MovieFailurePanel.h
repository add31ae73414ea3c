#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

// What the player window shows in place of a game the player engine cannot run: a short word on
// why, the game's number to tell whoever looks after the box, "重新开始" and a button that copies
// the same line the window wrote to stderr. It covers the play area, so neither a black stage nor
// the engine's own screen shows behind it.
class MovieFailurePanel final : public QWidget {
    Q_OBJECT
public:
    explicit MovieFailurePanel(QWidget* parent);

    // `reason`: the short word for the player; `gameId`: the catalog ID (may be empty);
    // `operatorLine`: what the copy button puts on the clipboard.
    void showFailure(const QString& reason, const QString& gameId, const QString& operatorLine);

    QString reasonShown() const;
    QString operatorLine() const { return operatorLine_; }
    QPushButton* restartButton() const { return restartButton_; }
    QPushButton* copyButton() const { return copyButton_; }

signals:
    void restartClicked();

private:
    QPointer<QLabel> reason_;
    QPointer<QLabel> gameNumber_;
    QPointer<QPushButton> restartButton_;
    QPointer<QPushButton> copyButton_;
    QString operatorLine_;
};
