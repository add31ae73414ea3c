/*
 * Draws a skinned frame over a Qt widget and runs its caption buttons, dragging, resizing and
 * system menu through hooked window messages. Skin loads the pictures, falling back to built-in
 * ones, and attaches the window once; AttachWindow removes the native frame and registers messages
 * with subclass_; LayoutFrame sizes surfaces and calls PaintFrame. frame_ holds the frame with
 * every button in its normal image, and composed_ is that frame with hover and pressed images
 * added by the repaint timer; OnPaint only copies composed_. A button's level is the timer's work
 * queue: below 255 means not yet drawn. pressZone_ records where a press began and steers moves
 * and the release.
 */
#include "skin/VBDirectUI.h"

#include "skin/BuiltinSkin.h"
#include "skin/ModAPI.h"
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

// Tick of the timer that draws button-state changes, about 66 ticks per second.
constexpr int kRepaintInterval = 15; // ms

// A directory or an empty path counts as absent.
bool Present(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The picture at `path`, or none when it is missing or cannot be read.
QImage LoadPicture(const QString& path) {
    return Present(path) ? QImage(path) : QImage();
}

} // namespace

// appPath_ keeps a trailing slash so the prefix test in Skin and later joins line up. menuRunner_
// is a member so ShowSystemMenu can run the menu through something other than the modal
// QMenu::exec, which returns the chosen action or null.
VBDirectUI::VBDirectUI(const QString& appPath, QObject* parent)
    : QObject(parent), appPath_(AppFolder::WithTrailingSlash(appPath)), subclass_(*this) {
    menuRunner_ = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };
}

// The timer goes first because StopRepaintTimer needs the window still set to kill it.
VBDirectUI::~VBDirectUI() {
    StopRepaintTimer();
    subclass_.Terminate();
}

// ---- skin and attaching ------------------------------------------------------------------------

void VBDirectUI::Skin(const QString& SkinName, QWidget* hWnd) {
    // With both surfaces null, PaintFrame and OnPaint do nothing until LayoutFrame makes new ones.
    frame_ = {};
    composed_ = {};
    skin_ = {};

    skinName_ = SkinName;
    // For a skin named "Blue" this is appPath_ + "Skin/Blue/"; the trailing slash lets the later
    // joins land inside it.
    skinFolder_ = AppFolder::Resolve(appPath_, QStringLiteral("Skin/") + SkinName + QStringLiteral("/"));
    skinFolder_ = AppFolder::WithTrailingSlash(skinFolder_);

    // A picture that is missing, or present but unreadable, gives way to the built-in one.
    QImage frame = LoadPicture(AppFolder::Resolve(skinFolder_, QStringLiteral("main.bmp")));
    if (frame.isNull()) {
        frame = BuiltinSkin::FramePicture();
    }
    // The source size is kept separately because DrawSkinFrame takes it as arguments.
    skin_ = mDC::SurfaceFromBitmap(frame);
    skinSize_ = mDC::GetBitmapSize(frame);

    QImage strip = LoadPicture(AppFolder::Resolve(skinFolder_, QStringLiteral("SysButton.bmp")));
    if (strip.isNull()) {
        strip = BuiltinSkin::ButtonStrip();
    }
    strip_ = mDC::SurfaceFromBitmap(strip);
    stripSize_ = mDC::GetBitmapSize(strip);

    // A path under the application folder is resolved again from its relative part, e.g. appPath_
    // "C:/App/" and "C:/App/img/b.bmp" give Resolve(appPath_, "img/b.bmp").
    QString backPath = backPath_;
    if (backPath.startsWith(appPath_)) {
        backPath = AppFolder::Resolve(appPath_, backPath.mid(appPath_.size()));
    }
    const QImage back = LoadPicture(backPath);
    // Whether a background is blended follows the load result, whatever SetBackState set; a failed
    // load still leaves back_ from a null image.
    hasBackground_ = !back.isNull();
    back_ = mDC::SurfaceFromBitmap(back);
    backSize_ = mDC::GetBitmapSize(back);

    const QString iniPath = AppFolder::Resolve(skinFolder_, QStringLiteral("Skin.ini"));
    if (Present(iniPath)) {
        // The IniFile is created on first use and reused by later re-skins.
        if (!ini_) {
            ini_ = std::make_unique<IniFile>();
        }
        metrics_ = SkinMetrics::Read(*ini_, iniPath);
    } else {
        // Without Skin.ini, default-constructed metrics apply.
        metrics_ = SkinMetrics{};
    }

    // Once a window is attached, the hWnd argument is ignored.
    if (hWnd_) {
        // A re-skin of an attached window shows at once rather than leaving it unpainted.
        LayoutFrame();
        return;
    }
    AttachWindow(hWnd);
}

void VBDirectUI::AttachWindow(QWidget* hWnd) {
    // Attaching happens once; a second call or a null widget changes nothing.
    if (hWnd_ || !hWnd) {
        return;
    }
    hWnd_ = hWnd;
    ModAPI::GetWindowFrameRect(hWnd, windowBox_);
    const Qt::WindowFlags flags = hWnd->windowFlags();
    const bool framed = !(flags & Qt::FramelessWindowHint);
    // A fixed size (equal minimum and maximum) makes the window not sizable; both flags are read
    // before the native frame is removed, since that changes the flags.
    sizable_ = framed && hWnd->minimumSize() != hWnd->maximumSize();
    savedMaxBox_ = framed && (flags & Qt::WindowMaximizeButtonHint);
    if (framed) {
        const bool wasVisible = hWnd->isVisible();
        // Changing window flags hides a visible widget in Qt, hence the show() that follows.
        hWnd->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) {
            hWnd->show();
        }
    }
    // The host's own cursor is saved so SetPointer(PointerDefault) can put it back later.
    hostCursorSet_ = hWnd->testAttribute(Qt::WA_SetCursor);
    hostCursor_ = hWnd->cursor();

    W_ = hWnd->width();
    H_ = hWnd->height();
    bodyBox_ = SkinLayout::BodyBox(W_, H_);
    ApplyRegion();

    // Before-phase messages replace the window's own handling; WM_SIZE, WM_MOUSELEAVE,
    // WM_NCACTIVATE and WM_TIMER are seen after it.
    subclass_.Subclass(hWnd);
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
        subclass_.AddMsg(hWnd, message, phase);
    }
    // Hover over the frame needs pointer moves with no button down.
    hWnd->setMouseTracking(true);
    LayoutFrame();
}

void VBDirectUI::ApplyRegion() {
    if (!hWnd_) {
        return;
    }
    // Rounded corners need both corner sizes of at least 2; SizeX1 = 1 gives square corners and
    // the mask is cleared.
    if (WindowProc::IsZoomed(hWnd_) || metrics_.SizeX1 < 2 || metrics_.SizeY1 < 2) {
        // Square corners need no region; a maximised window has none.
        if (!hWnd_->mask().isEmpty()) {
            hWnd_->clearMask();
        }
        return;
    }
    // Rebuilt on every layout because the region depends on the current W_ and H_.
    hWnd_->setMask(RoundRectRegion(b_, W_, H_, metrics_.SizeX1, metrics_.SizeY1));
}

void VBDirectUI::LayoutFrame() {
    if (!hWnd_) {
        return;
    }
    // ApplySizeLimits can resize the window, and the WM_SIZE it sends runs LayoutFrame again
    // inside this call. That inner call takes a newer generation, e.g. 6 against this call's 5,
    // lays out and paints; this call then sees 5 != 6 and stops without painting.
    const int generation = ++layoutGeneration_;
    // The old-size surfaces are dropped so nothing paints them meanwhile.
    frame_ = {};
    composed_ = {};
    ModAPI::GetWindowFrameRect(hWnd_, windowBox_);
    // A minimised Qt window keeps its size and gets no size change on restore, so the real size is
    // laid out even then.
    W_ = hWnd_->width();
    H_ = hWnd_->height();
    bodyBox_ = SkinLayout::BodyBox(W_, H_);

    // The current boxes go in, LayoutButtons places the visible ones for this width, and the
    // results are copied back.
    SkinLayout::ButtonBoxes boxes;
    for (int i = 0; i < kButtonCount; ++i) {
        boxes[i] = buttons_[i].box;
    }
    LayoutButtons(boxes, visible_, W_, metrics_);
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[i].box = boxes[i];
    }
    // Mouse code tests this strip before any single button.
    buttonBox_ = SkinLayout::ButtonBox(boxes, visible_, W_, metrics_);
    captionBox_ = SkinLayout::CaptionBox(W_);
    grips_ = ResizeGrips(W_, H_);
    ApplyRegion();

    WindowProc::ApplySizeLimits(hWnd_);
    if (generation != layoutGeneration_ || !hWnd_) {
        return; // the limits resized the window, and that size has been laid out already
    }
    // Surfaces are made only after the size limits hold, at the final W_ × H_.
    frame_ = mDC::CreateMemSurface(W_, H_);
    composed_ = mDC::CreateMemSurface(W_, H_);
    PaintFrame();
}

QRgb VBDirectUI::CaptionColour() const {
    // The colour is stored as 0x00BBGGRR: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    const quint32 c = metrics_.CaptionColor; // 0x00BBGGRR
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Rebuilds frame_ from scratch: skin frame, optional background, normal button images, icon and
// caption; composed_ is then copied from it and buttons not in their normal state are queued for
// the timer.
void VBDirectUI::PaintFrame() {
    if (!hWnd_ || frame_.isNull()) {
        return;
    }
    mDC::DrawSkinFrame(skin_, skinSize_.width(), skinSize_.height(), frame_, H_, W_, metrics_);

    if (hasBackground_) {
        // Blended inside a one-pixel border and clipped to the smaller of picture and window, at
        // the skin's BackAlpha.
        mDC::AlphaBlend(frame_, 1, 1, W_ - 2, H_ - 2, back_, 0, 0, std::min(backSize_.width(), W_),
                        std::min(backSize_.height(), H_), metrics_.BackAlpha);
    }

    const bool zoomed = WindowProc::IsZoomed(hWnd_);
    const int SW = stripSize_.width();
    for (int i = kClose; i <= kHelp; ++i) {
        if (!visible_[i]) {
            continue;
        }
        const FrameRect& box = buttons_[i].box;
        // Negative coordinates count from the right or bottom edge: Left −60 on a 400-wide window
        // gives 340.
        const int left = box.Left < 0 ? box.Left + W_ : box.Left;
        const int top = box.Top < 0 ? box.Top + H_ : box.Top;
        const QRect src = StripImage(i, kStateNormal, zoomed, SW, metrics_);
        // The close button is stretched opaque; the others keep their transparent parts.
        if (i == kClose) {
            mDC::StretchBlt(frame_, left, top, box.Width, box.Height, strip_, src.x(), src.y(), src.width(),
                            src.height());
        } else {
            mDC::TransparentBlt(frame_, left, top, box.Width, box.Height, strip_, src.x(), src.y(),
                                src.width(), src.height());
        }
    }

    // Recomputed each paint; FramePress reads it to decide whether a press opens the system menu.
    iconShown_ = false;
    if (frmIcon_) {
        const QIcon icon = hWnd_->windowIcon();
        if (!icon.isNull()) {
            QPainter p(&frame_);
            p.drawPixmap(QRect(4, 8, 16, 16), icon.pixmap(QSize(16, 16)));
            iconShown_ = true;
        }
    }

    // When frmCaption_ is off, an empty string is still measured and drawn.
    const QString caption = frmCaption_ ? ModAPI::GetWindowTitle(hWnd_) : QString();
    const QFont font = hWnd_->font();
    const int cy = mDC::TextHeight(caption, font);
    // Centres the text in a 31-pixel band: cy = 16 gives 7.5, which nearbyint rounds to 8 in the
    // default mode; cy = 17 gives 7.
    const int top = static_cast<int>(std::nearbyint((31 - cy) / 2.0));
    // Text starts after the icon (x 24) or at 4, and is clipped before the button strip with an
    // ellipsis.
    mDC::DrawCaptionText(frame_, caption, iconShown_ ? 24 : 4, top, buttonBox_.Left, bodyBox_.Bottom,
                         mDC::DT_SINGLELINE | mDC::DT_END_ELLIPSIS, QColor(CaptionColour()), font);

    // The timer draws button states on composed_ only, so frame_ stays the clean background it
    // erases them with.
    composed_ = frame_;
    hWnd_->update();

    // A button shown hovered or pressed is drawn again over the normal image at the next tick.
    bool marked = false;
    for (int i = kClose; i <= kHelp; ++i) {
        // Level 200 marks the button as not yet drawn, so the next tick draws its hover or pressed
        // image.
        if (visible_[i] && buttons_[i].state != kStateNormal) {
            buttons_[i].level = 200;
            marked = true;
        }
    }
    if (marked) {
        StartRepaintTimer();
    }
}

// Skin loads the picture at this path; this paint blends back_ as it already stands.
void VBDirectUI::SetBackState(const QString& path) {
    backPath_ = path;
    hasBackground_ = true;
    PaintFrame();
}

// ---- messages ------------------------------------------------------------------------------------

void VBDirectUI::zSubclass_Proc(bool bBefore, bool& bHandled, LPARAM& lReturn, QObject*& hWnd, qint32& uMsg,
                                WPARAM& wParam, LPARAM& lParam) {
    // Each message is registered in one phase only, so uMsg already says which.
    Q_UNUSED(bBefore);
    // Messages for another window, or arriving with no window attached, are swallowed.
    if (!hWnd_ || hWnd != hWnd_) {
        bHandled = true;
        return;
    }
    // Registered after the window procedure, so bHandled and lReturn stay as that procedure left
    // them.
    if (uMsg == WM_NCACTIVATE) {
        PaintFrame(); // the window procedure's own result stands
        return;
    }
    // Every other message is answered here with 0.
    bHandled = true;
    lReturn = 0;
    // Decoded as signed halves so points left of or above the window during a mouse grab stay
    // negative.
    const int x = ModAPI::LowWordSigned(lParam);
    const int y = ModAPI::HighWordSigned(lParam);
    switch (uMsg) {
    case WM_SIZE:
        LayoutFrame();
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_NCPAINT:
        hWnd_->update();
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        break; // swallowed
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, x, y);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(kLeft, x, y);
        break;
    case WM_MBUTTONDBLCLK:
        OnDoubleClick(kMiddle, x, y);
        break;
    case WM_RBUTTONDBLCLK:
        OnDoubleClick(kRight, x, y);
        break;
    case WM_LBUTTONDOWN:
        OnMouseDown(kLeft, x, y);
        break;
    case WM_MBUTTONDOWN:
        OnMouseDown(kMiddle, x, y);
        break;
    case WM_RBUTTONDOWN:
        OnMouseDown(kRight, x, y);
        break;
    case WM_LBUTTONUP:
        OnMouseUp(kLeft, x, y);
        break;
    case WM_MBUTTONUP:
        OnMouseUp(kMiddle, x, y);
        break;
    case WM_RBUTTONUP:
        OnMouseUp(kRight, x, y);
        break;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(lParam);
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    default:
        break;
    }
}

void VBDirectUI::OnPaint() {
    // A paint event copies the composed image and nothing else; a WM_PAINT sent by code asks for one.
    if (!hWnd_->testAttribute(Qt::WA_WState_InPaintEvent)) {
        hWnd_->update();
        return;
    }
    if (composed_.isNull()) {
        return;
    }
    // composed_ is window-sized, so drawing at the origin covers the whole widget.
    QPainter p(hWnd_);
    p.drawImage(QPoint(0, 0), composed_);
}

void VBDirectUI::OnGetMinMaxInfo(LPARAM lParam) {
    // lParam carries a MINMAXINFO pointer; a null one is ignored and a valid one is overwritten
    // whole from the work area, b_ and the button strip width.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info) {
        return;
    }
    *info = SizeLimits(WindowProc::WorkArea(hWnd_), b_, buttonBox_.Width);
}

void VBDirectUI::OnTimer(WPARAM id) {
    // Ticks of other timers pass through; WM_TIMER is seen after the window's procedure.
    if (repaintTimer_ == 0 || static_cast<int>(id) != repaintTimer_) {
        return;
    }
    const bool zoomed = WindowProc::IsZoomed(hWnd_);
    bool drawn = false;
    for (int i = kClose; i <= kHelp; ++i) {
        Button& button = buttons_[i];
        // 100 (pressed) and 200 (changed) both mean pending; 255 means already drawn.
        if (!visible_[i] || button.level >= 255) {
            continue;
        }
        const FrameRect& box = button.box;
        // The normal frame goes back under the button first, so images with transparent parts
        // never keep traces of the previous state.
        mDC::BitBlt(composed_, box.Left, box.Top, box.Width, box.Height, frame_, box.Left, box.Top);
        const QRect src = StripImage(i, button.state, zoomed, stripSize_.width(), metrics_);
        mDC::TransparentBlt(composed_, box.Left, box.Top, box.Width, box.Height, strip_, src.x(), src.y(),
                            src.width(), src.height());
        // Drawn once per change; the timer stops when a tick finds nothing new.
        button.level = 255;
        drawn = true;
        // Only the button's own rectangle is repainted.
        hWnd_->update(QRect(box.Left, box.Top, box.Width, box.Height));
    }
    if (!drawn) {
        StopRepaintTimer();
    }
}

void VBDirectUI::StartRepaintTimer() {
    // At most one timer runs; an id of 0 means none.
    if (hWnd_ && repaintTimer_ == 0) {
        repaintTimer_ = hWnd_->startTimer(kRepaintInterval);
    }
}

void VBDirectUI::StopRepaintTimer() {
    if (hWnd_ && repaintTimer_ != 0) {
        hWnd_->killTimer(repaintTimer_);
    }
    // Cleared even with no window, so a later start is not blocked.
    repaintTimer_ = 0;
}

void VBDirectUI::SetCapture() {
    // Grabs only a visible window that does not already hold the mouse.
    if (hWnd_ && hWnd_->isVisible() && QWidget::mouseGrabber() != hWnd_) {
        hWnd_->grabMouse();
    }
}

void VBDirectUI::ReleaseCapture() {
    // The grab is kept while WindowDrag reports a drag on the window.
    if (hWnd_ && QWidget::mouseGrabber() == hWnd_ && !WindowDrag::Active(hWnd_)) {
        hWnd_->releaseMouse();
    }
}

QPoint VBDirectUI::ScreenPoint(int x, int y) const {
    // Without a window the point comes back unchanged.
    return hWnd_ ? hWnd_->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
}

// ---- mouse ---------------------------------------------------------------------------------------

int VBDirectUI::HitButton(int x, int y) const {
    // Searched from the highest index, so a later button wins where boxes overlap; -1 means no
    // hit.
    for (int i = kHelp; i >= kClose; --i) { // button 4 is never hit
        if (visible_[i] && ModAPI::PtInFrameRect(buttons_[i].box, x, y)) {
            return i;
        }
    }
    return -1;
}

// pressZone_ becomes 3 for the button strip, 2 for the body and 1 for the rest of the frame;
// FramePress sets -1 when it hands the press to a system move or resize.
void VBDirectUI::OnMouseDown(int button, int x, int y) {
    SetCapture();
    bool dragStarted = false;
    if (ModAPI::PtInFrameRect(buttonBox_, x, y)) {
        pressZone_ = 3;
        if (button == kLeft) {
            ButtonPress(x, y);
        }
    } else if (ModAPI::PtInFrameRect(bodyBox_, x, y)) {
        pressZone_ = 2;
    } else {
        pressZone_ = 1;
        FramePress(button, x, y);
        // Taken as a drag only when FramePress handed the press off and WindowDrag confirms it.
        dragStarted = pressZone_ == -1 && hWnd_ && WindowDrag::Active(hWnd_);
    }
    if (!hWnd_) {
        return;
    }
    // One drag per press: a caption press that has begun moving the window does not also resize it.
    if (!dragStarted && maxState_ && !zoomed_ && InEdgeBand(x, y, W_, H_)) {
        EdgeAction(x, y, true);
    }
}

void VBDirectUI::ButtonPress(int x, int y) {
    const int hit = HitButton(x, y);
    if (hit < 0) {
        return;
    }
    // Level 100 queues the pressed image; pressedIndex_ tells ButtonRelease which button to test.
    pressedIndex_ = hit;
    buttons_[hit].level = 100;
    buttons_[hit].state = kStatePressed;
    StartRepaintTimer();
}

void VBDirectUI::FramePress(int button, int x, int y) {
    // Grips are checked only on a sizable, unmaximised window; a left press on one sends
    // WM_NCLBUTTONDOWN with the grip's hit code, while other buttons only set the cursor.
    if (Sizable() && !WindowProc::IsZoomed(hWnd_)) {
        for (const Grip& grip : grips_) {
            if (ModAPI::PtInFrameRect(grip.rect, x, y)) {
                SetCursorShape(grip.cursor);
                if (button == kLeft) {
                    pressZone_ = -1;
                    ReleaseCapture();
                    const QPoint at = ScreenPoint(x, y);
                    WindowProc::SendMessage(hWnd_, WM_NCLBUTTONDOWN, grip.hitCode,
                                            MakeLParam(at.x(), at.y()));
                }
                return;
            }
        }
        SetCursorShape(Qt::ArrowCursor);
    }
    if (!ModAPI::PtInFrameRect(captionBox_, x, y)) {
        return;
    }
    if (ModAPI::PtInFrameRect(buttonBox_, x, y)) {
        pressZone_ = 3;
        if (button == kLeft) {
            ButtonPress(x, y);
        }
        return;
    }
    if (button != kLeft) {
        return;
    }
    // Matches the 16×16 icon PaintFrame draws at (4, 8).
    if (iconShown_ && 4 <= x && x <= 20 && 7.5 <= y && y <= 23.5) {
        ShowSystemMenu();
        return;
    }
    // With pressZone_ at -1, later moves fall to hover handling and the release does nothing
    // zone-specific.
    pressZone_ = -1;
    ReleaseCapture();
    // Like the system's own caption press, the message carries the pointer's screen position.
    const QPoint at = ScreenPoint(x, y);
    WindowProc::SendMessage(hWnd_, WM_NCLBUTTONDOWN, HTCAPTION, MakeLParam(at.x(), at.y()));
}

void VBDirectUI::OnMouseMove(WPARAM keys, int x, int y) {
    if (!leaveArmed_) {
        leaveArmed_ = true; // Qt reports leaving on its own
    }
    int button = 0;
    // Checked left, right, middle, so the last held button wins: left and right together give
    // kRight.
    if (keys & MK_LBUTTON) {
        button = kLeft;
    }
    if (keys & MK_RBUTTON) {
        button = kRight;
    }
    if (keys & MK_MBUTTON) {
        button = kMiddle;
    }
    // Refreshed on each move; OnMouseDown reads it for edge handling.
    zoomed_ = WindowProc::IsZoomed(hWnd_);

    // A press keeps routing moves to its zone until release; with no press (-1) the hover zone is
    // tracked.
    switch (pressZone_) {
    case 3:
        if (button != kLeft) {
            ButtonHover(x, y);
        }
        break;
    case 2:
        break;
    case 1:
        GripCursor(x, y);
        break;
    default:
        if (ModAPI::PtInFrameRect(buttonBox_, x, y)) {
            hoverZone_ = 3;
            if (button != kLeft) {
                ButtonHover(x, y);
            }
        } else if (ModAPI::PtInFrameRect(bodyBox_, x, y)) {
            // Leaving the button strip resets the buttons once, on the move that crosses out.
            if (hoverZone_ == 3) {
                ResetButtons();
            }
            hoverZone_ = 2;
        } else {
            if (hoverZone_ == 3) {
                ResetButtons();
            }
            hoverZone_ = 1;
            GripCursor(x, y);
        }
        break;
    }
    if (!hWnd_) {
        return;
    }

    const bool leftUp = button != kLeft;
    // The edge action applies only when x and y are positive, the left button is up, the point
    // lies within 4 pixels of a side or the bottom, and the window is not maximised. With W_ =
    // 400, (200, 100) gets the default pointer and (398, 100) the edge action when maxState_ is
    // set.
    if (!(x > 0 && y > 0 && leftUp) || (4 < x && x < W_ - 4 && y < H_ - 4) || zoomed_) {
        SetPointer(PointerDefault);
    } else if (maxState_) {
        EdgeAction(x, y, false);
    }
}

bool VBDirectUI::ButtonHover(int x, int y) {
    const int hit = HitButton(x, y);
    // The new button turns hover and the old one normal, both queued for the timer.
    if (hit >= 0 && hit != hoverIndex_) {
        buttons_[hit].level = 200;
        buttons_[hit].state = kStateHover;
        if (hoverIndex_ >= 0) {
            buttons_[hoverIndex_].level = 200;
            buttons_[hoverIndex_].state = kStateNormal;
        }
        hoverIndex_ = hit;
        StartRepaintTimer();
    }
    // While the pointer stays on the hovered button, every move emits its index and the
    // bottom-left corner of its box.
    if (hoverIndex_ >= 0 && ModAPI::PtInFrameRect(buttons_[hoverIndex_].box, x, y)) {
        const FrameRect box = buttons_[hoverIndex_].box;
        qint32 index = hoverIndex_;
        qint32 bx = box.Left;
        qint32 by = box.Top + box.Height;
        emit ControlButtonMove(index, bx, by);
    }
    return true;
}

void VBDirectUI::ResetButtons() {
    // Every button is reset, visible or not.
    for (Button& button : buttons_) {
        button.state = kStateNormal;
        button.level = 200;
    }
    hoverIndex_ = -1;
    // Shown by a running timer; when none runs, one tick is enough to draw the reset.
    StartRepaintTimer();
}

void VBDirectUI::OnMouseLeave() {
    leaveArmed_ = false;
    if (hoverZone_ == 3) {
        ResetButtons();
    }
    hoverZone_ = -1;
}

void VBDirectUI::OnMouseUp(int button, int x, int y) {
    ReleaseCapture();
    // The release path can emit signals, close the window or run the menu, which may delete this
    // object; pressZone_ is written only if it survives.
    QPointer<VBDirectUI> self(this);
    switch (pressZone_) {
    case 3:
        if (button == kLeft) {
            ButtonRelease(x, y);
        }
        break;
    case 1:
        FrameRelease(button, x, y);
        break;
    default:
        break;
    }
    if (self) {
        pressZone_ = -1;
    }
}

void VBDirectUI::ButtonRelease(int x, int y) {
    if (pressedIndex_ < 0) {
        return;
    }
    const int index = pressedIndex_;
    QPointer<VBDirectUI> self(this);
    // A click counts only when the release lands inside the pressed button's box.
    if (ModAPI::PtInFrameRect(buttons_[index].box, x, y)) {
        const FrameRect box = buttons_[index].box;
        qint32 eventIndex = index;
        qint32 bx = box.Left;
        qint32 by = box.Top + box.Height;
        bool cancel = false;
        emit ControlButtonClick(eventIndex, bx, by, cancel);
        if (!self) {
            return;
        }
        // A receiver that sets cancel skips the built-in close, maximise or minimise.
        if (!cancel) {
            DefaultAction(index);
            if (!self) {
                return;
            }
        }
    }
    // Back to normal whether or not the release hit the button.
    buttons_[index].state = kStateNormal;
    buttons_[index].level = 200;
    StartRepaintTimer();
    pressedIndex_ = -1;
}

bool VBDirectUI::DefaultAction(int index) {
    if (!hWnd_) {
        return false;
    }
    switch (index) {
    case kClose:
        WindowProc::SendMessage(hWnd_, WM_CLOSE);
        return true;
    case kMaximize:
        // Without maxState_ the maximise button does nothing, yet the call still reports true.
        if (maxState_) {
            ToggleZoom();
        }
        return true;
    case kMinimize:
        WindowProc::ShowWindow(hWnd_, SW_MINIMIZE);
        return true;
    default:
        return false;
    }
}

void VBDirectUI::ToggleZoom() {
    const bool zoomed = WindowProc::IsZoomed(hWnd_);
    zoomed_ = true;
    // Restores a maximised window and maximises any other.
    WindowProc::ShowWindow(hWnd_, zoomed ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
}

void VBDirectUI::FrameRelease(int button, int x, int y) {
    // A right-button release in the caption, or any release in the top 31 rows of a maximised
    // window, opens the system menu.
    if (ModAPI::PtInFrameRect(captionBox_, x, y)) {
        if (button == kRight) {
            ShowSystemMenu();
        }
    } else if (y <= 31 && WindowProc::IsZoomed(hWnd_)) {
        ShowSystemMenu();
    }
}

void VBDirectUI::OnDoubleClick(int button, int x, int y) {
    // Double clicks on the button strip are ignored so they do not toggle the window.
    if (ModAPI::PtInFrameRect(buttonBox_, x, y)) {
        return;
    }
    if (ModAPI::PtInFrameRect(captionBox_, x, y) && button == kLeft) {
        if (maxState_ || savedMaxBox_) {
            ToggleZoom();
        }
    }
}

void VBDirectUI::GripCursor(int x, int y) {
    if (!Sizable() || WindowProc::IsZoomed(hWnd_)) {
        return;
    }
    // The same grip test as FramePress, setting the cursor without starting a resize.
    for (const Grip& grip : grips_) {
        if (ModAPI::PtInFrameRect(grip.rect, x, y)) {
            SetCursorShape(grip.cursor);
            return;
        }
    }
    SetCursorShape(Qt::ArrowCursor);
}

void VBDirectUI::EdgeAction(int x, int y, bool start) {
    // Ends the current press zone, so later moves use hover handling.
    pressZone_ = -1;
    const SkinLayout::EdgeAction action = EdgeActionAt(x, y, W_, H_);
    SetPointer(action.pointer);
    // Only a press with a real hit code starts a system move or resize.
    if (start && action.hitCode != HTNOWHERE) {
        ReleaseCapture();
        const QPoint at = ScreenPoint(x, y);
        WindowProc::SendMessage(hWnd_, WM_NCLBUTTONDOWN, action.hitCode, MakeLParam(at.x(), at.y()));
    }
}

void VBDirectUI::SetPointer(PointerShape shape) {
    if (!hWnd_) {
        return;
    }
    if (shape == PointerDefault) {
        // Restores the cursor the host had at attach time, or drops one set here.
        if (hostCursorSet_) {
            hWnd_->setCursor(hostCursor_);
        } else if (hWnd_->testAttribute(Qt::WA_SetCursor)) {
            hWnd_->unsetCursor();
        }
        return;
    }
    SetCursorShape(CursorFor(shape));
}

void VBDirectUI::SetCursorShape(Qt::CursorShape shape) {
    // Calls setCursor only when no cursor is set or the shape differs.
    if (hWnd_ && (!hWnd_->testAttribute(Qt::WA_SetCursor) || hWnd_->cursor().shape() != shape)) {
        hWnd_->setCursor(shape);
    }
}

void VBDirectUI::ShowSystemMenu() {
    if (!hWnd_) {
        return;
    }
    ReleaseCapture();
    const bool zoomed = WindowProc::IsZoomed(hWnd_);
    const bool minimised = hWnd_->isMinimized();
    QMenu menu(hWnd_);
    // Each entry stores its system command in the action's data, read back after the menu closes.
    auto add = [&menu](const QString& text, WPARAM command, bool enabled) {
        QAction* action = menu.addAction(text);
        action->setData(QVariant::fromValue<qlonglong>(command));
        action->setEnabled(enabled);
        return action;
    };
    add(QStringLiteral("还原(&R)"), SC_RESTORE, zoomed || minimised);
    add(QStringLiteral("移动(&M)"), SC_MOVE, !zoomed);
    add(QStringLiteral("大小(&S)"), SC_SIZE, !zoomed && (Sizable() || maxState_));
    add(QStringLiteral("最小化(&N)"), SC_MINIMIZE, !minimised);
    add(QStringLiteral("最大化(&X)"), SC_MAXIMIZE, !zoomed && (maxState_ || savedMaxBox_));
    menu.addSeparator();
    QAction* close = add(QStringLiteral("关闭(&C)"), SC_CLOSE, true);
    close->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));

    // The menu runs modally, and the window or this object may be gone when it returns.
    QPointer<VBDirectUI> self(this);
    QAction* chosen = menuRunner_ ? menuRunner_(menu, QCursor::pos()) : nullptr;
    // A dismissed menu or a disabled entry sends nothing.
    if (!self || !hWnd_ || !chosen || !chosen->isEnabled()) {
        return;
    }
    const WPARAM command = static_cast<WPARAM>(chosen->data().toLongLong());
    // A command of 0 is never sent.
    if (command != 0) {
        WindowProc::SendMessage(hWnd_, WM_SYSCOMMAND, command, 0);
    }
}
