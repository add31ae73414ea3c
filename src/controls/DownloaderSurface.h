#pragma once

#include "controls/ClickSynthesizer.h"

#include <QPointer>
#include <QWidget>

class Downloader;

// The visible surface of a downloader on a form: its back colour and border, and the progress bar
// when showProgress() is set. It owns nothing; mouse input on it is raised as the control's pressed,
// hovered, released, clicked and doubleClicked. A downloader works the same without any surface.
class DownloaderSurface final : public QWidget {
    Q_OBJECT
public:
    explicit DownloaderSurface(Downloader* control, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void sync();

    QPointer<Downloader> control_;
    ClickSynthesizer clicks_{Qt::AllButtons};
};
