#pragma once

#include "skin/FrameRect.h"
#include "skin/SkinLayout.h"
#include "skin/SkinMetrics.h"
#include "skin/SubclassCallback.h"
#include "skin/WindowSubclass.h"
#include "skin/mDC.h"

#include "app/IniFile.h"

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;

// The skinned frame of a borderless top-level window. Skin() loads a skin folder
// (AppPath + "Skin/" + name + "/": "main.bmp", "SysButton.bmp", "Skin.ini"; the built-in pictures
// stand in for missing ones), attaches to the window once and from then on paints its whole client
// area (frame, background picture, caption buttons, icon, caption), moves, resizes, maximises and
// minimises it, and raises ControlButtonClick for its caption buttons.
//
// Usage, in this order: create; set FrmCaption, FrmIcon, MaxState; set SetBackState to the
// background picture; Skin(name, window); then MaxButton and the other button switches (they take
// effect at the next layout). One instance serves one window for its life; destroying the instance
// unhooks the window.
//
// Painting is double-buffered: everything is composed into the frame image and copied in one block
// into the composed image, which is all a paint event draws.
class VBDirectUI final : public QObject, public SubclassCallback {
    Q_OBJECT

  public:
    explicit VBDirectUI(const QString& appPath, QObject* parent = nullptr);
    ~VBDirectUI() override;
    VBDirectUI(const VBDirectUI&) = delete;
    VBDirectUI& operator=(const VBDirectUI&) = delete;

    void Skin(const QString& SkinName, QWidget* hWnd);

    // The background picture's full path (loaded by the next Skin); setting it repaints.
    void SetBackState(const QString& path);
    QString SetBackState() const { return backPath_; }
    void FrmIcon(bool show) { frmIcon_ = show; }
    void FrmCaption(bool show) { frmCaption_ = show; }

    bool HelpButton() const { return visible_[SkinLayout::kHelp]; }
    void HelpButton(bool visible) { visible_[SkinLayout::kHelp] = visible; }
    bool MaxButton() const { return visible_[SkinLayout::kMaximize]; }
    void MaxButton(bool visible) { visible_[SkinLayout::kMaximize] = visible; }
    bool MinButton() const { return visible_[SkinLayout::kMinimize]; }
    void MinButton(bool visible) { visible_[SkinLayout::kMinimize] = visible; }
    // The window may be maximised and restored (button 1, caption double click) and resized from
    // its left, right and bottom edges and its corners.
    bool MaxState() const { return maxState_; }
    void MaxState(bool allowed) { maxState_ = allowed; }
    bool ControlBox() const { return controlBox_; }
    void ControlBox(bool value) { controlBox_ = value; }

    void zSubclass_Proc(bool bBefore, bool& bHandled, WindowMessages::LPARAM& lReturn, QObject*& hWnd,
                        qint32& uMsg, WindowMessages::WPARAM& wParam,
                        WindowMessages::LPARAM& lParam) override;

    // The attached window (null until Skin).
    QWidget* hWnd() const { return hWnd_; }
    // The last finished image of the whole client area, as the screen shows it.
    const QImage& ComposedImage() const { return composed_; }
    const SkinMetrics& Metrics() const { return metrics_; }
    // The skin folder, ending in "/".
    QString SkinFolder() const { return skinFolder_; }
    FrameRect ButtonRect(int index) const { return buttons_.at(index).box; }
    int ButtonState(int index) const { return buttons_.at(index).state; }
    FrameRect ButtonBox() const { return buttonBox_; }
    FrameRect CaptionBox() const { return captionBox_; }
    FrameRect BodyBox() const { return bodyBox_; }
    // Hooks of the attached window (for messages sent by code and by tests).
    const WindowSubclass& Subclasser() const { return subclass_; }

    // Shows the system menu at a screen position and returns the chosen entry (null: dismissed).
    // The default runs the menu; tests choose an entry.
    using MenuRunner = std::function<QAction*(QMenu&, const QPoint&)>;
    void SetSystemMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

  signals:
    // A caption button was released over the button it was pressed on. Index 0 close, 1 maximise or
    // restore, 2 minimise, 3 help; (X, Y) is the button's bottom-left corner in client pixels.
    // Setting Cancel (false on entry) suppresses the default action. Delivered synchronously only.
    void ControlButtonClick(qint32& Index, qint32& X, qint32& Y, bool& Cancel);
    // The pointer moved over the hovered button with the left button up.
    void ControlButtonMove(qint32& Index, qint32& X, qint32& Y);

  private:
    struct Button {
        FrameRect box;
        qint32 level = 255; // 255 = nothing to redraw; 100 pressed, 200 hover change or reset
        qint32 state = SkinLayout::kStateNormal;
    };

    void AttachWindow(QWidget* hWnd);
    void LayoutFrame();
    void PaintFrame();
    void ApplyRegion();
    QRgb CaptionColour() const;

    void OnPaint();
    void OnMouseDown(int button, int x, int y);
    void OnMouseMove(WindowMessages::WPARAM keys, int x, int y);
    void OnMouseLeave();
    void OnMouseUp(int button, int x, int y);
    void OnDoubleClick(int button, int x, int y);
    void OnGetMinMaxInfo(WindowMessages::LPARAM lParam);
    void OnTimer(WindowMessages::WPARAM id);

    void ButtonPress(int x, int y);
    void FramePress(int button, int x, int y);
    bool ButtonHover(int x, int y);
    void ButtonRelease(int x, int y);
    void FrameRelease(int button, int x, int y);
    void ResetButtons();
    int HitButton(int x, int y) const;
    void GripCursor(int x, int y);
    void EdgeAction(int x, int y, bool start);
    void SetPointer(SkinLayout::PointerShape shape);
    void SetCursorShape(Qt::CursorShape shape);
    void ShowSystemMenu();
    void ToggleZoom();
    bool DefaultAction(int index);
    void StartRepaintTimer();
    void StopRepaintTimer();
    void SetCapture();
    void ReleaseCapture();
    QPoint ScreenPoint(int x, int y) const;
    bool Sizable() const { return sizable_; }

    QString appPath_;
    QPointer<QWidget> hWnd_;
    WindowSubclass subclass_;
    int b_ = 0; // thickness of a non-client frame; a frameless Qt window has none
    int W_ = 0;
    int H_ = 0;

    mDC::Surface frame_;
    mDC::Surface composed_;
    mDC::Surface skin_;
    mDC::Surface strip_;
    mDC::Surface back_;
    QSize skinSize_;
    QSize stripSize_;
    QSize backSize_;
    SkinMetrics metrics_;
    bool hasBackground_ = false;
    QString backPath_;
    bool frmIcon_ = false;
    bool frmCaption_ = false;
    bool iconShown_ = false;
    QString skinName_;
    QString skinFolder_;
    FrameRect windowBox_;
    FrameRect bodyBox_;
    FrameRect captionBox_;
    FrameRect buttonBox_;
    std::unique_ptr<IniFile> ini_;

    std::array<Button, SkinLayout::kButtonCount> buttons_{};
    SkinLayout::ButtonVisibility visible_{true, true, true, true, true};
    int hoverIndex_ = -1;
    int pressedIndex_ = -1;
    int pressZone_ = -1; // -1 none, 1 frame, 2 body, 3 buttons
    int hoverZone_ = -1;
    bool leaveArmed_ = false;
    bool sizable_ = false;
    bool savedMaxBox_ = false;
    bool maxState_ = false;
    bool zoomed_ = false;
    bool controlBox_ = true;
    std::array<SkinLayout::Grip, 8> grips_{};
    int repaintTimer_ = 0; // Qt timer id on the window, 0 = stopped
    int layoutGeneration_ = 0;
    bool hostCursorSet_ = false;
    QCursor hostCursor_;
    MenuRunner menuRunner_;
};
