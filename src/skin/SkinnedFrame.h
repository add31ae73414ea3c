#pragma once

#include "skin/FrameRect.h"
#include "skin/SkinLayout.h"
#include "skin/SkinMetrics.h"
#include "skin/SubclassCallback.h"
#include "skin/WindowSubclass.h"
#include "skin/FrameDrawing.h"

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

// The skinned frame of a borderless top-level window. skin() loads a skin folder
// (AppPath + "Skin/" + name + "/": "main.bmp", "SysButton.bmp", "Skin.ini"; the built-in pictures
// stand in for missing ones), attaches to the window once and from then on paints its whole client
// area (frame, background picture, caption buttons, icon, caption), moves, resizes, maximises and
// minimises it, and raises captionButtonClicked for its caption buttons.
//
// Usage, in this order: create; set FrmCaption, FrmIcon, MaxState; set SetBackState to the
// background picture; skin(name, window); then MaxButton and the other button switches (they take
// effect at the next layout). One instance serves one window for its life; destroying the instance
// unhooks the window.
//
// Painting is double-buffered: everything is composed into the frame image and copied in one block
// into the composed image, which is all a paint event draws.
class SkinnedFrame final : public QObject, public SubclassCallback {
    Q_OBJECT

  public:
    explicit SkinnedFrame(const QString& appPath, QObject* parent = nullptr);
    ~SkinnedFrame() override;
    SkinnedFrame(const SkinnedFrame&) = delete;
    SkinnedFrame& operator=(const SkinnedFrame&) = delete;

    void skin(const QString& SkinName, QWidget* hWnd);

    // The background picture's full path (loaded by the next Skin); setting it repaints.
    void setBackState(const QString& path);
    QString setBackState() const { return backPath_; }
    void frmIcon(bool show) { frmIcon_ = show; }
    void frmCaption(bool show) { frmCaption_ = show; }

    bool helpButton() const { return visible_[SkinLayout::kHelp]; }
    void helpButton(bool visible) { visible_[SkinLayout::kHelp] = visible; }
    bool maxButton() const { return visible_[SkinLayout::kMaximize]; }
    void maxButton(bool visible) { visible_[SkinLayout::kMaximize] = visible; }
    bool minButton() const { return visible_[SkinLayout::kMinimize]; }
    void minButton(bool visible) { visible_[SkinLayout::kMinimize] = visible; }
    // The window may be maximised and restored (button 1, caption double click) and resized from
    // its left, right and bottom edges and its corners.
    bool maxState() const { return maxState_; }
    void maxState(bool allowed) { maxState_ = allowed; }
    bool controlBox() const { return controlBox_; }
    void controlBox(bool value) { controlBox_ = value; }

    void zSubclass_Proc(bool bBefore, bool& bHandled, WindowMessages::LPARAM& lReturn, QObject*& hWnd,
                        qint32& uMsg, WindowMessages::WPARAM& wParam,
                        WindowMessages::LPARAM& lParam) override;

    // The attached window (null until Skin).
    QWidget* hWnd() const { return hWnd_; }
    // The last finished image of the whole client area, as the screen shows it.
    const QImage& composedImage() const { return composed_; }
    const SkinMetrics& Metrics() const { return metrics_; }
    // The skin folder, ending in "/".
    QString skinFolder() const { return skinFolder_; }
    FrameRect buttonRect(int index) const { return buttons_.at(index).box; }
    int buttonState(int index) const { return buttons_.at(index).state; }
    FrameRect buttonBox() const { return buttonBox_; }
    FrameRect captionBox() const { return captionBox_; }
    FrameRect bodyBox() const { return bodyBox_; }
    // Hooks of the attached window (for messages sent by code and by tests).
    const WindowSubclass& subclasser() const { return subclass_; }

    // Shows the system menu at a screen position and returns the chosen entry (null: dismissed).
    // The default runs the menu; tests choose an entry.
    using MenuRunner = std::function<QAction*(QMenu&, const QPoint&)>;
    void setSystemMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

  signals:
    // A caption button was released over the button it was pressed on. Index 0 close, 1 maximise or
    // restore, 2 minimise, 3 help; (X, Y) is the button's bottom-left corner in client pixels.
    // Setting Cancel (false on entry) suppresses the default action. Delivered synchronously only.
    void captionButtonClicked(qint32& index, qint32& X, qint32& Y, bool& cancel);
    // The pointer moved over the hovered button with the left button up.
    void controlButtonMove(qint32& index, qint32& X, qint32& Y);

  private:
    struct Button {
        FrameRect box;
        qint32 level = 255; // 255 = nothing to redraw; 100 pressed, 200 hover change or reset
        qint32 state = SkinLayout::kStateNormal;
    };

    void attachWindow(QWidget* hWnd);
    void layoutFrame();
    void paintFrame();
    void applyRegion();
    QRgb captionColour() const;

    void onPaint();
    void onMouseDown(int button, int x, int y);
    void onMouseMove(WindowMessages::WPARAM keys, int x, int y);
    void onMouseLeave();
    void onMouseUp(int button, int x, int y);
    void onDoubleClick(int button, int x, int y);
    void onGetMinMaxInfo(WindowMessages::LPARAM lParam);
    void onTimer(WindowMessages::WPARAM id);

    void buttonPress(int x, int y);
    void framePress(int button, int x, int y);
    bool buttonHover(int x, int y);
    void buttonRelease(int x, int y);
    void frameRelease(int button, int x, int y);
    void resetButtons();
    int hitButton(int x, int y) const;
    void gripCursor(int x, int y);
    void EdgeAction(int x, int y, bool start);
    void setPointer(SkinLayout::PointerShape shape);
    void setCursorShape(Qt::CursorShape shape);
    void showSystemMenu();
    void toggleZoom();
    bool defaultAction(int index);
    void startRepaintTimer();
    void stopRepaintTimer();
    void setCapture();
    void releaseCapture();
    QPoint screenPoint(int x, int y) const;
    bool sizable() const { return sizable_; }

    QString appPath_;
    QPointer<QWidget> hWnd_;
    WindowSubclass subclass_;
    int b_ = 0; // thickness of a non-client frame; a frameless Qt window has none
    int W_ = 0;
    int H_ = 0;

    FrameDrawing::surface frame_;
    FrameDrawing::surface composed_;
    FrameDrawing::surface skin_;
    FrameDrawing::surface strip_;
    FrameDrawing::surface back_;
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
