#include "skin/SkinnedFrame.h"

#include "skin/BuiltinSkin.h"
#include "skin/FrameGeometry.h"
#include "skin/WindowDrag.h"
#include "skin/WindowHook.h"
#include "skin/WindowProc.h"

#include "platform/AppFolder.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

using namespace WindowMessages;
using namespace SkinLayout;

namespace {

// Mouse buttons as the frame numbers them.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 3;

constexpr int kRepaintInterval = 15; // ms

bool Present(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The picture at `path`, or none when it is missing or cannot be read.
QImage loadPicture(const QString& path) {
    return Present(path) ? QImage(path) : QImage();
}

} // namespace

SkinnedFrame::SkinnedFrame(const QString& appPath, QObject* parent)
    : QObject(parent), appPath_(AppFolder::withTrailingSlash(appPath)), subclass_(*this) {
    menuRunner_ = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };
}

SkinnedFrame::~SkinnedFrame() {
    stopRepaintTimer();
    subclass_.terminate();
}

// ---- skin and attaching ------------------------------------------------------------------------

void SkinnedFrame::skin(const QString& SkinName, QWidget* hWnd) {
    frame_ = {};
    composed_ = {};
    skin_ = {};

    skinName_ = SkinName;
    skinFolder_ = AppFolder::resolve(appPath_, QStringLiteral("Skin/") + SkinName + QStringLiteral("/"));
    skinFolder_ = AppFolder::withTrailingSlash(skinFolder_);

    // A picture that is missing, or present but unreadable, gives way to the built-in one.
    QImage frame = loadPicture(AppFolder::resolve(skinFolder_, QStringLiteral("main.bmp")));
    if (frame.isNull()) {
        frame = BuiltinSkin::FramePicture();
    }
    skin_ = FrameDrawing::surfaceFromBitmap(frame);
    skinSize_ = FrameDrawing::getBitmapSize(frame);

    QImage strip = loadPicture(AppFolder::resolve(skinFolder_, QStringLiteral("SysButton.bmp")));
    if (strip.isNull()) {
        strip = BuiltinSkin::buttonStrip();
    }
    strip_ = FrameDrawing::surfaceFromBitmap(strip);
    stripSize_ = FrameDrawing::getBitmapSize(strip);

    QString backPath = backPath_;
    if (backPath.startsWith(appPath_)) {
        backPath = AppFolder::resolve(appPath_, backPath.mid(appPath_.size()));
    }
    const QImage back = loadPicture(backPath);
    hasBackground_ = !back.isNull();
    back_ = FrameDrawing::surfaceFromBitmap(back);
    backSize_ = FrameDrawing::getBitmapSize(back);

    const QString iniPath = AppFolder::resolve(skinFolder_, QStringLiteral("Skin.ini"));
    if (Present(iniPath)) {
        if (!ini_) {
            ini_ = std::make_unique<IniFile>();
        }
        metrics_ = SkinMetrics::read(*ini_, iniPath);
    } else {
        metrics_ = SkinMetrics{};
    }

    if (hWnd_) {
        // A re-skin of an attached window shows at once rather than leaving it unpainted.
        layoutFrame();
        return;
    }
    attachWindow(hWnd);
}

void SkinnedFrame::attachWindow(QWidget* hWnd) {
    if (hWnd_ || !hWnd) {
        return;
    }
    hWnd_ = hWnd;
    FrameGeometry::getWindowFrameRect(hWnd, windowBox_);
    const Qt::WindowFlags flags = hWnd->windowFlags();
    const bool framed = !(flags & Qt::FramelessWindowHint);
    sizable_ = framed && hWnd->minimumSize() != hWnd->maximumSize();
    savedMaxBox_ = framed && (flags & Qt::WindowMaximizeButtonHint);
    if (framed) {
        const bool wasVisible = hWnd->isVisible();
        hWnd->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) {
            hWnd->show();
        }
    }
    hostCursorSet_ = hWnd->testAttribute(Qt::WA_SetCursor);
    hostCursor_ = hWnd->cursor();

    W_ = hWnd->width();
    H_ = hWnd->height();
    bodyBox_ = SkinLayout::bodyBox(W_, H_);
    applyRegion();

    subclass_.subclass(hWnd);
    const std::pair<qint32, int> messages[] = {
        {WM_SIZE, WindowHook::MSG_AFTER},           {WM_PAINT, WindowHook::MSG_BEFORE},
        {WM_KEYDOWN, WindowHook::MSG_BEFORE},       {WM_KEYUP, WindowHook::MSG_BEFORE},
        {WM_MOUSEMOVE, WindowHook::MSG_BEFORE},     {WM_MOUSELEAVE, WindowHook::MSG_AFTER},
        {WM_LBUTTONDBLCLK, WindowHook::MSG_BEFORE}, {WM_LBUTTONDOWN, WindowHook::MSG_BEFORE},
        {WM_LBUTTONUP, WindowHook::MSG_BEFORE},     {WM_MBUTTONDBLCLK, WindowHook::MSG_BEFORE},
        {WM_MBUTTONDOWN, WindowHook::MSG_BEFORE},   {WM_MBUTTONUP, WindowHook::MSG_BEFORE},
        {WM_RBUTTONDBLCLK, WindowHook::MSG_BEFORE}, {WM_RBUTTONDOWN, WindowHook::MSG_BEFORE},
        {WM_RBUTTONUP, WindowHook::MSG_BEFORE},     {WM_GETMINMAXINFO, WindowHook::MSG_BEFORE},
        {WM_NCPAINT, WindowHook::MSG_BEFORE},       {WM_NCACTIVATE, WindowHook::MSG_AFTER},
        {WM_TIMER, WindowHook::MSG_AFTER},
    };
    for (const auto& [message, phase] : messages) {
        subclass_.addMsg(hWnd, message, phase);
    }
    // Hover over the frame needs pointer moves with no button down.
    hWnd->setMouseTracking(true);
    layoutFrame();
}

void SkinnedFrame::applyRegion() {
    if (!hWnd_) {
        return;
    }
    if (WindowProc::isZoomed(hWnd_) || metrics_.SizeX1 < 2 || metrics_.SizeY1 < 2) {
        // Square corners need no region; a maximised window has none.
        if (!hWnd_->mask().isEmpty()) {
            hWnd_->clearMask();
        }
        return;
    }
    hWnd_->setMask(roundRectRegion(b_, W_, H_, metrics_.SizeX1, metrics_.SizeY1));
}

void SkinnedFrame::layoutFrame() {
    if (!hWnd_) {
        return;
    }
    const int generation = ++layoutGeneration_;
    frame_ = {};
    composed_ = {};
    FrameGeometry::getWindowFrameRect(hWnd_, windowBox_);
    // A minimised Qt window keeps its size and gets no size change on restore, so the real size is
    // laid out even then.
    W_ = hWnd_->width();
    H_ = hWnd_->height();
    bodyBox_ = SkinLayout::bodyBox(W_, H_);

    SkinLayout::ButtonBoxes boxes;
    for (int i = 0; i < kButtonCount; ++i) {
        boxes[i] = buttons_[i].box;
    }
    layoutButtons(boxes, visible_, W_, metrics_);
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[i].box = boxes[i];
    }
    buttonBox_ = SkinLayout::buttonBox(boxes, visible_, W_, metrics_);
    captionBox_ = SkinLayout::captionBox(W_);
    grips_ = resizeGrips(W_, H_);
    applyRegion();

    WindowProc::applySizeLimits(hWnd_);
    if (generation != layoutGeneration_ || !hWnd_) {
        return; // the limits resized the window, and that size has been laid out already
    }
    frame_ = FrameDrawing::createMemSurface(W_, H_);
    composed_ = FrameDrawing::createMemSurface(W_, H_);
    paintFrame();
}

QRgb SkinnedFrame::captionColour() const {
    const quint32 c = metrics_.captionColor; // 0x00BBGGRR
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void SkinnedFrame::paintFrame() {
    if (!hWnd_ || frame_.isNull()) {
        return;
    }
    FrameDrawing::drawSkinFrame(skin_, skinSize_.width(), skinSize_.height(), frame_, H_, W_, metrics_);

    if (hasBackground_) {
        FrameDrawing::alphaBlend(frame_, 1, 1, W_ - 2, H_ - 2, back_, 0, 0, std::min(backSize_.width(), W_),
                        std::min(backSize_.height(), H_), metrics_.BackAlpha);
    }

    const bool zoomed = WindowProc::isZoomed(hWnd_);
    const int SW = stripSize_.width();
    for (int i = kClose; i <= kHelp; ++i) {
        if (!visible_[i]) {
            continue;
        }
        const FrameRect& box = buttons_[i].box;
        const int left = box.Left < 0 ? box.Left + W_ : box.Left;
        const int top = box.Top < 0 ? box.Top + H_ : box.Top;
        const QRect src = stripImage(i, kStateNormal, zoomed, SW, metrics_);
        if (i == kClose) {
            FrameDrawing::stretchBlt(frame_, left, top, box.Width, box.Height, strip_, src.x(), src.y(), src.width(),
                            src.height());
        } else {
            FrameDrawing::transparentBlt(frame_, left, top, box.Width, box.Height, strip_, src.x(), src.y(),
                                src.width(), src.height());
        }
    }

    iconShown_ = false;
    if (frmIcon_) {
        const QIcon icon = hWnd_->windowIcon();
        if (!icon.isNull()) {
            QPainter p(&frame_);
            p.drawPixmap(QRect(4, 8, 16, 16), icon.pixmap(QSize(16, 16)));
            iconShown_ = true;
        }
    }

    const QString caption = frmCaption_ ? FrameGeometry::getWindowTitle(hWnd_) : QString();
    const QFont font = hWnd_->font();
    const int cy = FrameDrawing::textHeight(caption, font);
    const int top = static_cast<int>(std::nearbyint((31 - cy) / 2.0));
    FrameDrawing::drawCaptionText(frame_, caption, iconShown_ ? 24 : 4, top, buttonBox_.Left, bodyBox_.Bottom,
                         FrameDrawing::DT_SINGLELINE | FrameDrawing::DT_END_ELLIPSIS, QColor(captionColour()), font);

    composed_ = frame_;
    hWnd_->update();

    // A button shown hovered or pressed is drawn again over the normal image at the next tick.
    bool marked = false;
    for (int i = kClose; i <= kHelp; ++i) {
        if (visible_[i] && buttons_[i].state != kStateNormal) {
            buttons_[i].level = 200;
            marked = true;
        }
    }
    if (marked) {
        startRepaintTimer();
    }
}

void SkinnedFrame::setBackState(const QString& path) {
    backPath_ = path;
    hasBackground_ = true;
    paintFrame();
}

// ---- messages ------------------------------------------------------------------------------------

void SkinnedFrame::zSubclass_Proc(bool bBefore, bool& bHandled, LPARAM& lReturn, QObject*& hWnd, qint32& uMsg,
                                WPARAM& wParam, LPARAM& lParam) {
    Q_UNUSED(bBefore);
    if (!hWnd_ || hWnd != hWnd_) {
        bHandled = true;
        return;
    }
    if (uMsg == WM_NCACTIVATE) {
        paintFrame(); // the window procedure's own result stands
        return;
    }
    bHandled = true;
    lReturn = 0;
    const int x = FrameGeometry::lowWordSigned(lParam);
    const int y = FrameGeometry::highWordSigned(lParam);
    switch (uMsg) {
    case WM_SIZE:
        layoutFrame();
        break;
    case WM_PAINT:
        onPaint();
        break;
    case WM_NCPAINT:
        hWnd_->update();
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        break; // swallowed
    case WM_MOUSEMOVE:
        onMouseMove(wParam, x, y);
        break;
    case WM_MOUSELEAVE:
        onMouseLeave();
        break;
    case WM_LBUTTONDBLCLK:
        onDoubleClick(kLeft, x, y);
        break;
    case WM_MBUTTONDBLCLK:
        onDoubleClick(kMiddle, x, y);
        break;
    case WM_RBUTTONDBLCLK:
        onDoubleClick(kRight, x, y);
        break;
    case WM_LBUTTONDOWN:
        onMouseDown(kLeft, x, y);
        break;
    case WM_MBUTTONDOWN:
        onMouseDown(kMiddle, x, y);
        break;
    case WM_RBUTTONDOWN:
        onMouseDown(kRight, x, y);
        break;
    case WM_LBUTTONUP:
        onMouseUp(kLeft, x, y);
        break;
    case WM_MBUTTONUP:
        onMouseUp(kMiddle, x, y);
        break;
    case WM_RBUTTONUP:
        onMouseUp(kRight, x, y);
        break;
    case WM_GETMINMAXINFO:
        onGetMinMaxInfo(lParam);
        break;
    case WM_TIMER:
        onTimer(wParam);
        break;
    default:
        break;
    }
}

void SkinnedFrame::onPaint() {
    // A paint event copies the composed image and nothing else; a WM_PAINT sent by code asks for one.
    if (!hWnd_->testAttribute(Qt::WA_WState_InPaintEvent)) {
        hWnd_->update();
        return;
    }
    if (composed_.isNull()) {
        return;
    }
    QPainter p(hWnd_);
    p.drawImage(QPoint(0, 0), composed_);
}

void SkinnedFrame::onGetMinMaxInfo(LPARAM lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info) {
        return;
    }
    *info = sizeLimits(WindowProc::workArea(hWnd_), b_, buttonBox_.Width);
}

void SkinnedFrame::onTimer(WPARAM id) {
    if (repaintTimer_ == 0 || static_cast<int>(id) != repaintTimer_) {
        return;
    }
    const bool zoomed = WindowProc::isZoomed(hWnd_);
    bool drawn = false;
    for (int i = kClose; i <= kHelp; ++i) {
        Button& button = buttons_[i];
        if (!visible_[i] || button.level >= 255) {
            continue;
        }
        const FrameRect& box = button.box;
        // The normal frame goes back under the button first, so images with transparent parts
        // never keep traces of the previous state.
        FrameDrawing::bitBlt(composed_, box.Left, box.Top, box.Width, box.Height, frame_, box.Left, box.Top);
        const QRect src = stripImage(i, button.state, zoomed, stripSize_.width(), metrics_);
        FrameDrawing::transparentBlt(composed_, box.Left, box.Top, box.Width, box.Height, strip_, src.x(), src.y(),
                            src.width(), src.height());
        // Drawn once per change; the timer stops when a tick finds nothing new.
        button.level = 255;
        drawn = true;
        hWnd_->update(QRect(box.Left, box.Top, box.Width, box.Height));
    }
    if (!drawn) {
        stopRepaintTimer();
    }
}

void SkinnedFrame::startRepaintTimer() {
    if (hWnd_ && repaintTimer_ == 0) {
        repaintTimer_ = hWnd_->startTimer(kRepaintInterval);
    }
}

void SkinnedFrame::stopRepaintTimer() {
    if (hWnd_ && repaintTimer_ != 0) {
        hWnd_->killTimer(repaintTimer_);
    }
    repaintTimer_ = 0;
}

void SkinnedFrame::setCapture() {
    if (hWnd_ && hWnd_->isVisible() && QWidget::mouseGrabber() != hWnd_) {
        hWnd_->grabMouse();
    }
}

void SkinnedFrame::releaseCapture() {
    if (hWnd_ && QWidget::mouseGrabber() == hWnd_ && !WindowDrag::active(hWnd_)) {
        hWnd_->releaseMouse();
    }
}

QPoint SkinnedFrame::screenPoint(int x, int y) const {
    return hWnd_ ? hWnd_->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
}

// ---- mouse ---------------------------------------------------------------------------------------

int SkinnedFrame::hitButton(int x, int y) const {
    for (int i = kHelp; i >= kClose; --i) { // button 4 is never hit
        if (visible_[i] && FrameGeometry::ptInFrameRect(buttons_[i].box, x, y)) {
            return i;
        }
    }
    return -1;
}

void SkinnedFrame::onMouseDown(int button, int x, int y) {
    setCapture();
    bool dragStarted = false;
    if (FrameGeometry::ptInFrameRect(buttonBox_, x, y)) {
        pressZone_ = 3;
        if (button == kLeft) {
            buttonPress(x, y);
        }
    } else if (FrameGeometry::ptInFrameRect(bodyBox_, x, y)) {
        pressZone_ = 2;
    } else {
        pressZone_ = 1;
        framePress(button, x, y);
        dragStarted = pressZone_ == -1 && hWnd_ && WindowDrag::active(hWnd_);
    }
    if (!hWnd_) {
        return;
    }
    // One drag per press: a caption press that has begun moving the window does not also resize it.
    if (!dragStarted && maxState_ && !zoomed_ && inEdgeBand(x, y, W_, H_)) {
        EdgeAction(x, y, true);
    }
}

void SkinnedFrame::buttonPress(int x, int y) {
    const int hit = hitButton(x, y);
    if (hit < 0) {
        return;
    }
    pressedIndex_ = hit;
    buttons_[hit].level = 100;
    buttons_[hit].state = kStatePressed;
    startRepaintTimer();
}

void SkinnedFrame::framePress(int button, int x, int y) {
    if (sizable() && !WindowProc::isZoomed(hWnd_)) {
        for (const Grip& grip : grips_) {
            if (FrameGeometry::ptInFrameRect(grip.rect, x, y)) {
                setCursorShape(grip.cursor);
                if (button == kLeft) {
                    pressZone_ = -1;
                    releaseCapture();
                    const QPoint at = screenPoint(x, y);
                    WindowProc::sendMessage(hWnd_, WM_NCLBUTTONDOWN, grip.hitCode,
                                            makeLParam(at.x(), at.y()));
                }
                return;
            }
        }
        setCursorShape(Qt::ArrowCursor);
    }
    if (!FrameGeometry::ptInFrameRect(captionBox_, x, y)) {
        return;
    }
    if (FrameGeometry::ptInFrameRect(buttonBox_, x, y)) {
        pressZone_ = 3;
        if (button == kLeft) {
            buttonPress(x, y);
        }
        return;
    }
    if (button != kLeft) {
        return;
    }
    if (iconShown_ && 4 <= x && x <= 20 && 7.5 <= y && y <= 23.5) {
        showSystemMenu();
        return;
    }
    pressZone_ = -1;
    releaseCapture();
    // Like the system's own caption press, the message carries the pointer's screen position.
    const QPoint at = screenPoint(x, y);
    WindowProc::sendMessage(hWnd_, WM_NCLBUTTONDOWN, HTCAPTION, makeLParam(at.x(), at.y()));
}

void SkinnedFrame::onMouseMove(WPARAM keys, int x, int y) {
    if (!leaveArmed_) {
        leaveArmed_ = true; // Qt reports leaving on its own
    }
    int button = 0;
    if (keys & MK_LBUTTON) {
        button = kLeft;
    }
    if (keys & MK_RBUTTON) {
        button = kRight;
    }
    if (keys & MK_MBUTTON) {
        button = kMiddle;
    }
    zoomed_ = WindowProc::isZoomed(hWnd_);

    switch (pressZone_) {
    case 3:
        if (button != kLeft) {
            buttonHover(x, y);
        }
        break;
    case 2:
        break;
    case 1:
        gripCursor(x, y);
        break;
    default:
        if (FrameGeometry::ptInFrameRect(buttonBox_, x, y)) {
            hoverZone_ = 3;
            if (button != kLeft) {
                buttonHover(x, y);
            }
        } else if (FrameGeometry::ptInFrameRect(bodyBox_, x, y)) {
            if (hoverZone_ == 3) {
                resetButtons();
            }
            hoverZone_ = 2;
        } else {
            if (hoverZone_ == 3) {
                resetButtons();
            }
            hoverZone_ = 1;
            gripCursor(x, y);
        }
        break;
    }
    if (!hWnd_) {
        return;
    }

    const bool leftUp = button != kLeft;
    if (!(x > 0 && y > 0 && leftUp) || (4 < x && x < W_ - 4 && y < H_ - 4) || zoomed_) {
        setPointer(PointerDefault);
    } else if (maxState_) {
        EdgeAction(x, y, false);
    }
}

bool SkinnedFrame::buttonHover(int x, int y) {
    const int hit = hitButton(x, y);
    if (hit >= 0 && hit != hoverIndex_) {
        buttons_[hit].level = 200;
        buttons_[hit].state = kStateHover;
        if (hoverIndex_ >= 0) {
            buttons_[hoverIndex_].level = 200;
            buttons_[hoverIndex_].state = kStateNormal;
        }
        hoverIndex_ = hit;
        startRepaintTimer();
    }
    if (hoverIndex_ >= 0 && FrameGeometry::ptInFrameRect(buttons_[hoverIndex_].box, x, y)) {
        const FrameRect box = buttons_[hoverIndex_].box;
        qint32 index = hoverIndex_;
        qint32 bx = box.Left;
        qint32 by = box.Top + box.Height;
        emit controlButtonMove(index, bx, by);
    }
    return true;
}

void SkinnedFrame::resetButtons() {
    for (Button& button : buttons_) {
        button.state = kStateNormal;
        button.level = 200;
    }
    hoverIndex_ = -1;
    // Shown by a running timer; when none runs, one tick is enough to draw the reset.
    startRepaintTimer();
}

void SkinnedFrame::onMouseLeave() {
    leaveArmed_ = false;
    if (hoverZone_ == 3) {
        resetButtons();
    }
    hoverZone_ = -1;
}

void SkinnedFrame::onMouseUp(int button, int x, int y) {
    releaseCapture();
    QPointer<SkinnedFrame> self(this);
    switch (pressZone_) {
    case 3:
        if (button == kLeft) {
            buttonRelease(x, y);
        }
        break;
    case 1:
        frameRelease(button, x, y);
        break;
    default:
        break;
    }
    if (self) {
        pressZone_ = -1;
    }
}

void SkinnedFrame::buttonRelease(int x, int y) {
    if (pressedIndex_ < 0) {
        return;
    }
    const int index = pressedIndex_;
    QPointer<SkinnedFrame> self(this);
    if (FrameGeometry::ptInFrameRect(buttons_[index].box, x, y)) {
        const FrameRect box = buttons_[index].box;
        qint32 eventIndex = index;
        qint32 bx = box.Left;
        qint32 by = box.Top + box.Height;
        bool cancel = false;
        emit captionButtonClicked(eventIndex, bx, by, cancel);
        if (!self) {
            return;
        }
        if (!cancel) {
            defaultAction(index);
            if (!self) {
                return;
            }
        }
    }
    buttons_[index].state = kStateNormal;
    buttons_[index].level = 200;
    startRepaintTimer();
    pressedIndex_ = -1;
}

bool SkinnedFrame::defaultAction(int index) {
    if (!hWnd_) {
        return false;
    }
    switch (index) {
    case kClose:
        WindowProc::sendMessage(hWnd_, WM_CLOSE);
        return true;
    case kMaximize:
        if (maxState_) {
            toggleZoom();
        }
        return true;
    case kMinimize:
        WindowProc::showWindow(hWnd_, SW_MINIMIZE);
        return true;
    default:
        return false;
    }
}

void SkinnedFrame::toggleZoom() {
    const bool zoomed = WindowProc::isZoomed(hWnd_);
    zoomed_ = true;
    WindowProc::showWindow(hWnd_, zoomed ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
}

void SkinnedFrame::frameRelease(int button, int x, int y) {
    if (FrameGeometry::ptInFrameRect(captionBox_, x, y)) {
        if (button == kRight) {
            showSystemMenu();
        }
    } else if (y <= 31 && WindowProc::isZoomed(hWnd_)) {
        showSystemMenu();
    }
}

void SkinnedFrame::onDoubleClick(int button, int x, int y) {
    if (FrameGeometry::ptInFrameRect(buttonBox_, x, y)) {
        return;
    }
    if (FrameGeometry::ptInFrameRect(captionBox_, x, y) && button == kLeft) {
        if (maxState_ || savedMaxBox_) {
            toggleZoom();
        }
    }
}

void SkinnedFrame::gripCursor(int x, int y) {
    if (!sizable() || WindowProc::isZoomed(hWnd_)) {
        return;
    }
    for (const Grip& grip : grips_) {
        if (FrameGeometry::ptInFrameRect(grip.rect, x, y)) {
            setCursorShape(grip.cursor);
            return;
        }
    }
    setCursorShape(Qt::ArrowCursor);
}

void SkinnedFrame::EdgeAction(int x, int y, bool start) {
    pressZone_ = -1;
    const SkinLayout::EdgeAction action = edgeActionAt(x, y, W_, H_);
    setPointer(action.pointer);
    if (start && action.hitCode != HTNOWHERE) {
        releaseCapture();
        const QPoint at = screenPoint(x, y);
        WindowProc::sendMessage(hWnd_, WM_NCLBUTTONDOWN, action.hitCode, makeLParam(at.x(), at.y()));
    }
}

void SkinnedFrame::setPointer(PointerShape shape) {
    if (!hWnd_) {
        return;
    }
    if (shape == PointerDefault) {
        if (hostCursorSet_) {
            hWnd_->setCursor(hostCursor_);
        } else if (hWnd_->testAttribute(Qt::WA_SetCursor)) {
            hWnd_->unsetCursor();
        }
        return;
    }
    setCursorShape(cursorFor(shape));
}

void SkinnedFrame::setCursorShape(Qt::CursorShape shape) {
    if (hWnd_ && (!hWnd_->testAttribute(Qt::WA_SetCursor) || hWnd_->cursor().shape() != shape)) {
        hWnd_->setCursor(shape);
    }
}

void SkinnedFrame::showSystemMenu() {
    if (!hWnd_) {
        return;
    }
    releaseCapture();
    const bool zoomed = WindowProc::isZoomed(hWnd_);
    const bool minimised = hWnd_->isMinimized();
    QMenu menu(hWnd_);
    auto add = [&menu](const QString& text, WPARAM command, bool enabled) {
        QAction* action = menu.addAction(text);
        action->setData(QVariant::fromValue<qlonglong>(command));
        action->setEnabled(enabled);
        return action;
    };
    add(QStringLiteral("还原(&R)"), SC_RESTORE, zoomed || minimised);
    add(QStringLiteral("移动(&M)"), SC_MOVE, !zoomed);
    add(QStringLiteral("大小(&S)"), SC_SIZE, !zoomed && (sizable() || maxState_));
    add(QStringLiteral("最小化(&N)"), SC_MINIMIZE, !minimised);
    add(QStringLiteral("最大化(&X)"), SC_MAXIMIZE, !zoomed && (maxState_ || savedMaxBox_));
    menu.addSeparator();
    QAction* close = add(QStringLiteral("关闭(&C)"), SC_CLOSE, true);
    close->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));

    QPointer<SkinnedFrame> self(this);
    QAction* chosen = menuRunner_ ? menuRunner_(menu, QCursor::pos()) : nullptr;
    if (!self || !hWnd_ || !chosen || !chosen->isEnabled()) {
        return;
    }
    const WPARAM command = static_cast<WPARAM>(chosen->data().toLongLong());
    if (command != 0) {
        WindowProc::sendMessage(hWnd_, WM_SYSCOMMAND, command, 0);
    }
}
