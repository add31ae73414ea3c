/*
 * Draws the picture progress bar into rendered_, and paintEvent only copies that image to the
 * screen. Most property writes call refresh, which redraws the whole image. Picture writes and
 * resizes go through applySizing, which first fixes the control's size from the back pictures
 * through ProgressBarGeometry. Outside initProperties the value changes only through setValue, so
 * the mouse handlers, showProgress and setMin all keep its bounds check and raise the change
 * events through raiseChangeEvents. watch ties a Downloader's progress and failure reports to
 * showProgress and showFailure.
 */
#include "controls/ProgressBar.h"

#include "drawing/ProgressBarGeometry.h"
#include "net/Downloader.h"
#include "platform/BgrColor.h"
#include "platform/RoundHalfEven.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The classic pointer numbers (0 default, 99 the custom MouseIcon).
Qt::CursorShape cursorFor(qint16 pointer) {
    // Numbers with no case here, such as 1, 4 or 99, fall back to the arrow; setMousePointer
    // handles 0, and 99 when an icon is set, before this is reached.
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    initProperties();
}

// --- properties -----------------------------------------------------------------------------------

int ProgressBar::setValue(qint32 v) {
    // Bounds are inclusive: with min 0 and max 100, both 0 and 100 are accepted, while 101 answers
    // 380 and changes nothing. An accepted value refreshes even when it equals the current one;
    // raiseChangeEvents decides on its own whether anything is reported.
    if (v < min_ || v > max_) {
        return kInvalidPropertyValue;
    }
    value_ = v;
    refresh();
    raiseChangeEvents();
    return 0;
}

int ProgressBar::setMax(qint32 v) {
    if (v <= min_) {
        return kInvalidPropertyValue;
    }
    max_ = v;
    range_ = v - min_;
    refresh();
    return 0;
}

int ProgressBar::setMin(qint32 v) {
    if (v >= max_) {
        return kInvalidPropertyValue;
    }
    min_ = v;
    // Setting the minimum also moves the value to it. From min 0, max 100 and value 40, setMin(10)
    // leaves value 10 and raises valueChanged and arrivedFirst; only then does range_ become 90.
    setValue(v);
    range_ = max_ - v;
    // The value's own refresh ran with the old range; a caption made from the range would be stale.
    refresh();
    return 0;
}

void ProgressBar::setCaptionFormat(qint32 kind) {
    captionFormat_ = kind;
    refresh();
}

void ProgressBar::setCaptionCustom(const QString& text) {
    captionCustom_ = text;
    refresh();
}

void ProgressBar::setBarPictureFore(const QImage& picture) {
    fore_ = picture;
    applySizing();
}

void ProgressBar::setBarPictureBack(const QImage& picture) {
    back_ = picture;
    applySizing();
}

void ProgressBar::setTextFont(const QFont& font) {
    setFont(font);
    refresh();
}

void ProgressBar::setFontColor(quint32 color) {
    fontColor_ = color;
    refresh();
}

void ProgressBar::setMousePointer(qint16 pointer) {
    mousePointer_ = pointer;
    if (pointer == 0) {
        unsetCursor();
    } else if (pointer == 99 && !mouseIcon_.isNull()) {
        setCursor(QCursor(QPixmap::fromImage(mouseIcon_)));
    } else {
        setCursor(cursorFor(pointer));
    }
}

void ProgressBar::setMouseIcon(const QImage& icon) {
    // The stored pointer number is applied again, so a pointer already set to 99 picks up the new
    // icon at once.
    mouseIcon_ = icon;
    setMousePointer(mousePointer_);
}

QFont ProgressBar::containerFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void ProgressBar::initProperties() {
    captionCustom_.clear();
    captionFormat_ = 0;
    max_ = 100;
    min_ = 0;
    orientation_ = 0;
    value_ = 0;
    range_ = 100;
    lastReported_ = 0;
    fore_ = QImage();
    back_ = QImage();
    setFont(containerFont());
    applySizing();
}

void ProgressBar::watch(Downloader* transfer, const QString& failedCaption) {
    // The earlier transfer is disconnected from every slot of this bar first, so only one transfer
    // drives the value. watched_ is a QPointer, so a transfer that has already been destroyed
    // reads as null and is skipped.
    if (watched_) {
        disconnect(watched_, nullptr, this, nullptr);
    }
    watched_ = transfer;
    if (!transfer) {
        return;
    }
    connect(transfer, &Downloader::progressed, this, &ProgressBar::showProgress);
    connect(transfer, &Downloader::finished, this, [this, failedCaption](const DownloadResult& result) {
        if (!result.ok() && result.status != DownloadResult::Status::Cancelled && !failedCaption.isEmpty()) {
            showFailure(failedCaption);
        }
    });
}

void ProgressBar::showProgress(qint64 read, qint64 total) {
    // A total of zero or less means the size is unknown and keeps the value at the minimum. With
    // min 0 and max 100, reading 50 of 200 gives 0.25 × 100 = 25; qBound pins reads past the total
    // to the maximum.
    const double fraction = total > 0 ? double(read) / double(total) : 0.0;
    setValue(qBound(min_, min_ + roundHalfEvenToInt(fraction * double(range_)), max_));
}

void ProgressBar::showFailure(const QString& caption) {
    setCaptionCustom(caption);
    setCaptionFormat(99);
    refresh();
    show();
}

// --- behaviour ------------------------------------------------------------------------------------

void ProgressBar::raiseChangeEvents() {
    // Comparing with lastReported_ means setting the same value twice reports only once. Max
    // always stays above min, so at most one of the arrival events follows valueChanged.
    if (value_ == lastReported_) {
        return;
    }
    lastReported_ = value_;
    emit valueChanged();
    if (value_ == max_) {
        emit arrivedLast();
    }
    if (value_ == min_) {
        emit arrivedFirst();
    }
}

void ProgressBar::applySizing() {
    // background_ keeps the last non-empty back picture, so clearing the back picture leaves the
    // old one drawn.
    if (!back_.isNull()) {
        background_ = back_;
    }
    const QSize forced = ProgressBarGeometry::forcedSize(back_.size(), background_.size());
    setFixedSize(forced);
    refresh();
}

void ProgressBar::refresh() {
    const int sw = width();
    const int sh = height();
    // A QImage with a zero width or height is null, so the picture is at least 1 × 1 even before
    // the control has a size.
    rendered_ = QImage(std::max(sw, 1), std::max(sh, 1), QImage::Format_ARGB32_Premultiplied);
    rendered_.fill(BgrColor::toQColor(BgrColor::kButtonFace));
    captionShown_.clear();
    {
        QPainter painter(&rendered_);
        if (!background_.isNull()) {
            painter.drawImage(0, 0, background_);
        }
        if (!fore_.isNull()) {
            const auto bar = ProgressBarGeometry::barRect(orientation_, value_, min_, range_, sw, sh);
            // The bar may reach past the control (Value above a lowered Max); the surface cuts it.
            const QRect shown = bar ? bar->intersected(fore_.rect()) : QRect();
            if (!shown.isEmpty()) {
                painter.drawImage(shown.topLeft(), fore_, shown);
            }
        }
        const auto caption =
            ProgressBarGeometry::captionText(captionFormat_, value_, min_, range_, captionCustom_);
        if (caption && !caption->isEmpty()) {
            const QFontMetricsF metrics(font());
            const QPoint origin = ProgressBarGeometry::captionOrigin(
                sw, sh, metrics.horizontalAdvance(*caption), metrics.height());
            painter.setFont(font());
            painter.setPen(BgrColor::toQColor(fontColor_));
            // drawText at a point takes the baseline, so the ascent is added to captionOrigin's y
            // to place the text's top there.
            painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), *caption);
            captionShown_ = *caption;
        }
    }
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, rendered_);
}

void ProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applySizing();
}

void ProgressBar::handleMove(double x, double y) {
    // Clamping comes before the drag check, so a drag past an edge pins the value at the nearest
    // end instead of losing the move.
    x = std::clamp(x, 0.0, double(width()));
    y = std::clamp(y, 0.0, double(height()));
    if (!dragging_) {
        return;
    }
    if (const auto v =
            ProgressBarGeometry::valueAtPoint(orientation_, x, y, width(), height(), min_, max_, range_)) {
        setValue(*v);
    }
}

void ProgressBar::handlePress(const Press& press) {
    const double x = press.position.x();
    const double y = press.position.y();
    if (!(x >= 0 && x < width() && y >= 0 && y < height())) {
        return;
    }
    lastPress_ = press;
    if (press.button == Qt::LeftButton) {
        dragging_ = true;
        handleMove(x, y);
    } else if (press.button == Qt::RightButton) {
        // A right press does not jump: it moves the value by stepToward toward the point, and does
        // nothing when the point already maps to the current value.
        const auto target =
            ProgressBarGeometry::valueAtPoint(orientation_, x, y, width(), height(), min_, max_, range_);
        if (target && *target != value_) {
            setValue(ProgressBarGeometry::stepToward(value_, *target));
        }
    }
}

void ProgressBar::mousePressEvent(QMouseEvent* event) {
    clicks_.onPress();
    handlePress({event->button(), event->position()});
}

void ProgressBar::mouseMoveEvent(QMouseEvent* event) {
    handleMove(event->position().x(), event->position().y());
}

void ProgressBar::mouseReleaseEvent(QMouseEvent* event) {
    // The release of any button ends the drag, including a right release during a left drag.
    dragging_ = false;
    if (clicks_.onRelease(*event, rect())) {
        emit clicked();
    }
}

void ProgressBar::mouseDoubleClickEvent(QMouseEvent*) {
    // The second press of a double click repeats the first one where it was, whatever moved since.
    clicks_.onDoubleClick();
    handlePress(lastPress_);
}
