/*
 * A widget tile that composes its caption, skin state pictures and two content picture slots into
 * one off-screen image, then scales that image onto the widget when painting. Content changes,
 * caption reloads, dimming and every press, hover or focus change update the tile's state and call
 * recompose(), which asks TileLayout for an ordered list of layer draws and resolves each layer to
 * an image through layerImage(). Hover is tracked by a timer that compares the cursor source with
 * the tile's screen rectangle. Once the pointer has held still long enough, the timer stops and an
 * application-wide event filter waits for any pointer event to restart it. Click detection is left
 * to the ClickSynthesizer fed from the mouse handlers.
 */
#include "controls/GameTile.h"

#include "controls/AccessibleControl.h"

#include "drawing/CaptionResources.h"
#include "drawing/TileResources.h"
#include "drawing/TileSkin.h"
#include "imaging/WindowsPath.h"
#include "imaging/ImageFiles.h"
#include "imaging/FileIcons.h"
#include "platform/AppFolder.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// An extension names a picture file only when it is one plain name: the backslash-only extension
// of a web address or a Linux path may hold "/" and must not lead the lookup into other folders.
bool isPlainExtension(const QString& ext) {
    // Empty and ".." are refused before any character is checked.
    if (ext.isEmpty() || ext == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : ext) {
        // Control characters, both separators and the drive colon each end the check, so the
        // extension is used only as a single file name inside Resources/Item/ext.
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            return false;
        }
    }
    return true;
}

} // namespace

// The skin and caption resources are fetched before redrawCaption() and recompose(), because both
// read them.
GameTile::GameTile(TileResources& resources, QWidget* parent, QSize startSize)
    : QWidget(parent), appPath_(resources.appPath) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    AccessibleControl::install();
    setProperty(AccessibleControl::kRoleProperty, int(QAccessible::ListItem));
    resize(startSize);
    hoverPollTimer_.setInterval(kHoverPollMs);
    connect(&hoverPollTimer_, &QTimer::timeout, this, &GameTile::onHoverPoll);
    // The default cursor source; setCursorSource() can replace it, and an empty function brings
    // this default back.
    cursorSource_ = [] { return QCursor::pos(); };

    skin_ = TileSkin::shared(resources.tileSkin, resources.appPath);
    captionResources_ =
        CaptionResources::shared(resources.captionResources, resources.captionFontFamily, resources.captionColor);
    // Until it is given content, a tile draws nothing but its (empty) caption.
    content_.gridLook = false;
    content_.sharedStatePictures = false;
    // Composed at the screen's device pixels, so pictures and captions are drawn from their
    // source straight to what the screen shows.
    const qreal scale = devicePixelRatioF();
    // At scale 1 the bitmap is exactly startSize. At 1.5, a 92 × 92 tile gets lround(138) = 138 ×
    // 138 pixels with ratio 1.5, so its device-independent size stays 92 × 92.
    if (scale == 1.0) {
        composition_ = ImageFiles::createBitmap(startSize.width(), startSize.height());
    } else {
        composition_ = ImageFiles::createBitmap(int(std::lround(startSize.width() * scale)),
                                                int(std::lround(startSize.height() * scale)));
        composition_.setDevicePixelRatio(scale);
    }
    redrawCaption();
    // No repaint at construction, but pictureChanged is still emitted.
    recompose(false);
}

GameTile::~GameTile() {
    // Stopping the poll also removes the application-wide event filter if the hover was resting,
    // so qApp no longer routes events through this object.
    stopHoverPoll();
}

const SizedImage& GameTile::pictureSlot(int slot) const {
    // at() throws std::out_of_range for a slot outside 0..4.
    return slots_.at(size_t(slot));
}

void GameTile::setCursorSource(std::function<QPoint()> source) {
    cursorSource_ = source ? std::move(source) : std::function<QPoint()>([] { return QCursor::pos(); });
}

void GameTile::loadSlot(int slot, const QString& fileName) {
    // Unchecked indexing: callers pass only slots 0..3.
    ImageFiles::loadSizedImage(appPath_, fileName, slots_[size_t(slot)]);
}

void GameTile::setContent(const Content& content) {
    content_ = content;
    // Slots 0..3 are released first, so a content without pictures does not keep the previous
    // content's images.
    for (int slot = 0; slot < 4; ++slot) {
        ImageFiles::disposeSizedImage(slots_[size_t(slot)]);
    }
    // A named picture wins; the link's icon is tried only when there is no picture and
    // iconFromLink is on, otherwise the slots stay empty.
    if (!content_.picture.isEmpty()) {
        loadSlot(0, content_.picture);
        loadSlot(1, content_.focusPicture);
        loadSlot(2, content_.downPicture);
        loadSlot(3, content_.overPicture);
    } else if (content_.iconFromLink) {
        loadLinkIcon();
    }
    // The caption is redrawn before recompose(), which reads its size and image.
    redrawCaption();
    recompose(true);
}

// Only slot 0 is replaced; the caption and the other slots stay as they were.
void GameTile::setPicture(const QString& file) {
    content_.picture = file;
    ImageFiles::disposeSizedImage(slots_[0]);
    loadSlot(0, file);
    recompose(true);
}

void GameTile::loadLinkIcon() {
    const QString& link = content_.link;
    // Lowercased so that "Game.LNK" and "game.lnk" take the same branch.
    const QString ext = WindowsPath::getExtension(link).toLower();
    if (ext == QLatin1String("lnk")) {
        // Links come with either separator here; the shortcut's folder is everything before the last.
        ShortcutInfo info;
        // The replacement works on a copy, so content_.link keeps its original separators.
        FileIcons::resolveShortcut(WindowsPath::getFolder(QString(link).replace(QLatin1Char('/'), QLatin1Char('\\'))),
                                   content_.caption, info);
        FileIcons::shortcutIcon(info, slots_[0]);
    } else if (ext == QLatin1String("exe")) {
        FileIcons::extractFileIcon(link, 0, slots_[0]);
    } else if (isPlainExtension(ext)) {
        const QString extensionPicture =
            AppFolder::resolve(appPath_, QStringLiteral("Resources/Item/ext/") + ext + ".png");
        if (QFileInfo(extensionPicture).isFile()) {
            loadSlot(0, extensionPicture);
        }
    }
}

void GameTile::redrawCaption() {
    // Resetting first drops the old caption image before a new one is made.
    captionPicture_ = QImage();
    // An empty caption still yields a blank 90 × 20 bitmap, so the layout gets a real caption
    // size.
    if (content_.caption.isEmpty()) {
        captionPicture_ = ImageFiles::createBitmap(kCaptionWidth, kCaptionHeight);
        return;
    }
    // Rendered at the screen's device pixel ratio so the text is drawn straight to device pixels.
    captionPicture_ = ImageFiles::renderCaptionText(
        content_.caption, captionResources_->captionFont, captionResources_->captionFormat,
        captionResources_->captionBrush, kCaptionWidth, kCaptionHeight, kCaptionMargin, devicePixelRatioF());
}

// Skin layers come from the shared skin, content layers from slots 0 and 1, and the caption from
// captionPicture_. The return after the switch covers a value outside the enum.
const QImage& GameTile::layerImage(TileLayout::Layer layer) const {
    using TileLayout::Layer;
    switch (layer) {
    case Layer::DownPicture:
        return skin_->downPicture.image;
    case Layer::OverPicture:
        return skin_->overPicture.image;
    case Layer::FocusPicture:
        return skin_->focusPicture.image;
    case Layer::Slot0:
        return slots_[0].image;
    case Layer::Slot1:
        return slots_[1].image;
    case Layer::FramePicture:
        return skin_->framePicture.image;
    case Layer::PlaceholderPicture:
        return skin_->placeholderPicture.image;
    case Layer::Caption:
        return captionPicture_;
    }
    return captionPicture_;
}

void GameTile::reloadCaption(TileResources& resources) {
    captionResources_ =
        CaptionResources::shared(resources.captionResources, resources.captionFontFamily, resources.captionColor);
    redrawCaption();
    recompose(true);
}

void GameTile::setDimmed(bool dimmed) {
    // Setting the same value again does nothing, so no recompose or pictureChanged follows.
    if (content_.dimmed != dimmed) {
        content_.dimmed = dimmed;
        recompose(true);
    }
}

// The composition is cleared to transparent each time and rebuilt from scratch; nothing from the
// previous look survives.
void GameTile::recompose(bool repaint) {
    if (!composition_.isNull()) {
        composition_.fill(Qt::transparent);
        TileLayout::Input input;
        input.gridLook = content_.gridLook;
        input.sharedStatePictures = content_.sharedStatePictures;
        input.pressed = pressed_;
        input.hovered = hovered_;
        input.focused = focused_;
        input.iconState = content_.largePicture;
        input.slot0HasPicture = slots_[0].hasPicture();
        input.tile = size();
        input.down = QSize(skin_->downPicture.width, skin_->downPicture.height);
        input.over = QSize(skin_->overPicture.width, skin_->overPicture.height);
        input.focus = QSize(skin_->focusPicture.width, skin_->focusPicture.height);
        input.placeholder = QSize(skin_->placeholderPicture.width, skin_->placeholderPicture.height);
        // deviceIndependentSize gives logical pixels: a 180 × 40 caption at ratio 2 reports 90 ×
        // 20.
        input.caption =
            captionPicture_.isNull() ? QSize(kCaptionWidth, kCaptionHeight)
                                     : captionPicture_.deviceIndependentSize().toSize();

        QPainter painter(&composition_);
        // The painter can fail to start on the image, and then nothing is drawn.
        if (painter.isActive()) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            for (const TileLayout::Draw& draw : TileLayout::layers(input)) {
                const QImage& image = layerImage(draw.layer);
                // Layers with no image or an invalid rectangle are skipped, so a missing skin
                // picture leaves a gap instead of failing.
                if (!image.isNull() && draw.rect.isValid()) {
                    painter.drawImage(draw.rect, image);
                }
            }
            if (content_.dimmed) {
                // Faded, not hidden: the game is still there to read about, it just needs the server.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                painter.fillRect(composition_.rect(), QColor(0, 0, 0, kDimmedAlpha));
            }
        }
    }
    // Emitted even when the composition is null.
    emit pictureChanged();
    if (repaint) {
        update();
    }
}

void GameTile::paintEvent(QPaintEvent* /*event*/) {
    if (composition_.isNull()) {
        return;
    }
    QPainter painter(this);
    // Smoothing is turned on only when the composition must be scaled, e.g. a tile created at 92 ×
    // 92 and later resized to 120 × 120.
    if (composition_.deviceIndependentSize().toSize() != size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(rect(), composition_);
}

void GameTile::mousePressEvent(QMouseEvent* event) {
    // The click synthesizer sees the press before the pressed look is drawn; onRelease() later
    // decides whether the pair counts as a click.
    clicks_.onPress();
    pressed_ = true;
    recompose(true);
    emit pressed(event->button(), event->modifiers(), event->position());
}

void GameTile::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    recompose(true);
    emit released(event->button(), event->modifiers(), event->position());
    // clicked is emitted only when the synthesizer accepts this release within the tile's
    // rectangle.
    if (clicks_.onRelease(*event, rect())) {
        emit clicked();
    }
}

void GameTile::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click with any button other than the left is handled as another press, so the
    // release that follows has its matching press.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    clicks_.onDoubleClick();
    emit doubleClicked();
}

void GameTile::mouseMoveEvent(QMouseEvent* event) {
    // A hover starts only on the first move that is not during a press; the poll is started before
    // the hover look is drawn.
    if (!hovered_ && !pressed_) {
        hovered_ = true;
        startHoverPoll();
        recompose(true);
    }
    emit hovered(event->buttons(), event->modifiers(), event->position());
}

void GameTile::focusInEvent(QFocusEvent* /*event*/) {
    focused_ = true;
    recompose(true);
}

void GameTile::focusOutEvent(QFocusEvent* /*event*/) {
    focused_ = false;
    recompose(true);
}

void GameTile::pollHover() {
    onHoverPoll();
}

void GameTile::onHoverPoll() {
    if (!hovered_) {
        return;
    }
    // Either way this is the tile's top-left corner in screen pixels, which hoverContains()
    // compares with the cursor.
    const QPoint origin =
        parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) + pos() : mapToGlobal(QPoint(0, 0));
    const QPoint cursor = cursorSource_();
    if (TileLayout::hoverContains(origin, size(), cursor)) {
        // The poll sees the pointer leave even under the detail panel, which takes the tile's mouse
        // events; a pointer at rest needs no polling until some pointer event says it moved.
        stillPolls_ = cursor == lastCursor_ ? stillPolls_ + 1 : 0;
        lastCursor_ = cursor;
        if (stillPolls_ >= kStillPollsBeforeRest && !resting_) {
            hoverPollTimer_.stop();
            resting_ = true;
            // The filter is installed on qApp so that a pointer event anywhere in the program,
            // including over widgets covering the tile, wakes the poll.
            qApp->installEventFilter(this);
        }
        return;
    }
    // The order matters: the normal look is drawn and the poll is stopped before left is emitted.
    hovered_ = false;
    recompose(true);
    stopHoverPoll();
    emit left();
}

void GameTile::startHoverPoll() {
    // This is also the wake-up path from eventFilter(): the filter is removed and the stillness
    // count starts again from the current cursor.
    if (resting_) {
        resting_ = false;
        qApp->removeEventFilter(this);
    }
    stillPolls_ = 0;
    // The baseline against which the first poll counts stillness.
    lastCursor_ = cursorSource_();
    hoverPollTimer_.start();
}

void GameTile::stopHoverPoll() {
    hoverPollTimer_.stop();
    if (resting_) {
        resting_ = false;
        qApp->removeEventFilter(this);
    }
}

// Watches the whole program while the hover rests: any pointer event wakes the poll.
bool GameTile::eventFilter(QObject* watched, QEvent* event) {
    // Events are watched only while resting; startHoverPoll() clears resting_, so later events
    // pass through untouched until the next rest.
    if (resting_) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            startHoverPoll();
            break;
        default:
            break;
        }
    }
    // The filter never consumes an event; it only wakes the poll.
    return QWidget::eventFilter(watched, event);
}
