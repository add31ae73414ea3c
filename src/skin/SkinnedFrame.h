#pragma once

#include "drawing/FrameLayout.h"
#include "drawing/SkinMetrics.h"

#include "settings/IniFile.h"

#include <QCursor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QMouseEvent;

// The skinned frame of a borderless top-level window. skin() loads a skin folder
// (appPath + "Skin/" + name + "/": "main.bmp", "SysButton.bmp", "Skin.ini"; the built-in pictures
// stand in for missing ones), attaches to the window once and from then on paints its whole client
// area (frame, background picture, caption buttons, icon, caption), moves, resizes, maximises and
// minimises it, and raises captionButtonClicked for its caption buttons.
//
// Usage, in this order: create; set showIcon, showCaption, setResizable; setBackgroundPicture;
// skin(name, window); then maxButton and the other button switches (they take effect at the next
// layout). One instance serves one window for its life; destroying the instance
// detaches it, and the window behaves as it did before. Any number of windows may each have one.
//
// The frame is an event filter on the window: it takes the window's paint, mouse and key events and
// watches its size, activation and visibility. Painting is double-buffered: the frame image holds
// everything with the buttons at rest, the composed image adds the buttons' current looks, and a
// paint event only copies the composed image.
class SkinnedFrame final : public QObject {
    Q_OBJECT

public:
    using CaptionButton = FrameLayout::CaptionButton;
    using ButtonLook = FrameLayout::ButtonLook;

    explicit SkinnedFrame(const QString& appPath, QObject* parent = nullptr);
    ~SkinnedFrame() override;
    SkinnedFrame(const SkinnedFrame&) = delete;
    SkinnedFrame& operator=(const SkinnedFrame&) = delete;

    void skin(const QString& skinName, QWidget* window);

    // The background picture's full path (loaded by the next skin()); setting it repaints.
    void setBackgroundPicture(const QString& path);
    QString backgroundPicture() const { return backPath_; }
    void showIcon(bool show) { showIcon_ = show; }
    void showCaption(bool show) { showCaption_ = show; }

    bool helpButton() const { return visible(CaptionButton::Help); }
    void helpButton(bool shown) { setVisible(CaptionButton::Help, shown); }
    bool maxButton() const { return visible(CaptionButton::Maximize); }
    void maxButton(bool shown) { setVisible(CaptionButton::Maximize, shown); }
    bool minButton() const { return visible(CaptionButton::Minimize); }
    void minButton(bool shown) { setVisible(CaptionButton::Minimize, shown); }
    // The window may be maximised and restored (maximise button, caption double click) and resized
    // from its left, right and bottom edges and its corners.
    bool resizable() const { return resizable_; }
    void setResizable(bool allowed) { resizable_ = allowed; }

    // The attached window (null until skin()).
    QWidget* window() const { return window_; }
    // Maximised by the frame (to the work area plus four pixels) or by the window system.
    bool isMaximized() const;
    // The last finished image of the whole client area, as the screen shows it: at the window's
    // device pixel ratio (its devicePixelRatio() says which).
    const QImage& composedImage() const { return composed_; }
    const SkinMetrics& metrics() const { return metrics_; }
    // The skin folder, ending in "/".
    QString skinFolder() const { return skinFolder_; }
    QRect buttonRect(CaptionButton button) const { return buttons_.at(FrameLayout::indexOf(button)).box; }
    ButtonLook buttonLook(CaptionButton button) const {
        return buttons_.at(FrameLayout::indexOf(button)).look;
    }
    bool isButtonShown(CaptionButton button) const { return visible(button); }
    // Clicks a caption button as a release on it does (for screen readers): captionButtonClicked,
    // then the button's command unless cancelled.
    void clickButton(CaptionButton button);
    QRect buttonBox() const { return buttonBox_; }
    QRect captionBox() const { return captionBox_; }
    QRect bodyBox() const { return bodyBox_; }
    // Whether button looks are still waiting to be drawn; false whenever nothing changes.
    bool isRepainting() const { return repaintTimer_.isActive(); }

    // Shows the system menu at a screen position and returns the chosen entry (null: dismissed).
    // The default runs the menu; tests choose an entry.
    using MenuRunner = std::function<QAction*(QMenu&, const QPoint&)>;
    void setSystemMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
    // The window's own entries, shown above the window commands of the system menu (not owned;
    // one that is deleted drops out). Choosing one triggers it.
    void setSystemMenuEntries(const QList<QAction*>& entries);

signals:
    // A caption button was released over the button it was pressed on. `anchor` is the button's
    // bottom-left corner in client pixels. Setting `cancel` (false on entry) keeps the frame from
    // closing, maximising or minimising; connect directly, as the answer is read on return.
    void captionButtonClicked(FrameLayout::CaptionButton button, QPoint anchor, bool& cancel);
    // The pointer moved over a caption button with the left button up.
    void captionButtonHovered(FrameLayout::CaptionButton button, QPoint anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Button {
        QRect box;
        bool dirty = false; // its look changed and is not drawn yet
        ButtonLook look = ButtonLook::Normal;
    };
    // Where a press or the pointer is: the outer frame and caption, the client body, the buttons.
    enum class Zone { None, Frame, Body, Buttons };

    bool visible(CaptionButton button) const { return visible_[FrameLayout::indexOf(button)]; }
    void setVisible(CaptionButton button, bool shown) { visible_[FrameLayout::indexOf(button)] = shown; }
    Button& button(CaptionButton which) { return buttons_[FrameLayout::indexOf(which)]; }

    // SkinnedFrame.cpp: loading, layout and painting.
    void attachWindow(QWidget* window);
    void detachWindow();
    void layoutFrame();
    void paintFrame();
    void drawButtonLooks();
    void applyRegion();
    void paintWindow();
    bool onMouseButton(const QMouseEvent& event);
    QColor captionColour() const;
    void startRepaintTimer();

    // SkinnedFrameInput.cpp: pointer, caption buttons, window commands.
    void onMousePress(const QMouseEvent& event);
    void onMouseMove(const QMouseEvent& event);
    void onMouseRelease(const QMouseEvent& event);
    void onDoubleClick(const QMouseEvent& event);
    void onLeave();
    void pressButton(QPoint at);
    void pressFrame(Qt::MouseButton mouseButton, QPoint at);
    void hoverButton(QPoint at);
    void releaseButton(QPoint at);
    void releaseFrame(Qt::MouseButton mouseButton, QPoint at);
    void resetButtons();
    int buttonAt(QPoint at) const;
    void showGripCursor(QPoint at);
    void edgeAction(QPoint at, bool start);
    void setEdgeCursor(const FrameLayout::EdgeAction& action);
    void setCursorShape(Qt::CursorShape shape);
    void showSystemMenu();
    void runDefaultAction(CaptionButton which);
    void beginDrag(Qt::Edges edges, QPoint from, bool held);
    void maximize();
    void restore();
    void toggleMaximized();
    void grabPointer();
    void releasePointer();

    QString appPath_;
    QPointer<QWidget> window_;
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1.0; // device pixels per window pixel of frame_ and composed_

    // What the last layout was made for.
    struct Layout {
        QSize size;
        double scale = 1.0;
        FrameLayout::ButtonVisibility buttons{};
        bool maximized = false;
        bool operator==(const Layout&) const = default;
    };
    std::optional<Layout> laidOut_;
    QImage frame_;
    QImage composed_;
    // The size and scale the skin was last drawn for; none when the skin or background changed.
    struct Drawing {
        QSize size;
        double scale = 1.0;
        bool operator==(const Drawing&) const = default;
    };
    std::optional<Drawing> drawnFor_;
    QImage skinDrawing_; // the frame's pieces and background alone, once the frame is drawn again
    QImage skinPicture_;
    QImage buttonStrip_;
    QImage background_;
    SkinMetrics metrics_;
    bool hasBackground_ = false;
    QString backPath_;
    bool showIcon_ = false;
    bool showCaption_ = false;
    bool iconShown_ = false;
    QString skinName_;
    QString skinFolder_;
    QRect bodyBox_;
    QRect captionBox_;
    QRect buttonBox_;
    std::unique_ptr<IniFile> ini_;

    std::array<Button, FrameLayout::kButtonCount> buttons_{};
    FrameLayout::ButtonVisibility visible_{true, true, true, true};
    int hoverIndex_ = -1;
    int pressedIndex_ = -1;
    Zone pressZone_ = Zone::None;
    Zone hoverZone_ = Zone::None;
    bool sizable_ = false;      // the window had a resizable system frame before it was skinned
    bool hadMaxButton_ = false; // ... and a maximise button
    bool resizable_ = false;
    bool maximizedSeen_ = false; // maximised at the last pointer move
    bool maximized_ = false;     // maximised by the frame
    QRect restoreGeometry_;
    std::array<FrameLayout::Grip, 8> grips_{};
    QTimer repaintTimer_;
    int layoutGeneration_ = 0;
    bool hostCursorSet_ = false;
    QCursor hostCursor_;
    MenuRunner menuRunner_;
    QList<QPointer<QAction>> menuEntries_;
};
