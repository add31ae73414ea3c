/*
 * Builds two frameless demo windows, wraps one in the built-in skin and one in the generated Slate
 * skin, then drives the real X pointer through xdotool. The test saves screen grabs as artifacts
 * and checks four things: the Slate close button's hover look, a caption drag, and a caption
 * double-click that maximises the window and then restores it. The test runs only on the xcb
 * platform. Each pointer step is followed by a short wait so that the window system and the event
 * loop can catch up before the next check.
 */
#include "skin/SkinnedFrame.h"

#include "SkinTestFolder.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs xdotool with `args` while the event loop keeps turning, for at most five seconds.
bool xdotool(const QStringList& args) {
    // Waiting through qWaitFor rather than waitForFinished keeps Qt events flowing while xdotool
    // runs. A start or finish that takes longer than five seconds returns false.
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000) ||
        !QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 5000)) {
        return false;
    }
    // A crash or any nonzero exit status counts as failure.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The pixmap is filled with transparent first, so only the rounded body and the two dots are
// opaque.
QIcon demoIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xE0, 0x8A, 0x2E));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 3, 14, 10), 4, 4);
    p.setBrush(QColor(0x1F, 0x30, 0x4A));
    p.drawEllipse(QPointF(5, 8), 1.6, 1.6);
    p.drawEllipse(QPointF(11, 8), 1.6, 1.6);
    return QIcon(pm);
}

// The window is frameless because the skin draws its caption. The hint label is parented to the
// window, so it is destroyed with it, and it sits 60 pixels above the bottom edge.
std::unique_ptr<QWidget> demoWindow(const QString& title, QRect geometry) {
    auto w = std::make_unique<QWidget>();
    w->setWindowFlag(Qt::FramelessWindowHint);
    w->setWindowTitle(title);
    w->setWindowIcon(demoIcon());
    w->setGeometry(geometry);
    auto* label = new QLabel(QStringLiteral("双击标题栏最大化 · 拖动标题栏移动"), w.get());
    label->setStyleSheet(QStringLiteral("color: #555; background: transparent;"));
    label->move(24, geometry.height() - 60);
    return w;
}

} // namespace

// xdotool moves the real X pointer, so any platform other than xcb skips the test.
TEST(SkinDemoTest, TwoSkinnedWindowsOnARealDisplayAndACaptionDrag) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs an X display";
    }
    SkinTestFolder folder;
    folder.makeSlateSkin(QStringLiteral("Slate"));

    auto builtin = demoWindow(QStringLiteral("Tembrisk 游戏盒 — 内置皮肤"), QRect(40, 60, 640, 420));
    SkinnedFrame builtinSkin(folder.appPath());
    builtinSkin.showCaption(true);
    builtinSkin.showIcon(true);
    builtinSkin.setResizable(true);
    // Built from an empty skin name, this is the same path the fixture in SkinnedFrameTest builds
    // for the unnamed skin.
    builtinSkin.setBackgroundPicture(folder.appPath() + QStringLiteral("Skin//bkg.jpg"));
    builtin->show();
    // An empty name gives the built-in look that SkinnedFrameTest compares against BuiltinSkin
    // pictures. As in that fixture, the window is shown before it is skinned.
    builtinSkin.skin(QString(), builtin.get());

    auto slate =
        demoWindow(QStringLiteral("Slate 皮肤 — 圆角、背景图与自己的按钮"), QRect(700, 120, 540, 380));
    SkinnedFrame slateSkin(folder.appPath());
    slateSkin.showCaption(true);
    slateSkin.showIcon(true);
    slateSkin.setResizable(true);
    slateSkin.setBackgroundPicture(folder.appPath() + QStringLiteral("Skin/Slate/bkg.jpg"));
    slate->show();
    slateSkin.skin(QStringLiteral("Slate"), slate.get());

    ASSERT_TRUE(QTest::qWaitForWindowExposed(builtin.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slate.get()));
    // Both windows must be exposed and given a moment to paint before the first screen grab.
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Window id 0 grabs the whole screen, so both windows appear in one picture.
    EXPECT_TRUE(screen->grabWindow(0).save(ArtifactPath(QStringLiteral("skin-demo.png"))));

    // Hover the slate window's close button so its hover image shows.
    const QPoint closeAt = slate->mapToGlobal(QPoint(slate->width() - 20, 12));
    // 20 pixels in from the right edge and 12 down lies inside the close button of the 540-wide
    // Slate window.
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(closeAt.x()), QString::number(closeAt.y())}));
    QTest::qWait(200);
    EXPECT_EQ(slateSkin.buttonLook(SkinnedFrame::CaptionButton::Close), SkinnedFrame::ButtonLook::Hover);
    EXPECT_TRUE(screen->grabWindow(0).save(ArtifactPath(QStringLiteral("skin-demo-hover.png"))));

    // Drag the built-in window by its caption.
    const QPoint before = builtin->pos();
    // The point (200, 15) is on the caption, clear of the icon and the buttons.
    const QPoint grab = builtin->mapToGlobal(QPoint(200, 15));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")}));
    QTest::qWait(50);
    // Six moves of (10, 8) each bring the pointer to grab + (60, 48), which is the offset checked
    // after the release.
    for (int step = 1; step <= 6; ++step) {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grab.x() + step * 10),
                             QString::number(grab.y() + step * 8)}));
        QTest::qWait(30);
    }
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTest::qWait(300);
    EXPECT_EQ(builtin->pos(), before + QPoint(60, 48));
    EXPECT_TRUE(screen->grabWindow(0).save(ArtifactPath(QStringLiteral("skin-demo-dragged.png"))));

    // Double-click its caption: it covers the work area (plus four pixels), then comes back.
    const QRect normal = builtin->geometry();
    // The two clicks are 80 ms apart, which must count as a double-click on the caption.
    const QPoint caption = builtin->mapToGlobal(QPoint(300, 15));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(caption.x()), QString::number(caption.y()),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    QTest::qWait(300);
    const QRect work = screen->availableGeometry();
    // The window must cover the work area exactly, except that it is four pixels wider.
    EXPECT_EQ(builtin->geometry(), QRect(work.topLeft(), QSize(work.width() + 4, work.height())));
    // Hover its close button for the hover look.
    const QPoint close = builtin->mapToGlobal(QPoint(builtin->width() - 30, 12));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(close.x()), QString::number(close.y())}));
    QTest::qWait(200);
    EXPECT_TRUE(screen->grabWindow(0).save(ArtifactPath(QStringLiteral("skin-demo-maximised.png"))));
    // The caption point is mapped again because the window now sits at the work area's top-left.
    const QPoint zoomedCaption = builtin->mapToGlobal(QPoint(300, 15));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(zoomedCaption.x()),
                 QString::number(zoomedCaption.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                 QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    QTest::qWait(300);
    // The second double-click must return exactly the geometry from before maximising.
    EXPECT_EQ(builtin->geometry(), normal);
}
