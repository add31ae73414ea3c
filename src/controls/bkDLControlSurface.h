#pragma once

#include <QPointer>
#include <QWidget>

class bkDLControl;

// The visible surface of a downloader on a form: its back colour and border, and the progress bar
// when ShowProgress is set. It owns nothing; mouse input on it is raised as the control's Click,
// DblClick and Mouse events. A downloader works the same without any surface.
class bkDLControlSurface final : public QWidget {
    Q_OBJECT
public:
    explicit bkDLControlSurface(bkDLControl* control, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Sync();

    QPointer<bkDLControl> control_;
};
