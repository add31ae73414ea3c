#include "skin/BuiltinSkin.h"
#include "skin/FrameGeometry.h"
#include "skin/SkinnedFrame.h"
#include "skin/WindowProc.h"

#include "SkinTestFolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace WindowMessages;

namespace {

// A host window that counts what reaches its own handlers.
class HostWindow final : public QWidget {
  public:
    int keys = 0;
    int presses = 0;
    int timerEvents = 0;
    int shows = 0;
    int resizes = 0;

  protected:
    void showEvent(QShowEvent*) override { ++shows; }
    void resizeEvent(QResizeEvent*) override { ++resizes; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Timer) {
            ++timerEvents;
        }
        return QWidget::event(e);
    }
};

class SkinFixture : public ::testing::Test {
  protected:
    void Wear(const QString& skin = QString(), QSize size = QSize(600, 400),
              const std::function<void(SkinnedFrame&)>& before = {}) {
        window = std::make_unique<HostWindow>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(size);
        window->move(50, 40);
        window->show();
        ui = std::make_unique<SkinnedFrame>(folder.AppPath());
        if (before) {
            before(*ui);
        }
        ui->setBackState(folder.AppPath() + QStringLiteral("Skin/") + skin + QStringLiteral("/bkg.jpg"));
        ui->skin(skin, window.get());
        QObject::connect(ui.get(), &SkinnedFrame::captionButtonClicked, ui.get(),
                         [this](qint32& index, qint32& x, qint32& y, bool& cancel) {
                             clicks.append({index, x, y});
                             cancel = cancelIndexes.contains(index);
                         });
    }

    // The icon is read when the frame is painted.
    void LayoutAgain() { window->resize(window->size() + QSize(1, 0)); }

    LPARAM Send(qint32 msg, int x, int y, WPARAM keys = 0) {
        return WindowProc::sendMessage(window.get(), msg, keys, makeLParam(x, y));
    }
    void clicked(int x, int y) {
        Send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Send(WM_LBUTTONUP, x, y);
    }
    // Lets the repaint timer run until it has stopped.
    void Settle() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    SkinTestFolder folder;
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<SkinnedFrame> ui;
    QList<std::array<qint32, 3>> clicks;
    QList<qint32> cancelIndexes;
};

QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFFu;
}

} // namespace

// ---- caption buttons through messages ----------------------------------------------------------

TEST_F(SkinFixture, ReleaseAwayFromThePressedButtonRaisesNothing) {
    Wear();
    Send(WM_LBUTTONDOWN, 570, 10, MK_LBUTTON);
    EXPECT_EQ(ui->buttonState(0), SkinLayout::kStatePressed);
    Send(WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
    Send(WM_LBUTTONUP, 300, 200);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui->buttonState(0), SkinLayout::kStateNormal);
    EXPECT_EQ(window->minimumSize(), QSize(192, 42)); // ButtonBox width + 56
}

TEST_F(SkinFixture, CloseClickReportsTheButtonCornerAndCloses) {
    Wear();
    clicked(570, 10);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (std::array<qint32, 3>{0, 555, 28}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SkinFixture, CancelledMinimiseKeepsTheWindow) {
    Wear();
    cancelIndexes = {2};
    clicked(500, 10);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0], 2);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(ui->buttonState(2), SkinLayout::kStateNormal);

    cancelIndexes.clear();
    clicked(500, 10);
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(SkinFixture, HiddenMaxButtonMovesMinimiseNextToClose) {
    Wear(QString(), QSize(600, 400), [](SkinnedFrame& ui) { ui.maxButton(false); });
    EXPECT_EQ(ui->buttonRect(2).Left, 524);
    EXPECT_EQ(ui->buttonBox().Left, 493);
    clicked(530, 10);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0], 2);
}

TEST_F(SkinFixture, HoverRaisesMoveEventsWithTheButtonCorner) {
    Wear();
    QList<std::array<qint32, 3>> moves;
    QObject::connect(ui.get(), &SkinnedFrame::controlButtonMove, [&](qint32& index, qint32& x, qint32& y) {
        moves.append({index, x, y});
    });
    Send(WM_MOUSEMOVE, 470, 10);
    EXPECT_EQ(ui->buttonState(3), SkinLayout::kStateHover);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], (std::array<qint32, 3>{3, 462, 28}));
    Send(WM_MOUSEMOVE, 300, 200); // into the body
    EXPECT_EQ(ui->buttonState(3), SkinLayout::kStateNormal);
}

TEST_F(SkinFixture, DoubleClickOnACaptionMaximisesAndRestores) {
    Wear(QString(), QSize(600, 400), [](SkinnedFrame& ui) { ui.maxState(true); });
    folder.WriteIni(QString(), "");
    const QRect normal = window->geometry();
    Send(WM_LBUTTONDBLCLK, 200, 15, MK_LBUTTON);
    const QRect work = WindowProc::workArea(window.get());
    EXPECT_TRUE(WindowProc::isZoomed(window.get()));
    EXPECT_EQ(window->geometry(), QRect(work.topLeft(), QSize(work.width() + 4, work.height())));
    EXPECT_TRUE(window->mask().isEmpty());
    // While maximised the edges do not resize: a press there starts nothing.
    Send(WM_MOUSEMOVE, 1, 300);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    Send(WM_LBUTTONDBLCLK, 200, 15, MK_LBUTTON);
    EXPECT_FALSE(WindowProc::isZoomed(window.get()));
    EXPECT_EQ(window->geometry(), normal);
}

TEST_F(SkinFixture, DoubleClickWithoutMaxStateDoesNothing) {
    Wear();
    const QRect normal = window->geometry();
    Send(WM_LBUTTONDBLCLK, 200, 15, MK_LBUTTON);
    EXPECT_FALSE(WindowProc::isZoomed(window.get()));
    EXPECT_EQ(window->geometry(), normal);
}

TEST_F(SkinFixture, KeysAreSwallowedUntilTheHookIsGone) {
    Wear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window.get(), &press);
    Send(WM_KEYDOWN, 0, 0, Qt::Key_B);
    EXPECT_EQ(window->keys, 0);

    QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(300, 200), QPointF(300, 200), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &mouse);
    EXPECT_EQ(window->presses, 0);

    ui.reset(); // unhooks
    QCoreApplication::sendEvent(window.get(), &press);
    QCoreApplication::sendEvent(window.get(), &mouse);
    EXPECT_EQ(window->keys, 1);
    EXPECT_EQ(window->presses, 1);
}

TEST_F(SkinFixture, HostShowAndResizeHandlersStillRun) {
    Wear();
    window->shows = 0;
    window->resizes = 0;
    window->hide();
    window->show();
    window->resize(640, 420);
    EXPECT_EQ(window->shows, 1);
    EXPECT_EQ(window->resizes, 1);
    EXPECT_EQ(ui->composedImage().size(), QSize(640, 420)); // and the frame followed the new size
}

TEST_F(SkinFixture, RepaintTimerStopsAfterTheLastChange) {
    Wear();
    Send(WM_MOUSEMOVE, 570, 10); // hover close
    Settle();
    // The hover image is on screen: the close button's hover row of the strip.
    const QImage strip = BuiltinSkin::buttonStrip();
    EXPECT_EQ(at(ui->composedImage(), 555 + 2, 1 + 2), strip.pixel(124 + 2, 27 + 2) & 0xFFFFFFu);
    window->timerEvents = 0;
    Settle();
    EXPECT_EQ(window->timerEvents, 0);

    Send(WM_MOUSELEAVE, 0, 0);
    Settle();
    EXPECT_EQ(at(ui->composedImage(), 555 + 2, 1 + 2), strip.pixel(124 + 2, 2) & 0xFFFFFFu);
    window->timerEvents = 0;
    Settle();
    EXPECT_EQ(window->timerEvents, 0);
}

TEST_F(SkinFixture, RightClickOnTheCaptionRunsTheSystemMenu) {
    Wear();
    QStringList offered;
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
    Send(WM_RBUTTONDOWN, 200, 15, MK_RBUTTON);
    Send(WM_RBUTTONUP, 200, 15);
    EXPECT_TRUE(offered.contains(QStringLiteral("关闭(&C)")));
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(SkinFixture, LeftPressOnTheCaptionIconOpensTheSystemMenu) {
    Wear(QString(), QSize(600, 400), [this](SkinnedFrame& ui) {
        ui.frmIcon(true);
        QPixmap pm(16, 16);
        pm.fill(Qt::green);
        window->setWindowIcon(QIcon(pm));
    });
    int menus = 0;
    ui->setSystemMenuRunner([&](QMenu&, const QPoint&) -> QAction* {
        ++menus;
        return nullptr;
    });
    LayoutAgain();
    Send(WM_LBUTTONDOWN, 10, 15, MK_LBUTTON);
    Send(WM_LBUTTONUP, 10, 15);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(window->pos(), QPoint(50, 40));
}

// Presses, drags and releases the left button through the window's real event path.
static void Drag(QWidget* window, QPoint from, QPoint to) {
    auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPointF local = window->mapFromGlobal(QPointF(global));
        QMouseEvent e(type, local, local, QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + (to - from) / 3, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(SkinFixture, EdgeDragResizesAMaxStateWindow) {
    Wear(QString(), QSize(600, 400), [](SkinnedFrame& ui) { ui.maxState(true); });
    const QRect before = window->geometry();
    Drag(window.get(), window->mapToGlobal(QPoint(599, 200)), window->mapToGlobal(QPoint(639, 200)));
    EXPECT_EQ(window->geometry(), QRect(before.topLeft(), QSize(640, 400)));
    EXPECT_EQ(ui->composedImage().size(), QSize(640, 400)); // laid out and painted at the new size
    EXPECT_EQ(ui->buttonRect(0).Left, 595);
}

TEST_F(SkinFixture, CaptionDragMovesTheWindow) {
    Wear();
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
    EXPECT_EQ(window->pos(), start + QPoint(40, 25));
}

// ---- composed image ------------------------------------------------------------------------------

TEST_F(SkinFixture, BuiltInFrameBandsFillTheWindow) {
    Wear(QStringLiteral("NoSuchSkin"));
    const QImage img = ui->composedImage();
    const QImage frame = BuiltinSkin::FramePicture();
    ASSERT_EQ(img.size(), QSize(600, 400));
    struct Probe {
        QPoint window;
        QPoint picture;
    };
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

TEST_F(SkinFixture, BackAlphaZeroHidesAndFullCoversAllButTheEdge) {
    folder.WritePicture(QStringLiteral("A0"), QStringLiteral("bkg.jpg"),
                        SolidPicture(800, 600, QColor(200, 40, 40)));
    folder.WriteIni(QStringLiteral("A0"), "[Main]\r\nBackAlpha=0\r\n");
    Wear(QStringLiteral("A0"));
    const QImage frame = BuiltinSkin::FramePicture();
    EXPECT_EQ(at(ui->composedImage(), 300, 250), frame.pixel(7, 133) & 0xFFFFFFu);

    folder.WritePicture(QStringLiteral("A255"), QStringLiteral("bkg.png"),
                        SolidPicture(800, 600, QColor(200, 40, 40)));
    folder.WriteIni(QStringLiteral("A255"), "[Main]\r\nBackAlpha=255\r\n");
    window.reset();
    ui.reset();
    window = std::make_unique<HostWindow>();
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->resize(600, 400);
    window->show();
    ui = std::make_unique<SkinnedFrame>(folder.AppPath());
    ui->setBackState(folder.AppPath() + QStringLiteral("Skin/A255/bkg.png"));
    ui->skin(QStringLiteral("A255"), window.get());
    const QImage img = ui->composedImage();
    EXPECT_EQ(at(img, 300, 250), qRgb(200, 40, 40) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 1, 1), qRgb(200, 40, 40) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 598, 398), qRgb(200, 40, 40) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 0, 250), frame.pixel(0, 133) & 0xFFFFFFu);
    EXPECT_EQ(at(img, 300, 399), frame.pixel(7, 161) & 0xFFFFFFu);
}

TEST_F(SkinFixture, LargerBackgroundIsCroppedSmallerIsStretched) {
    // A red stripe ten pixels wide at the picture's left edge, blue elsewhere.
    auto striped = [](int w, int h) {
        QImage img = SolidPicture(w, h, QColor(20, 40, 220));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 10; ++x) {
                img.setPixel(x, y, qRgb(220, 30, 30));
            }
        }
        return img;
    };
    folder.WritePicture(QStringLiteral("Big"), QStringLiteral("bkg.png"), striped(1200, 900));
    folder.WriteIni(QStringLiteral("Big"), "[Main]\r\nBackAlpha=255\r\n");
    folder.WritePicture(QStringLiteral("Small"), QStringLiteral("bkg.png"), striped(40, 30));
    folder.WriteIni(QStringLiteral("Small"), "[Main]\r\nBackAlpha=255\r\n");
    auto composed = [&](const QString& skin) {
        HostWindow w;
        w.resize(400, 300);
        w.show();
        SkinnedFrame skinned(folder.AppPath());
        skinned.setBackState(folder.AppPath() + QStringLiteral("Skin/") + skin + QStringLiteral("/bkg.png"));
        skinned.skin(skin, &w);
        return skinned.composedImage();
    };
    const QImage big = composed(QStringLiteral("Big"));
    const QImage small = composed(QStringLiteral("Small"));
    EXPECT_EQ(at(big, 5, 150), qRgb(220, 30, 30) & 0xFFFFFFu);
    EXPECT_EQ(at(big, 50, 150), qRgb(20, 40, 220) & 0xFFFFFFu);   // cropped: the stripe stays narrow
    EXPECT_EQ(at(small, 50, 150), qRgb(220, 30, 30) & 0xFFFFFFu); // stretched: the stripe is ~100 wide
    EXPECT_EQ(at(small, 120, 150), qRgb(20, 40, 220) & 0xFFFFFFu);
}

TEST_F(SkinFixture, CornerEllipseMasksTheWindowUnlessMaximised) {
    folder.WriteIni(QStringLiteral("Round"), "[Main]\r\nSizeX1=10\r\nSizeY1=10\r\n");
    Wear(QStringLiteral("Round"), QSize(600, 400), [](SkinnedFrame& ui) { ui.maxState(true); });
    const QRegion mask = window->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(599, 399)));
    EXPECT_TRUE(mask.contains(QPoint(5, 0)));
    EXPECT_TRUE(mask.contains(QPoint(300, 200)));
    Send(WM_LBUTTONDBLCLK, 200, 15, MK_LBUTTON);
    EXPECT_TRUE(window->mask().isEmpty());
    Send(WM_LBUTTONDBLCLK, 200, 15, MK_LBUTTON);
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
}

// Leftmost and rightmost columns where two composed images differ within the caption rows.
static std::pair<int, int> CaptionSpan(const QImage& a, const QImage& b) {
    int left = -1;
    int right = -1;
    for (int x = 0; x < a.width(); ++x) {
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

TEST_F(SkinFixture, IconAndCaptionPlacement) {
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
        SkinnedFrame skinned(folder.AppPath());
        skinned.frmIcon(icon);
        skinned.frmCaption(caption);
        skinned.skin(QString(), &w);
        return skinned.composedImage();
    };
    const QString title = QStringLiteral("游戏 Tembrisk");
    const QImage bare = composed(false, false, title, true);

    const QImage withIcon = composed(true, false, title, true);
    EXPECT_EQ(at(withIcon, 4, 8), 0xFF00FFu);
    EXPECT_EQ(at(withIcon, 19, 23), 0xFF00FFu);
    EXPECT_EQ(CaptionSpan(bare, withIcon), std::make_pair(4, 19));

    const auto textWithIcon = CaptionSpan(withIcon, composed(true, true, title, true));
    EXPECT_GE(textWithIcon.first, 24);
    EXPECT_LT(textWithIcon.first, 30);

    // No window icon: no icon is drawn and the text starts at 4.
    const auto textNoIcon =
        CaptionSpan(composed(true, false, title, false), composed(true, true, title, false));
    EXPECT_GE(textNoIcon.first, 4);
    EXPECT_LT(textNoIcon.first, 10);

    // A long caption ends before the buttons.
    const QString longTitle = QString(200, QLatin1Char('W'));
    const auto longSpan = CaptionSpan(bare, composed(false, true, longTitle, true));
    EXPECT_LT(longSpan.second, 462);
    EXPECT_GT(longSpan.second, 400);
}
