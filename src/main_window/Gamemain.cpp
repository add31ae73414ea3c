#include "main_window/Gamemain.h"

#include "app/AppState.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

Gamemain::Gamemain(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Tembrisk"));
}

void Gamemain::Form_Load() {
    resize(770, 570);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void Gamemain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x2B, 0x3A, 0x55));
    p.setPen(Qt::white);
    QFont f = font();
    if (!state_.CaptionFontFamily.isEmpty()) {
        f.setFamily(state_.CaptionFontFamily);
    }
    f.setPixelSize(28);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Tembrisk"));
}
