#include "controls/ImageButtons.h"

#include "controls/PictureBox.h"
#include "platform/AppFolder.h"
#include "platform/BgrColor.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <optional>

namespace {

constexpr int kCornerEllipse = 6;
constexpr int kBevelEllipse = 8;

// Angles as the drawing code states them: degrees clockwise from the x axis.
void Arc(QPainter& p, const QRectF& r, int startClockwise) {
    p.drawArc(r, -startClockwise * 16, -90 * 16);
}

QRegion RoundedRegion(int w, int h) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), kCornerEllipse / 2.0, kCornerEllipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

void ImageButtons::load(PictureBox* obj, int index, const QString& fileName, const QString& caption, int fontSize,
                    quint32 fontColor, int aligement, int imgW, int imgH) {
    if (index < 0) {
        return;
    }
    entries_.resize(size_t(index) + 1);
    Entry& e = entries_[size_t(index)];
    e.box = obj;
    e.fileName = fileName;
    e.image = QImage();
    e.caption = caption;
    e.fontSize = fontSize;
    e.fontColor = fontColor;
    e.aligement = aligement;
    e.imgW = imgW;
    e.imgH = imgH;
    e.look = -1;
    Draw(index, Loading);
}

void ImageButtons::pressed(PictureBox*, int index, int, int) {
    down_ = true;
    Draw(index, Pressed);
    selectedRedrawn_ = false;
    selected_ = index;
}

void ImageButtons::hovered(PictureBox* obj, int index, int x, int y) {
    if (!obj) {
        return;
    }
    const bool inside = x >= 0 && x <= obj->width() && y >= 0 && y <= obj->height();
    if (!inside) {
        if (index >= 0 && size_t(index) < entries_.size() && entries_[size_t(index)].box) {
            entries_[size_t(index)].box->clear();
        }
        Draw(index, Plain);
        if (selected_ >= 0) {
            Draw(selected_, Selected);
        }
    } else if (down_) {
        Draw(index, Pressed);
    } else if (index != selected_ || selectedRedrawn_) {
        Draw(index, Hover);
    } else {
        Draw(selected_, Selected);
        selectedRedrawn_ = true;
    }
    obj->update();
}

void ImageButtons::released(PictureBox*, int index) {
    Draw(index, Hover);
    down_ = false;
}

void ImageButtons::freeDown() {
    if (selected_ >= 0) {
        Draw(selected_, Plain);
    }
    selected_ = -1;
    down_ = false;
}

int ImageButtons::lookOf(int index) const {
    if (index < 0 || size_t(index) >= entries_.size()) {
        return -1;
    }
    return entries_[size_t(index)].look;
}

void ImageButtons::loadPicture(Entry& e) {
    e.image = QImage();
    if (!e.fileName.isEmpty()) {
        QString path = e.fileName;
        if (!QFileInfo::exists(path)) {
            path = AppFolder::resolve(QStringLiteral("/"), path);
        }
        e.image.load(path);
    }
}

void ImageButtons::captureBackground(PictureBox* box) {
    QWidget* parent = box->parentWidget();
    if (!parent) {
        return;
    }
    const bool wasVisible = box->isVisible();
    box->hide();
    // The parent is rendered off screen: the same pixels the screen would show under the box, also
    // when the window is not on screen yet.
    QImage captured(box->size(), QImage::Format_ARGB32_Premultiplied);
    captured.fill(Qt::transparent);
    parent->render(&captured, QPoint(0, 0), QRegion(box->geometry()),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    box->setBackgroundPicture(captured);
    Q_UNUSED(wasVisible);
    parent->update();
}

void ImageButtons::Draw(int index, DrawState state) {
    if (index < 0 || size_t(index) >= entries_.size()) {
        return;
    }
    PictureBox* box = entries_[size_t(index)].box;
    if (!box) {
        return;
    }
    const int w = box->width();
    const int h = box->height();
    box->clear();
    if (state == Pressed && selected_ >= 0) {
        Draw(selected_, Plain);
    }
    Entry& e = entries_[size_t(index)];
    if (state == Loading) {
        loadPicture(e);
        box->setMask(RoundedRegion(w, h));
        captureBackground(box);
    }
    e.look = state == Loading ? Plain : state;

    QPainter p(&box->surface());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (state == Pressed) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(w, h));
        gradient.setColorAt(0, QColor::fromRgba(kPressedFrom));
        gradient.setColorAt(1, QColor::fromRgba(kPressedTo));
        gradient.setSpread(QGradient::ReflectSpread);
        p.fillRect(QRect(0, 0, w, h), gradient);
        down_ = true;
    } else if (state == Hover || state == Selected) {
        p.fillRect(QRect(0, 0, w, h), QColor::fromRgba(state == Hover ? kHoverFill : kSelectedFill));
        down_ = false;
    }

    const int shift = state == Pressed ? 1 : 0;
    if (!e.image.isNull()) {
        std::optional<QPoint> at;
        if (e.caption.isEmpty()) {
            at = QPoint((w - e.imgW) / 2, (h - e.imgH) / 2);
        } else if (e.aligement == PictureTop) {
            at = QPoint((w - e.imgW) / 2, 5);
        } else if (e.aligement == PictureLeft) {
            at = QPoint(5, (h - e.imgH) / 2);
        }
        if (at) {
            p.drawImage(QRect(*at + QPoint(shift, shift), QSize(e.imgW, e.imgH)), e.image);
        }
    }

    if (state == Pressed || state == Hover || state == Selected) {
        const QPen light(QColor::fromRgba(kBevelLight), 2);
        const QPen dark(QColor::fromRgba(kBevelDark), 2);
        const int x = 1;
        const int y = 1;
        const int bw = w - 4;
        const int bh = h - 4;
        const int d = kBevelEllipse;
        const int r = d / 2;
        p.setPen(light);
        Arc(p, QRectF(x, y, d, d), 180);
        Arc(p, QRectF(x + bw - d, y, d, d), 270);
        Arc(p, QRectF(x, y + bh - d, d, d), 90);
        p.drawLine(x + r, y, x + bw - r, y);
        p.drawLine(x, y + r, x, y + bh - r);
        p.setPen(dark);
        Arc(p, QRectF(x + bw - d, y + bh - d, d, d), 0);
        p.drawLine(x + bw, y + r, x + bw, y + bh - r);
        p.drawLine(x + r, y + bh, x + bw - r, y + bh);
    }

    if (!e.caption.isEmpty()) {
        QFont font = box->font();
        font.setPointSizeF(e.fontSize);
        p.setFont(font);
        p.setPen(BgrColor::toQColor(e.fontColor));
        const QFontMetrics metrics(font);
        const int tw = metrics.horizontalAdvance(e.caption);
        const int th = metrics.height();
        QPoint at;
        if (e.aligement == PictureTop) {
            at = QPoint((w - tw) / 2, h - th - 10);
        } else {
            at = QPoint(w - tw - 10, (h - th) / 2);
        }
        at += QPoint(shift, shift);
        p.drawText(QRect(at, QSize(tw, th)), Qt::AlignLeft | Qt::AlignTop, e.caption);
    }
    p.end();
    box->update();
}
