/*
 * A picture-based progress bar. The back picture sets the control's size and background, the fore
 * picture is cut to the bar for Value, and an optional caption is drawn on top. Every change to
 * the look calls Refresh, which renders an offscreen image that paintEvent only copies. The
 * setters keep Value within Min..Max and keep range_ equal to Max - Min. SetValue raises Change,
 * plus ArrivedLast or ArrivedFirst at the ends, only when the value differs from the last one
 * reported. The left button drags the value, and the right button steps it toward the pointer.
 */
#include "controls/ucProgressBar.h"

#include "controls/ControlPropertyBag.h"
#include "controls/ucProgressBarMath.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Only the single button that changed is coded: left 1, right 2, middle 4, any other 0.
qint16 ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Modifier bits: Shift 1, Control 2, Alt 4. Shift with Control gives 3.
qint16 ShiftCode(Qt::KeyboardModifiers modifiers) {
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier) {
        code |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        code |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        code |= 4;
    }
    return code;
}

// The classic pointer numbers (0 default, 99 the custom MouseIcon).
Qt::CursorShape CursorFor(qint16 pointer) {
    // Numbers 5 and 15 both give the four-way arrow. Any number not listed gives the plain arrow.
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

ucProgressBar::ucProgressBar(QWidget* parent) : QWidget(parent) {
    // Refresh renders an opaque image of the whole control, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InitProperties();
}

// --- properties -----------------------------------------------------------------------------------

int ucProgressBar::SetValue(qint32 v) {
    // A value outside Min..Max returns kInvalidPropertyValue and changes nothing. Min and Max
    // themselves are accepted.
    if (v < min_ || v > max_) {
        return kInvalidPropertyValue;
    }
    value_ = v;
    Refresh();
    // Rendering comes first, so Change handlers already see the new picture.
    RaiseChangeEvents();
    return 0;
}

int ucProgressBar::SetMax(qint32 v) {
    // Max must stay above Min. Value is left as it is, even when it now lies above the new Max.
    if (v <= min_) {
        return kInvalidPropertyValue;
    }
    max_ = v;
    // range_ caches Max - Min for the drawing and hit math. For example, Min 10 and Max 60 give
    // 50.
    range_ = v - min_;
    Refresh();
    return 0;
}

int ucProgressBar::SetMin(qint32 v) {
    if (v >= max_) {
        return kInvalidPropertyValue;
    }
    min_ = v;
    // Moving Min snaps Value to it, which may raise Change and ArrivedFirst.
    SetValue(v);
    range_ = max_ - v;
    // The value's own refresh ran with the old range; a caption made from the range would be stale.
    Refresh();
    return 0;
}

void ucProgressBar::SetCaptionFormat(qint32 kind) {
    captionFormat_ = kind;
    Refresh();
}

void ucProgressBar::SetCaptionCustom(const QString& text) {
    captionCustom_ = text;
    Refresh();
}

void ucProgressBar::SetBarPictureFore(const QImage& picture) {
    fore_ = picture;
    ApplySizing();
}

void ucProgressBar::SetBarPictureBack(const QImage& picture) {
    back_ = picture;
    ApplySizing();
}

void ucProgressBar::SetFont(const QFont& font) {
    setFont(font);
    Refresh();
}

void ucProgressBar::SetFontColor(quint32 color) {
    fontColor_ = color;
    Refresh();
}

void ucProgressBar::SetMousePointer(qint16 pointer) {
    mousePointer_ = pointer;
    if (pointer == 0) {
        unsetCursor();
    } else if (pointer == 99 && !mouseIcon_.isNull()) {
        // Pointer 99 uses the custom icon only once one is set. Until then CursorFor gives the
        // plain arrow.
        setCursor(QCursor(QPixmap::fromImage(mouseIcon_)));
    } else {
        setCursor(CursorFor(pointer));
    }
}

void ucProgressBar::SetMouseIcon(const QImage& icon) {
    mouseIcon_ = icon;
    // The current pointer is applied again, so with pointer 99 a new icon shows at once.
    SetMousePointer(mousePointer_);
}

QFont ucProgressBar::ContainerFont() const {
    // The default font follows the parent's font, or the application font when there is no parent.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void ucProgressBar::InitProperties() {
    captionCustom_.clear();
    captionFormat_ = 0;
    max_ = 100;
    min_ = 0;
    orientation_ = 0;
    value_ = 0;
    range_ = 100;
    // lastReported_ 0 matches value_ 0, so the first Change comes only when the value moves.
    lastReported_ = 0;
    fore_ = QImage();
    back_ = QImage();
    setFont(ContainerFont());
    ApplySizing();
}

void ucProgressBar::ReadProperties(const ControlPropertyBag& bag) {
    fore_ = bag.ReadProperty(QStringLiteral("BarPictureFore")).value<QImage>();
    back_ = bag.ReadProperty(QStringLiteral("BarPictureBack")).value<QImage>();
    captionCustom_ = bag.ReadProperty(QStringLiteral("CaptionCustom"), QString()).toString();
    captionFormat_ = bag.ReadProperty(QStringLiteral("CaptionFormat"), 0).toInt();
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setFont(bag.ReadProperty(QStringLiteral("Font"), ContainerFont()).value<QFont>());
    fontColor_ = bag.ReadProperty(QStringLiteral("FontColor"), kDefaultFontColor).toUInt();
    max_ = bag.ReadProperty(QStringLiteral("Max"), 100).toInt();
    min_ = bag.ReadProperty(QStringLiteral("Min"), 0).toInt();
    mouseIcon_ = bag.ReadProperty(QStringLiteral("MouseIcon")).value<QImage>();
    orientation_ = bag.ReadProperty(QStringLiteral("Orientation"), 0).toInt();
    value_ = bag.ReadProperty(QStringLiteral("Value"), 0).toInt();
    SetMousePointer(qint16(bag.ReadProperty(QStringLiteral("MousePointer"), 0).toInt()));
    // lastReported_ is set to Min rather than Value. A loaded Value above Min therefore raises
    // Change on the next SetValue, even one to the same number.
    lastReported_ = min_;
    range_ = max_ - min_;
    ApplySizing();
}

void ucProgressBar::WriteProperties(ControlPropertyBag& bag) const {
    // The third argument of each write is the default it is compared against. These defaults match
    // the ones ReadProperties falls back to.
    bag.WriteProperty(QStringLiteral("BarPictureFore"), fore_);
    bag.WriteProperty(QStringLiteral("BarPictureBack"), back_);
    bag.WriteProperty(QStringLiteral("CaptionCustom"), captionCustom_, QString());
    bag.WriteProperty(QStringLiteral("CaptionFormat"), captionFormat_, 0);
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("Font"), font(), ContainerFont());
    bag.WriteProperty(QStringLiteral("FontColor"), fontColor_, kDefaultFontColor);
    bag.WriteProperty(QStringLiteral("Max"), max_, 100);
    bag.WriteProperty(QStringLiteral("Min"), min_, 0);
    bag.WriteProperty(QStringLiteral("MouseIcon"), mouseIcon_);
    bag.WriteProperty(QStringLiteral("Orientation"), orientation_, 0);
    bag.WriteProperty(QStringLiteral("Value"), value_, 0);
    bag.WriteProperty(QStringLiteral("MousePointer"), qint32(mousePointer_), 0);
    bag.WriteProperty(QStringLiteral("MouseIcon"), mouseIcon_);
}

// --- behaviour ------------------------------------------------------------------------------------

void ucProgressBar::RaiseChangeEvents() {
    // Repeats are suppressed: setting the same value twice raises Change once.
    if (value_ == lastReported_) {
        return;
    }
    lastReported_ = value_;
    emit Change();
    // The end events follow Change whenever the new value sits exactly on Max or Min.
    if (value_ == max_) {
        emit ArrivedLast();
    }
    if (value_ == min_) {
        emit ArrivedFirst();
    }
}

void ucProgressBar::ApplySizing() {
    // A null back picture keeps the previous background. Clearing BarPictureBack leaves an earlier
    // picture in the drawing.
    if (!back_.isNull()) {
        background_ = back_;
    }
    const QSize forced = ucProgressBarMath::ForcedSize(back_.size(), background_.size());
    // The fixed size stops layouts from stretching the control away from its pictures.
    setFixedSize(forced);
    Refresh();
}

void ucProgressBar::Refresh() {
    const int sw = width();
    const int sh = height();
    // A width or height of 0 would give a null image, so at least 1 by 1 is rendered.
    rendered_ = QImage(std::max(sw, 1), std::max(sh, 1), QImage::Format_ARGB32_Premultiplied);
    // Button face shows wherever the background picture does not cover.
    rendered_.fill(OleColor::ToQColor(OleColor::kButtonFace));
    captionShown_.clear();
    {
        QPainter painter(&rendered_);
        if (!background_.isNull()) {
            painter.drawImage(0, 0, background_);
        }
        if (!fore_.isNull()) {
            const auto bar = ucProgressBarMath::BarRect(orientation_, value_, min_, range_, sw, sh);
            // The bar may reach past the control (Value above a lowered Max); the surface cuts it.
            const QRect shown = bar ? bar->intersected(fore_.rect()) : QRect();
            if (!shown.isEmpty()) {
                // The same rectangle serves as source and target, so the fore picture is revealed
                // in place and never stretched.
                painter.drawImage(shown.topLeft(), fore_, shown);
            }
        }
        const auto caption =
            ucProgressBarMath::CaptionText(captionFormat_, value_, min_, range_, captionCustom_);
        // captionShown_ keeps the text actually drawn. It stays empty when no caption is drawn.
        if (caption && !caption->isEmpty()) {
            const QFontMetricsF metrics(font());
            const QPoint origin = ucProgressBarMath::CaptionOrigin(
                sw, sh, metrics.horizontalAdvance(*caption), metrics.height());
            painter.setFont(font());
            painter.setPen(OleColor::ToQColor(fontColor_));
            // drawText places text by its baseline, so the ascent is added to the top that
            // CaptionOrigin returns.
            painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), *caption);
            captionShown_ = *caption;
        }
    }
    update();
}

void ucProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, rendered_);
}

void ucProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Any resize is forced back to the size set by the pictures, and the image is rebuilt.
    ApplySizing();
}

void ucProgressBar::HandleMove(double x, double y) {
    // Coordinates are clamped first, so a drag outside the control maps to a point on its edge.
    x = std::clamp(x, 0.0, double(width()));
    y = std::clamp(y, 0.0, double(height()));
    if (!dragging_) {
        return;
    }
    if (const auto v =
            ucProgressBarMath::ValueAtPoint(orientation_, x, y, width(), height(), min_, max_, range_)) {
        SetValue(*v);
    }
}

void ucProgressBar::HandlePress(const Press& press) {
    // Presses outside the control are ignored. An x equal to the width already counts as outside.
    if (!(press.x >= 0 && press.x < width() && press.y >= 0 && press.y < height())) {
        return;
    }
    lastPress_ = press;
    if (press.button == 1) {
        dragging_ = true;
        // The left button starts a drag and sets the value under the pointer at once.
        HandleMove(press.x, press.y);
    } else if (press.button == 2) {
        const auto target = ucProgressBarMath::ValueAtPoint(orientation_, press.x, press.y, width(), height(),
                                                            min_, max_, range_);
        if (target && *target != value_) {
            // The right button moves Value by one StepToward the pointer's value instead of
            // jumping there. Nothing happens when the two are equal.
            SetValue(ucProgressBarMath::StepToward(value_, *target));
        }
    }
}

void ucProgressBar::mousePressEvent(QMouseEvent* event) {
    pressedHere_ = true;
    afterDoubleClick_ = false;
    HandlePress({ButtonCode(event->button()), ShiftCode(event->modifiers()), float(event->position().x()),
                 float(event->position().y())});
}

void ucProgressBar::mouseMoveEvent(QMouseEvent* event) {
    HandleMove(event->position().x(), event->position().y());
}

void ucProgressBar::mouseReleaseEvent(QMouseEvent* event) {
    // Any release ends a drag, whichever button it was.
    dragging_ = false;
    // A click needs a press on this control, no double click in between, and a release inside.
    const bool click = pressedHere_ && !afterDoubleClick_ && rect().contains(event->position().toPoint());
    pressedHere_ = false;
    afterDoubleClick_ = false;
    if (click) {
        emit Click();
    }
}

void ucProgressBar::mouseDoubleClickEvent(QMouseEvent*) {
    // The second press of a double click repeats the first one where it was, whatever moved since.
    pressedHere_ = true;
    // The release that follows then raises no Click.
    afterDoubleClick_ = true;
    HandlePress(lastPress_);
}
