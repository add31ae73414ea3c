#include "skin/SkinnedFrame.h"
#include "skin/SkinnedFrameAccessible.h"

#include "drawing/BuiltinSkin.h"
#include "drawing/FrameDrawing.h"
#include "imaging/ImageFiles.h"

#include "platform/AppFolder.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace FrameLayout;

namespace {

// How often changed button looks are drawn while they keep changing.
constexpr int kRepaintInterval = 15; // ms

// The picture at `path`, or none when it is missing or cannot be read.
QImage loadPicture(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile() ? ImageFiles::readPicture(path) : QImage();
}

} // namespace

SkinnedFrame::SkinnedFrame(const QString& appPath, QObject* parent)
    : QObject(parent), appPath_(AppFolder::withTrailingSlash(appPath)) {
    menuRunner_ = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };
    repaintTimer_.setInterval(kRepaintInterval);
    connect(&repaintTimer_, &QTimer::timeout, this, &SkinnedFrame::drawButtonLooks);
}

SkinnedFrame::~SkinnedFrame() {
    detachWindow();
}

// ---- skin and attaching ------------------------------------------------------------------------

void SkinnedFrame::skin(const QString& skinName, QWidget* window) {
    skinName_ = skinName;
    skinFolder_ = AppFolder::withTrailingSlash(
        AppFolder::resolve(appPath_, QStringLiteral("Skin/") + skinName + QStringLiteral("/")));

    // A picture that is missing, or present but unreadable, gives way to the built-in one.
    QImage frame = loadPicture(AppFolder::resolve(skinFolder_, QStringLiteral("main.bmp")));
    skinPicture_ = FrameDrawing::toSurface(frame.isNull() ? BuiltinSkin::framePicture() : frame);
    QImage strip = loadPicture(AppFolder::resolve(skinFolder_, QStringLiteral("SysButton.bmp")));
    buttonStrip_ = FrameDrawing::toSurface(strip.isNull() ? BuiltinSkin::buttonStrip() : strip);

    QString backPath = backPath_;
    if (backPath.startsWith(appPath_)) {
        backPath = AppFolder::resolve(appPath_, backPath.mid(appPath_.size()));
    }
    background_ = FrameDrawing::toSurface(loadPicture(backPath));
    hasBackground_ = !background_.isNull();
    drawnFor_.reset();
    skinDrawing_ = QImage();

    const QString iniPath = AppFolder::resolve(skinFolder_, QStringLiteral("Skin.ini"));
    if (QFileInfo(iniPath).isFile()) {
        if (!ini_) {
            ini_ = std::make_unique<IniFile>();
        }
        metrics_ = SkinMetrics::read(*ini_, iniPath);
    } else {
        metrics_ = SkinMetrics{};
    }

    if (window_) {
        // A re-skin of an attached window shows at once rather than leaving it unpainted.
        layoutFrame();
        return;
    }
    attachWindow(window);
}

void SkinnedFrame::attachWindow(QWidget* window) {
    if (window_ || !window) {
        return;
    }
    window_ = window;
    const Qt::WindowFlags flags = window->windowFlags();
    const bool framed = !(flags & Qt::FramelessWindowHint);
    sizable_ = framed && window->minimumSize() != window->maximumSize();
    hadMaxButton_ = framed && (flags & Qt::WindowMaximizeButtonHint);
    if (framed) {
        const bool wasVisible = window->isVisible();
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) {
            window->show();
        }
    }
    hostCursorSet_ = window->testAttribute(Qt::WA_SetCursor);
    hostCursor_ = window->cursor();

    width_ = window->width();
    height_ = window->height();
    bodyBox_ = FrameLayout::bodyBox(width_, height_);
    applyRegion();

    window->setProperty(SkinnedFrameAccessible::kFrameProperty, QVariant::fromValue<QObject*>(this));
    window->installEventFilter(this);
    // Hover over the frame needs pointer moves with no button down.
    window->setMouseTracking(true);
    layoutFrame();
}

void SkinnedFrame::detachWindow() {
    repaintTimer_.stop();
    if (window_) {
        window_->removeEventFilter(this);
        if (window_->property(SkinnedFrameAccessible::kFrameProperty).value<QObject*>() == this) {
            window_->setProperty(SkinnedFrameAccessible::kFrameProperty, QVariant());
        }
    }
}

bool SkinnedFrame::isMaximized() const {
    return window_ && (maximized_ || window_->isMaximized());
}

void SkinnedFrame::applyRegion() {
    if (!window_) {
        return;
    }
    if (isMaximized() || metrics_.cornerWidth < 2 || metrics_.cornerHeight < 2) {
        // Square corners need no region; a maximised window has none.
        if (!window_->mask().isEmpty()) {
            window_->clearMask();
        }
        return;
    }
    window_->setMask(roundRectRegion(width_, height_, metrics_.cornerWidth, metrics_.cornerHeight));
}

void SkinnedFrame::layoutFrame() {
    if (!window_) {
        return;
    }
    // The window's first show sends once more the size the frame was drawn at when it was attached;
    // with nothing changed since, there is nothing to lay out or draw again.
    const Layout layout{window_->size(), window_->devicePixelRatioF(), visible_, isMaximized()};
    if (laidOut_ == layout && drawnFor_) {
        return;
    }
    const int generation = ++layoutGeneration_;
    // A minimised Qt window keeps its size and gets no resize on restore, so the real size is laid
    // out even then.
    width_ = window_->width();
    height_ = window_->height();
    bodyBox_ = FrameLayout::bodyBox(width_, height_);

    ButtonBoxes boxes;
    for (int i = 0; i < kButtonCount; ++i) {
        boxes[i] = buttons_[i].box;
    }
    layoutButtons(boxes, visible_, width_, metrics_);
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[i].box = boxes[i];
    }
    buttonBox_ = FrameLayout::buttonBox(boxes, visible_, width_, metrics_);
    captionBox_ = FrameLayout::captionBox(width_);
    grips_ = resizeGrips(width_, height_);
    applyRegion();

    // Room for the buttons when a user resizes the window; never more than the window has, so a
    // skin cannot make a window grow.
    const QSize minimum = FrameLayout::minimumSize(buttonBox_.width()).boundedTo(window_->size());
    if (window_->minimumSize() != minimum.expandedTo(QSize(0, 0))) {
        window_->setMinimumSize(minimum.expandedTo(QSize(0, 0)));
    }
    if (generation != layoutGeneration_ || !window_) {
        return; // the limits resized the window, and that size has been laid out already
    }
    // Drawn at the screen's device pixels, so a scaled desktop shows the skin and the caption sharp.
    scale_ = window_->devicePixelRatioF();
    laidOut_ = layout;
    paintFrame();
}

QColor SkinnedFrame::captionColour() const {
    const quint32 c = metrics_.captionColor; // 0x00BBGGRR
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void SkinnedFrame::paintFrame() {
    if (!window_ || !laidOut_) {
        return;
    }
    // The skin's pieces and the background change only with the skin and the size. Activation,
    // button and caption changes at the same size draw over a copy of the skin alone, which is
    // kept from the first such redraw on: the first drawing at a size keeps none, since a second
    // full-window image costs the first touch of each of its pages, a good part of the start.
    const Drawing drawing{QSize(width_, height_), scale_};
    if (drawnFor_ == drawing && !skinDrawing_.isNull()) {
        frame_ = skinDrawing_;
    } else {
        frame_ = FrameDrawing::createScaledSurface(width_, height_, scale_);
        FrameDrawing::drawSkinFrame(skinPicture_, frame_, metrics_);
        if (hasBackground_) {
            const QRect inside = FrameDrawing::toDevice(QRect(1, 1, width_ - 2, height_ - 2), scale_);
            FrameDrawing::blend(
                frame_, inside, background_,
                QRect(0, 0, std::min(background_.width(), width_), std::min(background_.height(), height_)),
                metrics_.backAlpha);
        }
        skinDrawing_ = drawnFor_ == drawing ? frame_ : QImage();
        drawnFor_ = drawing;
    }

    const bool maximized = isMaximized();
    for (int i = 0; i < kButtonCount; ++i) {
        if (!visible_[i]) {
            continue;
        }
        const auto which = static_cast<CaptionButton>(i);
        const QRect source = stripImage(which, ButtonLook::Normal, maximized, buttonStrip_.width(), metrics_);
        if (which == CaptionButton::Close) {
            FrameDrawing::stretch(frame_, FrameDrawing::toDevice(buttons_[i].box, scale_), buttonStrip_,
                                  source);
        } else {
            FrameDrawing::stretchKeyed(frame_, FrameDrawing::toDevice(buttons_[i].box, scale_), buttonStrip_,
                                       source);
        }
    }

    iconShown_ = false;
    if (showIcon_) {
        const QIcon icon = window_->windowIcon();
        if (!icon.isNull()) {
            QPainter p(&frame_);
            p.drawPixmap(QRect(4, 8, 16, 16), icon.pixmap(QSize(16, 16), scale_));
            iconShown_ = true;
        }
    }

    const QString caption = showCaption_ ? window_->windowTitle() : QString();
    const QFont font = window_->font();
    // The caption is centred in the 31 pixels above the body.
    const int top = static_cast<int>(std::nearbyint((31 - QFontMetrics(font).height()) / 2.0));
    const int left = iconShown_ ? 24 : 4;
    FrameDrawing::drawCaptionText(frame_, caption,
                                  QRect(left, top, buttonBox_.left() - left, bodyBox_.bottom() + 1 - top),
                                  captionColour(), font);

    composed_ = frame_;
    window_->update();

    // A button shown hovered or pressed is drawn again over the normal image at the next tick.
    bool marked = false;
    for (int i = 0; i < kButtonCount; ++i) {
        if (visible_[i] && buttons_[i].look != ButtonLook::Normal) {
            buttons_[i].dirty = true;
            marked = true;
        }
    }
    if (marked) {
        startRepaintTimer();
    }
}

void SkinnedFrame::setBackgroundPicture(const QString& path) {
    backPath_ = path;
    hasBackground_ = true;
    drawnFor_.reset();
    skinDrawing_ = QImage();
    paintFrame();
}

void SkinnedFrame::drawButtonLooks() {
    if (!window_ || composed_.isNull()) {
        repaintTimer_.stop();
        return;
    }
    const bool maximized = isMaximized();
    bool drawn = false;
    for (int i = 0; i < kButtonCount; ++i) {
        Button& b = buttons_[i];
        if (!visible_[i] || !b.dirty) {
            continue;
        }
        // The normal frame goes back under the button first, so images with transparent parts never
        // keep traces of the previous look.
        const QRect device = FrameDrawing::toDevice(b.box, scale_);
        FrameDrawing::stretch(composed_, device, frame_, device);
        const QRect source =
            stripImage(static_cast<CaptionButton>(i), b.look, maximized, buttonStrip_.width(), metrics_);
        FrameDrawing::stretchKeyed(composed_, device, buttonStrip_, source);
        b.dirty = false;
        drawn = true;
        window_->update(b.box);
    }
    // Drawn once per change; the timer stops at the first tick that finds nothing new.
    if (!drawn) {
        repaintTimer_.stop();
    }
}

void SkinnedFrame::startRepaintTimer() {
    if (window_ && !repaintTimer_.isActive()) {
        repaintTimer_.start();
    }
}

void SkinnedFrame::paintWindow() {
    if (composed_.isNull()) {
        return;
    }
    QPainter p(window_);
    p.drawImage(QPoint(0, 0), composed_);
}

bool SkinnedFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        if (window_->devicePixelRatioF() != scale_) {
            layoutFrame(); // the window moved to a screen of another scale
        }
        paintWindow();
        return true;
    case QEvent::Resize:
        layoutFrame();
        return false;          // the window still lays out its own children
    case QEvent::ShowToParent: // not Show: the window's own showEvent must still run
        window_->update();
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        paintFrame();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true; // the skinned window takes no keys of its own
    case QEvent::MouseMove:
        onMouseMove(static_cast<QMouseEvent&>(*event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return onMouseButton(static_cast<QMouseEvent&>(*event));
    case QEvent::Leave:
        onLeave();
        return false;
    default:
        return false;
    }
}

bool SkinnedFrame::onMouseButton(const QMouseEvent& event) {
    // The frame answers the left, right and middle buttons; others (back, forward) reach the window.
    if (!(event.button() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
        return false;
    }
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        onMousePress(event);
        break;
    case QEvent::MouseButtonRelease:
        onMouseRelease(event);
        break;
    default:
        onDoubleClick(event);
        break;
    }
    return true;
}
