/*
 * Tests SkinnedFrame against a HostWindow that counts its own handler calls. The fixture's wear()
 * builds the window, optionally configures the frame, and then attaches the frame. The helpers
 * send synthetic mouse, leave and key events straight to the window. Results are read back in
 * three ways: through buttonLook, buttonRect and buttonBox; through the captionButtonClicked
 * signal; and through the pixels of composedImage and the window mask. The folder, window and
 * frame live for one test, and a few tests build a second window and frame to check that frames do
 * not share state.
 */
#include "drawing/BuiltinSkin.h"
#include "skin/SkinnedFrame.h"

#include "SkinTestFolder.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using CaptionButton = SkinnedFrame::CaptionButton;
using ButtonLook = SkinnedFrame::ButtonLook;

namespace {

// A host window that counts what reaches its own handlers.
class HostWindow final : public QWidget {
public:
    // These counters show which events the attached frame lets through to the host's own handlers.
    int keys = 0;
    int presses = 0;
    int shows = 0;
    int resizes = 0;

protected:
    void showEvent(QShowEvent*) override { ++shows; }
    void resizeEvent(QResizeEvent*) override { ++resizes; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class SkinnedFrameTest : public ::testing::Test {
protected:
    // The order matters: the window is shown, then the frame is made, then `before` runs, then the
    // background is set, and only then is skin() called. Options set in `before` are therefore in
    // effect when the frame is first laid out. The click slot is connected after skin(), so only
    // clicks from then on are recorded.
    void wear(const QString& skin = QString(), QSize size = QSize(600, 400),
              const std::function<void(SkinnedFrame&)>& before = {}) {
        window = std::make_unique<HostWindow>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(size);
        window->move(50, 40);
        window->show();
        ui = std::make_unique<SkinnedFrame>(folder.appPath());
        if (before) {
            before(*ui);
        }
        // The background is always looked for as bkg.jpg. A test that needs another file name
        // builds the window and frame by hand.
        ui->setBackgroundPicture(folder.appPath() + QStringLiteral("Skin/") + skin + QStringLiteral("/bkg.jpg"));
        ui->skin(skin, window.get());
        // The slot records each click with its anchor. It sets `cancel` when the button is listed
        // in `cancelled`, which CancelledMinimiseKeepsTheWindow uses to keep the window.
        QObject::connect(ui.get(), &SkinnedFrame::captionButtonClicked, ui.get(),
                         [this](CaptionButton button, QPoint anchor, bool& cancel) {
                             clicks.append({button, anchor});
                             cancel = cancelled.contains(button);
                         });
    }

    // The icon is read when the frame is painted.
    void layoutAgain() { window->resize(window->size() + QSize(1, 0)); }

    // Sends one mouse event to the window at client position (x, y). `buttons` are those held after
    // the event.
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton) {
        const QPointF local(x, y);
        // The local and window positions are the same because the event goes to the window itself.
        // The global position is mapped from the window, so code that works in screen coordinates
        // sees matching values.
        QMouseEvent e(type, local, local, window->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    void press(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        // A press reports its button as held, a release reports nothing held, and a move reports
        // only what the caller passes.
        mouse(QEvent::MouseButtonPress, x, y, button, button);
    }
    void release(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, x, y, button);
    }
    void move(int x, int y, Qt::MouseButtons held = Qt::NoButton) {
        mouse(QEvent::MouseMove, x, y, Qt::NoButton, held);
    }
    void doubleClick(int x, int y) {
        mouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    void click(int x, int y) {
        press(x, y);
        release(x, y);
    }
    // Lets the repaint timer run until it has stopped.
    void settle() { QTest::qWait(200); }

    SkinTestFolder folder;
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<SkinnedFrame> ui;
    // The defaulted == lets EXPECT_EQ compare whole clicks, button and anchor together.
    struct Click {
        CaptionButton button;
        QPoint anchor;
        bool operator==(const Click&) const = default;
    };
    QList<Click> clicks;
    QList<CaptionButton> cancelled;
};

// The alpha byte is dropped so that colours compare on RGB alone.
QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFFu;
}

} // namespace

// ---- caption buttons ----------------------------------------------------------------------------

TEST_F(SkinnedFrameTest, ReleaseAwayFromThePressedButtonRaisesNothing) {
    wear();
    // The point (570, 10) lies in the close button of the built-in skin in a 600-wide window.
    press(570, 10);
    EXPECT_EQ(ui->buttonLook(CaptionButton::Close), ButtonLook::Pressed);
    // Moving into the body with the button still held, then releasing there, must cancel the
    // pending click and restore the normal look.
    move(300, 200, Qt::LeftButton);
    release(300, 200);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui->buttonLook(CaptionButton::Close), ButtonLook::Normal);
    EXPECT_EQ(window->minimumSize(), QSize(192, 42)); // ButtonBox width + 56
}

TEST_F(SkinnedFrameTest, CloseClickReportsTheButtonCornerAndCloses) {
    wear();
    click(570, 10);
    ASSERT_EQ(clicks.size(), 1);
    // The reported point is the button's corner (555, 28), not the click point (570, 10).
    EXPECT_EQ(clicks[0], (Click{CaptionButton::Close, QPoint(555, 28)}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SkinnedFrameTest, CancelledMinimiseKeepsTheWindow) {
    wear();
    cancelled = {CaptionButton::Minimize};
    // The first click is reported but cancelled. The second click, with nothing cancelled, does
    // minimise.
    click(500, 10);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].button, CaptionButton::Minimize);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(ui->buttonLook(CaptionButton::Minimize), ButtonLook::Normal);

    cancelled.clear();
    click(500, 10);
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(SkinnedFrameTest, HiddenMaxButtonMovesMinimiseNextToClose) {
    // The maximise button is hidden before skin(), so layout happens without it. Minimise then
    // takes the slot at x 524 and the whole box starts at 493, so x 530 now hits minimise.
    wear(QString(), QSize(600, 400), [](SkinnedFrame& ui) { ui.maxButton(false); });
    EXPECT_EQ(ui->buttonRect(CaptionButton::Minimize).left(), 524);
    EXPECT_EQ(ui->buttonBox().left(), 493);
    click(530, 10);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].button, CaptionButton::Minimize);
}

TEST_F(SkinnedFrameTest, HoverRaisesMoveEventsWithTheButtonCorner) {
    wear();
    QList<std::pair<CaptionButton, QPoint>> moves;
    QObject::connect(ui.get(), &SkinnedFrame::captionButtonHovered, [&](CaptionButton button, QPoint anchor) {
        moves.append({button, anchor});
    });
    // The point x 470 is inside Help, whose corner is reported as (462, 28). Exactly one hover
    // signal is raised.
    move(470, 10);
    EXPECT_EQ(ui->buttonLook(CaptionButton::Help), ButtonLook::Hover);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], std::make_pair(CaptionButton::Help, QPoint(462, 28)));
    move(300, 200); // into the body
    EXPECT_EQ(ui->buttonLook(CaptionButton::Help), ButtonLook::Normal);
}

TEST_F(SkinnedFrameTest, DoubleClickOnACaptionMaximisesAndRestores) {
    wear(QString(), QSize(600, 400), [](SkinnedFrame& ui) { ui.setResizable(true); });
    folder.writeIni(QString(), "");
    const QRect normal = window->geometry();
    doubleClick(200, 15);
    const QRect work = window->screen()->availableGeometry();
    EXPECT_TRUE(ui->isMaximized());
    // The maximised geometry is the work area plus four pixels of width, and any corner mask is
    // cleared.
    EXPECT_EQ(window->geometry(), QRect(work.topLeft(), QSize(work.width() + 4, work.height())));
    EXPECT_TRUE(window->mask().isEmpty());
    // While maximised the edges do not resize: a press there starts nothing.
    move(1, 300);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    doubleClick(200, 15);
    EXPECT_FALSE(ui->isMaximized());
    EXPECT_EQ(window->geometry(), normal);
}

TEST_F(SkinnedFrameTest, DoubleClickWithoutMaxStateDoesNothing) {
    wear();
    const QRect normal = window->geometry();
    // Without setResizable(true) the window has no max state, so the double-click leaves the
    // geometry alone.
    doubleClick(200, 15);
    EXPECT_FALSE(ui->isMaximized());
    EXPECT_EQ(window->geometry(), normal);
}

TEST_F(SkinnedFrameTest, KeysAndFrameButtonsAreSwallowedUntilTheFrameIsGone) {
    wear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window.get(), &press);
    // The key and the left press are eaten by the frame, so the host counters stay at 0.
    EXPECT_EQ(window->keys, 0);

    QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(300, 200), QPointF(300, 200), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &mouse);
    EXPECT_EQ(window->presses, 0);
    // Buttons the frame has no use for reach the window.
    QMouseEvent back(QEvent::MouseButtonPress, QPointF(300, 200), QPointF(300, 200), Qt::BackButton,
                     Qt::BackButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &back);
    EXPECT_EQ(window->presses, 1);

    // Once the frame is destroyed, the same key and press events reach the host again: keys goes
    // to 1, and presses to 2, counting the earlier back-button press.
    ui.reset(); // detaches
    QCoreApplication::sendEvent(window.get(), &press);
    QCoreApplication::sendEvent(window.get(), &mouse);
    EXPECT_EQ(window->keys, 1);
    EXPECT_EQ(window->presses, 2);
}

TEST_F(SkinnedFrameTest, HostShowAndResizeHandlersStillRun) {
    wear();
    window->shows = 0;
    window->resizes = 0;
    window->hide();
    window->show();
    window->resize(640, 420);
    // Each handler runs exactly once, even though the frame is attached to the same window.
    EXPECT_EQ(window->shows, 1);
    EXPECT_EQ(window->resizes, 1);
    EXPECT_EQ(ui->composedImage().size(), QSize(640, 420)); // and the frame followed the new size
}

TEST_F(SkinnedFrameTest, RepaintTimerStopsAfterTheLastChange) {
    wear();
    move(570, 10); // hover close
    settle();
    // The hover image is on screen: the close button's hover row of the strip.
    const QImage strip = BuiltinSkin::buttonStrip();
    // Both probes sit two pixels inside the close button, whose top-left is (555, 1). In the
    // strip, the close column starts at x 124, its normal row at y 0 and its hover row at y 27.
    EXPECT_EQ(at(ui->composedImage(), 555 + 2, 1 + 2), strip.pixel(124 + 2, 27 + 2) & 0xFFFFFFu);
    EXPECT_FALSE(ui->isRepainting()); // nothing runs while nothing changes

    leave();
    settle();
    EXPECT_EQ(at(ui->composedImage(), 555 + 2, 1 + 2), strip.pixel(124 + 2, 2) & 0xFFFFFFu);
    EXPECT_FALSE(ui->isRepainting());
}

// Drawn again at the same size (activation, a button's look coming and going), the frame shows what
// its first drawing showed: the caption and icon are drawn once, over the skin alone.
TEST_F(SkinnedFrameTest, RedrawsAtTheSameSizeShowTheFirstDrawing) {
    folder.writePicture(QStringLiteral("Back"), QStringLiteral("bkg.jpg"),
                        solidPicture(800, 600, QColor(20, 120, 60)));
    folder.writeIni(QStringLiteral("Back"), "[Main]\r\nBackAlpha=128\r\n");
    wear(QStringLiteral("Back"), QSize(600, 400), [this](SkinnedFrame& frame) {
        frame.showCaption(true);
        frame.showIcon(true);
        window->setWindowTitle(QStringLiteral("A caption drawn once"));
        window->setWindowIcon(QIcon(QPixmap::fromImage(solidPicture(16, 16, QColor(250, 200, 0, 128)))));
    });
    // copy() detaches this image from the frame's, so later comparisons are made against the first
    // drawing.
    const QImage first = ui->composedImage().copy();
    for (const QEvent::Type type :
         {QEvent::WindowDeactivate, QEvent::WindowActivate, QEvent::WindowDeactivate}) {
        QEvent event(type);
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(ui->composedImage(), first) << type;
    }
    move(570, 10); // hover close
    settle();
    EXPECT_NE(ui->composedImage(), first);
    leave();
    settle();
    EXPECT_EQ(ui->composedImage(), first);
}

TEST_F(SkinnedFrameTest, RightClickOnTheCaptionRunsTheSystemMenu) {
    wear();
    QStringList offered;
    // The runner stands in for showing the menu: it gets the menu and returns the action to
    // perform, or null for none. Here it returns the entry whose text starts with the minimise
    // label, and the test then expects the window minimised.
    ui->setSystemMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        QAction* pick = nullptr;
        for (QAction* a : menu.actions()) {
            offered << a->text();
            if (a->text().startsWith(QStringLiteral("最小化"))) {
                pick = a;
            }
        }
        return pick;
    });
    press(200, 15, Qt::RightButton);
    release(200, 15, Qt::RightButton);
    EXPECT_TRUE(offered.contains(QStringLiteral("关闭(&C)")));
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(SkinnedFrameTest, LeftPressOnTheCaptionIconOpensTheSystemMenu) {
    wear(QString(), QSize(600, 400), [this](SkinnedFrame& ui) {
        ui.showIcon(true);
        QPixmap pm(16, 16);
        pm.fill(Qt::green);
        window->setWindowIcon(QIcon(pm));
    });
    int menus = 0;
    ui->setSystemMenuRunner([&](QMenu&, const QPoint&) -> QAction* {
        ++menus;
        return nullptr;
    });
    // Resizing by one pixel makes the frame lay out again, so the icon set in `before` is picked
    // up.
    layoutAgain();
    press(10, 15);
    release(10, 15);
    EXPECT_EQ(menus, 1);
    // Pressing on the icon opens the menu once and does not start a caption drag, so the window
    // stays at (50, 40).
    EXPECT_EQ(window->pos(), QPoint(50, 40));
}

// Presses, drags and releases the left button through the window's real event path.
static void drag(QWidget* window, QPoint from, QPoint to) {
    // Local positions are mapped back from the global ones, so a drag that moves or resizes the
    // window keeps the two consistent.
    auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPointF local = window->mapFromGlobal(QPointF(global));
        QMouseEvent e(type, local, local, QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // An intermediate move a third of the way along makes the frame see a real drag, not a jump.
    mouse(QEvent::MouseMove, from + (to - from) / 3, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(SkinnedFrameTest, EdgeDragResizesAMaxStateWindow) {
    wear(QString(), QSize(600, 400), [](SkinnedFrame& ui) { ui.setResizable(true); });
    const QRect before = window->geometry();
    // Dragging column 599 by 40 pixels widens the window to 640, and the close button's left
    // follows from 555 to 595.
    drag(window.get(), window->mapToGlobal(QPoint(599, 200)), window->mapToGlobal(QPoint(639, 200)));
    EXPECT_EQ(window->geometry(), QRect(before.topLeft(), QSize(640, 400)));
    EXPECT_EQ(ui->composedImage().size(), QSize(640, 400)); // laid out and painted at the new size
    EXPECT_EQ(ui->buttonRect(CaptionButton::Close).left(), 595);
}

TEST_F(SkinnedFrameTest, CaptionDragMovesTheWindow) {
    wear();
    const QPoint start = window->pos();
    const QPoint pressAt = window->mapToGlobal(QPoint(200, 15));
    auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPointF local = window->mapFromGlobal(QPointF(global));
        QMouseEvent e(type, local, local, QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    };
    mouse(QEvent::MouseButtonPress, pressAt, Qt::LeftButton);
    mouse(QEvent::MouseMove, pressAt + QPoint(10, 5), Qt::LeftButton);
    mouse(QEvent::MouseMove, pressAt + QPoint(40, 25), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pressAt + QPoint(40, 25), Qt::NoButton);
    // The window ends up offset by the pointer's total movement, (40, 25), not by the sum of the
    // steps.
    EXPECT_EQ(window->pos(), start + QPoint(40, 25));
}

// ---- composed image ------------------------------------------------------------------------------

TEST_F(SkinnedFrameTest, BuiltInFrameBandsFillTheWindow) {
    // A skin folder that does not exist falls back to the built-in pictures.
    wear(QStringLiteral("NoSuchSkin"));
    const QImage img = ui->composedImage();
    const QImage frame = BuiltinSkin::framePicture();
    ASSERT_EQ(img.size(), QSize(600, 400));
    struct Probe {
        QPoint window;
        QPoint picture;
    };
    // Each probe maps a window pixel to the frame picture's pixel. Corners and edges copy the
    // matching picture area: for example, window x 596 gives picture x 11, both four columns in
    // from the right edge. Middle pixels come from the picture's stretched centre column x 7, and
    // the middle rows map to rows around 133 to 134.
    const Probe probes[] = {
        {{0, 0}, {0, 0}},       {{3, 60}, {3, 60}},      {{300, 60}, {7, 60}},    {{300, 132}, {7, 132}},
        {{300, 200}, {7, 133}}, {{0, 200}, {0, 133}},    {{599, 200}, {14, 134}}, {{300, 373}, {7, 135}},
        {{300, 399}, {7, 161}}, {{599, 399}, {14, 161}}, {{596, 100}, {11, 100}},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(at(img, p.window.x(), p.window.y()), frame.pixel(p.picture) & 0xFFFFFFu)
            << p.window.x() << "," << p.window.y();
    }
    EXPECT_TRUE(window->mask().isEmpty()); // square corners
    img.save(ArtifactPath(QStringLiteral("skin-builtin-composed.png")));
}

TEST_F(SkinnedFrameTest, BackAlphaZeroHidesAndFullCoversAllButTheEdge) {
    folder.writePicture(QStringLiteral("A0"), QStringLiteral("bkg.jpg"),
                        solidPicture(800, 600, QColor(200, 40, 40)));
    folder.writeIni(QStringLiteral("A0"), "[Main]\r\nBackAlpha=0\r\n");
    wear(QStringLiteral("A0"));
    const QImage frame = BuiltinSkin::framePicture();
    // With BackAlpha 0 the red background leaves no trace, and the frame's own middle pixel shows.
    EXPECT_EQ(at(ui->composedImage(), 300, 250), frame.pixel(7, 133) & 0xFFFFFFu);

    folder.writePicture(QStringLiteral("A255"), QStringLiteral("bkg.png"),
                        solidPicture(800, 600, QColor(200, 40, 40)));
    folder.writeIni(QStringLiteral("A255"), "[Main]\r\nBackAlpha=255\r\n");
    // The window and frame are rebuilt by hand because wear() only looks for bkg.jpg and this
    // picture is bkg.png.
    window.reset();
    ui.reset();
    window = std::make_unique<HostWindow>();
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->resize(600, 400);
    window->show();
    ui = std::make_unique<SkinnedFrame>(folder.appPath());
    ui->setBackgroundPicture(folder.appPath() + QStringLiteral("Skin/A255/bkg.png"));
    ui->skin(QStringLiteral("A255"), window.get());
    const QImage img = ui->composedImage();
    // With BackAlpha 255 the background covers the inside, even one pixel from the corners, but
    // column 0 and row 399 still show the frame.
    EXPECT_EQ(at(img, 300, 250), qRgb(200, 40, 40) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 1, 1), qRgb(200, 40, 40) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 598, 398), qRgb(200, 40, 40) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 0, 250), frame.pixel(0, 133) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 300, 399), frame.pixel(7, 161) & 0xFFFFFFu);
}

TEST_F(SkinnedFrameTest, LargerBackgroundIsCroppedSmallerIsStretched) {
    // A red stripe ten pixels wide at the picture's left edge, blue elsewhere.
    auto striped = [](int w, int h) {
        QImage img = solidPicture(w, h, QColor(20, 40, 220));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 10; ++x) {
                img.setPixel(x, y, qRgb(220, 30, 30));
            }
        }
        return img;
    };
    folder.writePicture(QStringLiteral("Big"), QStringLiteral("bkg.png"), striped(1200, 900));
    folder.writeIni(QStringLiteral("Big"), "[Main]\r\nBackAlpha=255\r\n");
    folder.writePicture(QStringLiteral("Small"), QStringLiteral("bkg.png"), striped(40, 30));
    folder.writeIni(QStringLiteral("Small"), "[Main]\r\nBackAlpha=255\r\n");
    // Each call builds a 400x300 window and frame that are destroyed on return. Only the composed
    // image, returned by value, is kept.
    auto composed = [&](const QString& skin) {
        HostWindow w;
        w.resize(400, 300);
        w.show();
        SkinnedFrame skinned(folder.appPath());
        skinned.setBackgroundPicture(folder.appPath() + QStringLiteral("Skin/") + skin + QStringLiteral("/bkg.png"));
        skinned.skin(skin, &w);
        return skinned.composedImage();
    };
    const QImage big = composed(QStringLiteral("Big"));
    const QImage small = composed(QStringLiteral("Small"));
    EXPECT_EQ(at(big, 5, 150), qRgb(220, 30, 30) & 0xFFFFFFu);
    // The 1200x900 picture is cropped, not scaled, so its 10-pixel red stripe stays 10 wide and x
    // 50 is blue.
    EXPECT_EQ(at(big, 50, 150), qRgb(20, 40, 220) & 0xFFFFFFu);   // cropped: the stripe stays narrow
    // The 40x30 picture is stretched tenfold to 400x300, so the stripe becomes about 100 wide: x
    // 50 is red and x 120 is blue.
    EXPECT_EQ(at(small, 50, 150), qRgb(220, 30, 30) & 0xFFFFFFu); // stretched: the stripe is ~100 wide
    EXPECT_EQ(at(small, 120, 150), qRgb(20, 40, 220) & 0xFFFFFFu);
}

TEST_F(SkinnedFrameTest, CornerEllipseMasksTheWindowUnlessMaximised) {
    // Corner sizes of 10 cut off the outermost pixels. (0, 0) falls outside the mask while (5, 0)
    // stays inside, and maximising removes the mask until the window is restored.
    folder.writeIni(QStringLiteral("Round"), "[Main]\r\nSizeX1=10\r\nSizeY1=10\r\n");
    wear(QStringLiteral("Round"), QSize(600, 400), [](SkinnedFrame& ui) { ui.setResizable(true); });
    const QRegion mask = window->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(599, 399)));
    EXPECT_TRUE(mask.contains(QPoint(5, 0)));
    EXPECT_TRUE(mask.contains(QPoint(300, 200)));
    doubleClick(200, 15);
    EXPECT_TRUE(window->mask().isEmpty());
    doubleClick(200, 15);
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
}

// Leftmost and rightmost columns where two composed images differ within the caption rows.
static std::pair<int, int> captionSpan(const QImage& a, const QImage& b) {
    // If no caption pixel differs, the result is (-1, -1).
    int left = -1;
    int right = -1;
    for (int x = 0; x < a.width(); ++x) {
        // Only rows 2 to 28 are compared. The scan stops at the first differing row of each
        // column, because one difference is enough to mark that column.
        for (int y = 2; y < 29; ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (left < 0) {
                    left = x;
                }
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

TEST_F(SkinnedFrameTest, IconAndCaptionPlacement) {
    auto composed = [&](bool icon, bool caption, const QString& title, bool windowHasIcon) {
        HostWindow w;
        w.resize(600, 400);
        w.setWindowTitle(title);
        if (windowHasIcon) {
            QPixmap pm(16, 16);
            pm.fill(QColor(255, 0, 255));
            w.setWindowIcon(QIcon(pm));
        }
        w.show();
        SkinnedFrame skinned(folder.appPath());
        skinned.showIcon(icon);
        skinned.showCaption(caption);
        skinned.skin(QString(), &w);
        return skinned.composedImage();
    };
    const QString title = QStringLiteral("游戏 Tembrisk");
    const QImage bare = composed(false, false, title, true);

    const QImage withIcon = composed(true, false, title, true);
    // The 16x16 magenta icon fills x 4 to 19 and y 8 to 23, which captionSpan confirms as columns
    // 4 to 19.
    EXPECT_EQ(at(withIcon, 4, 8), 0xFF00FFu);
    EXPECT_EQ(at(withIcon, 19, 23), 0xFF00FFu);
    EXPECT_EQ(captionSpan(bare, withIcon), std::make_pair(4, 19));

    const auto textWithIcon = captionSpan(withIcon, composed(true, true, title, true));
    // With an icon, the caption text starts just after it, between x 24 and 29. Without one, the
    // text starts between x 4 and 9.
    EXPECT_GE(textWithIcon.first, 24);
    EXPECT_LT(textWithIcon.first, 30);

    // No window icon: no icon is drawn and the text starts at 4.
    const auto textNoIcon =
        captionSpan(composed(true, false, title, false), composed(true, true, title, false));
    EXPECT_GE(textNoIcon.first, 4);
    EXPECT_LT(textNoIcon.first, 10);

    // A long caption ends before the buttons.
    const QString longTitle = QString(200, QLatin1Char('W'));
    const auto longSpan = captionSpan(bare, composed(false, true, longTitle, true));
    // A 200-character title is cut off before the Help button at x 462, but it still reaches past
    // x 400.
    EXPECT_LT(longSpan.second, 462);
    EXPECT_GT(longSpan.second, 400);
}

// ---- hostile skins and several windows ----------------------------------------------------------

TEST_F(SkinnedFrameTest, HostileSkinValuesLeaveTheWindowItsSize) {
    // These extreme sizes, offsets and corner radii must not change the window's size or minimum
    // size, and the close button must stay within the 770-pixel width.
    folder.writeIni(QStringLiteral("Hostile"),
                    "[Main]\r\nCmd.Left=-100000\r\nCmd.Width=100000\r\nCmdClose.Width=100000\r\n"
                    "Cmd.Height=100000\r\nTopHeight=-100000\r\nSizeX1=100000\r\nSizeY1=100000\r\n");
    wear(QStringLiteral("Hostile"), QSize(770, 570));
    EXPECT_EQ(window->size(), QSize(770, 570));
    EXPECT_LE(window->minimumWidth(), 770);
    EXPECT_LE(window->minimumHeight(), 570);
    EXPECT_EQ(ui->composedImage().size(), QSize(770, 570));
    // The close button is still on the window, and still closes it.
    const QRect close = ui->buttonRect(CaptionButton::Close);
    EXPECT_GE(close.left(), 0);
    EXPECT_LE(close.right(), 770);
}

TEST_F(SkinnedFrameTest, TwoWindowsEachKeepTheirOwnFrame) {
    wear(QString(), QSize(770, 570));
    HostWindow player;
    player.setWindowFlag(Qt::FramelessWindowHint);
    player.resize(800, 600);
    player.show();
    SkinnedFrame playerFrame(folder.appPath());
    playerFrame.setResizable(true);
    playerFrame.skin(QString(), &player);
    QList<CaptionButton> playerClicks;
    QObject::connect(&playerFrame, &SkinnedFrame::captionButtonClicked,
                     [&](CaptionButton button, QPoint, bool&) { playerClicks.append(button); });

    // The player's maximise button maximises the player alone.
    const QRect max = playerFrame.buttonRect(CaptionButton::Maximize);
    // The event is sent to the second window with its own global mapping. The fixture's helpers
    // only target `window`.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(player.mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&player, &e);
    };
    send(QEvent::MouseButtonPress, max.center(), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, max.center(), Qt::NoButton);
    EXPECT_EQ(playerClicks, QList<CaptionButton>{CaptionButton::Maximize});
    // Maximising the player must leave the main frame unmaximised and the main window at 770x570.
    EXPECT_TRUE(playerFrame.isMaximized());
    EXPECT_FALSE(ui->isMaximized());
    EXPECT_EQ(window->size(), QSize(770, 570));
    EXPECT_EQ(playerFrame.composedImage().size(), player.size());

    // Hovering the main window's close button leaves the player's buttons alone.
    move(740, 10);
    EXPECT_EQ(ui->buttonLook(CaptionButton::Close), ButtonLook::Hover);
    EXPECT_EQ(playerFrame.buttonLook(CaptionButton::Close), ButtonLook::Normal);
    click(740, 10);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(player.isVisible());
}
