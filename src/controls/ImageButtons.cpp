/*
 * Keeps a table of picture boxes under small indices, each with its Button description, its loaded
 * picture and the look it was last drawn with. The owner forwards each box's press, hover and
 * release together with its index. draw() clears a box's surface and paints, in order, a
 * translucent fill for the state, the picture, a bevel and the caption. selected_ holds the button
 * pressed last and down_ holds whether a press is in progress. A new press first draws the
 * previous selection plain, and hovering off a box draws it plain and redraws the selected one.
 */
#include "controls/ImageButtons.h"

#include "controls/PictureBox.h"
#include "imaging/ImageFiles.h"
#include "platform/AppFolder.h"
#include "platform/BgrColor.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

// The mask's corner ellipse diameter, giving 3-pixel corner radii; the bevel arcs use an 8-pixel
// diameter.
constexpr int kCornerEllipse = 6;
constexpr int kBevelEllipse = 8;

// Angles as the drawing code states them: degrees clockwise from the x axis.
void drawArcClockwise(QPainter& p, const QRectF& r, int startClockwise) {
    // Qt measures angles counter-clockwise in sixteenths of a degree, so both values are negated.
    // For example, start 180 gives -2880 with a sweep of -1440, drawing from the left point
    // clockwise to the top: the top-left corner.
    p.drawArc(r, -startClockwise * 16, -90 * 16);
}

// The rounded outline is flattened to an integer polygon, because a QRegion holds only whole
// pixels.
QRegion roundedRegion(int w, int h) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), kCornerEllipse / 2.0, kCornerEllipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

void ImageButtons::load(PictureBox* box, int index, const Button& button) {
    if (index < 0) {
        return;
    }
    // The table is resized to exactly index + 1. A higher index adds empty entries, and a lower
    // one drops every entry above it.
    entries_.resize(size_t(index) + 1);
    Entry& e = entries_[size_t(index)];
    e.box = box;
    e.button = button;
    e.image = QImage();
    e.look = -1;
    draw(index, Loading);
}

// The pressed look is drawn while selected_ still names the previous button, so draw() can return
// that one to plain.
void ImageButtons::onPressed(PictureBox*, int index) {
    down_ = true;
    draw(index, Pressed);
    // Cleared so that the first hover over the newly selected button draws its selected look once.
    selectedRedrawn_ = false;
    selected_ = index;
}

void ImageButtons::onHovered(PictureBox* box, int index, QPoint position) {
    if (!box) {
        return;
    }
    // The right and bottom edges count as inside.
    const bool inside = position.x() >= 0 && position.x() <= box->width() && position.y() >= 0 &&
                        position.y() <= box->height();
    if (!inside) {
        if (index >= 0 && size_t(index) < entries_.size() && entries_[size_t(index)].box) {
            entries_[size_t(index)].box->clear();
        }
        draw(index, Plain);
        if (selected_ >= 0) {
            draw(selected_, Selected);
        }
    } else if (down_) {
        draw(index, Pressed);
    } else if (index != selected_ || selectedRedrawn_) {
        draw(index, Hover);
    } else {
        draw(selected_, Selected);
        selectedRedrawn_ = true;
    }
    box->update();
}

void ImageButtons::onReleased(PictureBox*, int index) {
    draw(index, Hover);
    down_ = false;
}

void ImageButtons::clearSelection() {
    if (selected_ >= 0) {
        draw(selected_, Plain);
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
    if (!e.button.fileName.isEmpty()) {
        QString path = e.button.fileName;
        // A name that does not exist as given is resolved through AppFolder; an unreadable file
        // leaves the image null.
        if (!QFileInfo::exists(path)) {
            path = AppFolder::resolve(QStringLiteral("/"), path);
        }
        e.image = ImageFiles::readPicture(path);
    }
}

void ImageButtons::draw(int index, DrawState state) {
    if (index < 0 || size_t(index) >= entries_.size()) {
        return;
    }
    PictureBox* box = entries_[size_t(index)].box;
    // A QPointer becomes null once its box is destroyed, so a deleted box is skipped.
    if (!box) {
        return;
    }
    const int w = box->width();
    const int h = box->height();
    box->clear();
    // Pressing repaints the previously selected button plain.
    if (state == Pressed && selected_ >= 0) {
        draw(selected_, Plain);
    }
    Entry& e = entries_[size_t(index)];
    if (state == Loading) {
        loadPicture(e);
        box->setMask(roundedRegion(w, h));
    }
    // Loading is recorded as Plain, so lookOf() never reports Loading.
    e.look = state == Loading ? Plain : state;
    const bool plain = state != Pressed && state != Hover && state != Selected;
    if (plain && e.image.isNull() && e.button.caption.isEmpty()) {
        // Nothing of its own to show (the content area): the box stays its parent's pixels.
        box->update();
        return;
    }

    QPainter p(&box->surface());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (state == Pressed) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(w, h));
        gradient.setColorAt(0, QColor::fromRgba(kPressedFrom));
        gradient.setColorAt(1, QColor::fromRgba(kPressedTo));
        // The gradient runs from top-left to bottom-right and reflects beyond that line.
        gradient.setSpread(QGradient::ReflectSpread);
        p.fillRect(QRect(0, 0, w, h), gradient);
        down_ = true;
    } else if (state == Hover || state == Selected) {
        p.fillRect(QRect(0, 0, w, h), QColor::fromRgba(state == Hover ? kHoverFill : kSelectedFill));
        down_ = false;
    }

    // Pressed content shifts one pixel right and down.
    const int shift = state == Pressed ? 1 : 0;
    if (!e.image.isNull()) {
        const QSize size = e.button.pictureSize;
        QPoint at;
        if (e.button.caption.isEmpty()) {
            // Centred: a 64-pixel box with a 32-pixel picture puts it at 16. With a caption, the
            // picture sits 5 pixels from the top or the left.
            at = QPoint((w - size.width()) / 2, (h - size.height()) / 2);
        } else if (e.button.layout == Layout::PictureTop) {
            at = QPoint((w - size.width()) / 2, 5);
        } else {
            at = QPoint(5, (h - size.height()) / 2);
        }
        p.drawImage(QRect(at + QPoint(shift, shift), size), e.image);
    }

    if (state == Pressed || state == Hover || state == Selected) {
        const QPen light(QColor::fromRgba(kBevelLight), 2);
        const QPen dark(QColor::fromRgba(kBevelDark), 2);
        const int x = 1;
        const int y = 1;
        // The bevel spans (1, 1) to (w - 3, h - 3). The top and left edges and three corners are
        // light; the bottom and right edges and the bottom-right corner are dark.
        const int bw = w - 4;
        const int bh = h - 4;
        const int d = kBevelEllipse;
        const int r = d / 2;
        p.setPen(light);
        drawArcClockwise(p, QRectF(x, y, d, d), 180);
        drawArcClockwise(p, QRectF(x + bw - d, y, d, d), 270);
        drawArcClockwise(p, QRectF(x, y + bh - d, d, d), 90);
        p.drawLine(x + r, y, x + bw - r, y);
        p.drawLine(x, y + r, x, y + bh - r);
        p.setPen(dark);
        drawArcClockwise(p, QRectF(x + bw - d, y + bh - d, d, d), 0);
        p.drawLine(x + bw, y + r, x + bw, y + bh - r);
        p.drawLine(x + r, y + bh, x + bw - r, y + bh);
    }

    if (!e.button.caption.isEmpty()) {
        QFont font = box->font();
        font.setPointSizeF(e.button.fontSize);
        p.setFont(font);
        p.setPen(BgrColor::toQColor(e.button.fontColor));
        const QFontMetrics metrics(font);
        const int tw = metrics.horizontalAdvance(e.button.caption);
        const int th = metrics.height();
        QPoint at;
        if (e.button.layout == Layout::PictureTop) {
            // The caption is centred 10 pixels above the bottom edge, or, beside a left picture,
            // ends 10 pixels from the right edge.
            at = QPoint((w - tw) / 2, h - th - 10);
        } else {
            at = QPoint(w - tw - 10, (h - th) / 2);
        }
        at += QPoint(shift, shift);
        p.drawText(QRect(at, QSize(tw, th)), Qt::AlignLeft | Qt::AlignTop, e.button.caption);
    }
    // The painter is ended before update(), so the repaint sees finished pixels.
    p.end();
    box->update();
}
