// Runs once per screen scale (QT_SCALE_FACTOR 1, 1.25, 1.5, 2; see CMakeLists.txt): what the frame
// and the tiles draw sits at the device pixels under the window pixels where they take clicks.
#include "drawing/BuiltinSkin.h"
#include "drawing/FrameDrawing.h"
#include "drawing/WindowScale.h"
#include "settings_window/SkinChoices.h"
#include "skin/SkinnedFrame.h"

#include "../skin/SkinTestFolder.h"
#include "../tile/TileFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using CaptionButton = SkinnedFrame::CaptionButton;
using ButtonLook = SkinnedFrame::ButtonLook;

namespace {

double runScale() {
    return qApp->devicePixelRatio();
}

// The device pixel at the middle of window pixel `at`.
QPoint devicePixel(QPoint at, double scale) {
    return QPoint(int(std::floor((at.x() + 0.5) * scale)), int(std::floor((at.y() + 0.5) * scale)));
}

class ScaledFrame : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(770, 570);
        window->show();
        frame = std::make_unique<SkinnedFrame>(folder.appPath());
        frame->skin(QString(), window.get());
        frame->helpButton(true);
        frame->maxButton(false);
        window->resize(771, 570);
        window->resize(770, 570); // lays the buttons out again
        QObject::connect(frame.get(), &SkinnedFrame::captionButtonClicked, frame.get(),
                         [this](CaptionButton button, QPoint, bool& cancel) {
                             clicked.push_back(button);
                             cancel = true;
                         });
    }

    SkinTestFolder folder;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<SkinnedFrame> frame;
    std::vector<CaptionButton> clicked;
};

TEST_F(ScaledFrame, IsComposedAtTheDevicePixelsOfTheScreen) {
    const double s = runScale();
    const QImage& image = frame->composedImage();
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), s);
    EXPECT_EQ(image.size(), QSize(int(std::lround(770 * s)), int(std::lround(570 * s))));
}

// Each zone of the frame, at a few points of it: a press on a caption button clicks that button, and
// the device pixels there show that button's picture from the strip; elsewhere nothing is clicked.
TEST_F(ScaledFrame, CaptionButtonsTakeTheClicksWhereTheyAreDrawn) {
    const double s = runScale();
    const QImage strip = FrameDrawing::toSurface(BuiltinSkin::buttonStrip());
    struct Case {
        const char* zone;
        std::optional<CaptionButton> button;
        QPoint at; // offset from the button's top-left, or a window point
    };
    const QRect close = frame->buttonRect(CaptionButton::Close);
    const QRect minimize = frame->buttonRect(CaptionButton::Minimize);
    const QRect help = frame->buttonRect(CaptionButton::Help);
    const Case cases[] = {
        {"close, middle", CaptionButton::Close, close.center()},
        {"close, top-left", CaptionButton::Close, close.topLeft() + QPoint(1, 1)},
        {"minimise, middle", CaptionButton::Minimize, minimize.center()},
        {"minimise, bottom-right", CaptionButton::Minimize, minimize.bottomRight() - QPoint(1, 1)},
        {"help, middle", CaptionButton::Help, help.center()},
        {"caption", std::nullopt, QPoint(300, 12)},
        {"left edge", std::nullopt, QPoint(1, 200)},
        {"body", std::nullopt, QPoint(385, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        clicked.clear();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, c.at);
        if (!c.button) {
            EXPECT_TRUE(clicked.empty());
            continue;
        }
        ASSERT_EQ(clicked.size(), 1u);
        EXPECT_EQ(clicked[0], *c.button);
        // At rest again, the device pixel under the point is the strip's pixel for that point.
        const QRect box = frame->buttonRect(*c.button);
        const QRect source =
            FrameLayout::stripImage(*c.button, ButtonLook::Normal, false, strip.width(), frame->metrics());
        const QPoint d = devicePixel(c.at, s);
        const QRect device = FrameDrawing::toDevice(box, s);
        const QPoint sourcePixel(source.x() + (d.x() - device.x()) * source.width() / device.width(),
                                 source.y() + (d.y() - device.y()) * source.height() / device.height());
        const QRgb drawn = strip.pixel(sourcePixel) & 0xFFFFFF;
        if (drawn != FrameDrawing::kTransparentKey) { // keyed pixels show the frame under them
            EXPECT_EQ(frame->composedImage().pixel(d) & 0xFFFFFF, drawn);
        }
    }
}

// Hovering shows the hover look on the button under the pointer only; the caption and body show none.
TEST_F(ScaledFrame, HoverZonesFollowThePointer) {
    struct Case {
        const char* zone;
        QPoint at;
        std::optional<CaptionButton> hovered;
    };
    const Case cases[] = {
        {"close", frame->buttonRect(CaptionButton::Close).center(), CaptionButton::Close},
        {"help", frame->buttonRect(CaptionButton::Help).center(), CaptionButton::Help},
        {"caption", QPoint(200, 15), std::nullopt},
        {"body", QPoint(300, 300), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        QTest::mouseMove(window->windowHandle(), c.at);
        for (CaptionButton b : {CaptionButton::Close, CaptionButton::Minimize, CaptionButton::Help}) {
            EXPECT_EQ(frame->buttonLook(b) == ButtonLook::Hover, c.hovered == b);
        }
    }
}

// A row of tiles: a click at a window point reaches the tile drawn there, and each tile's picture is
// composed at the device pixels (its placeholder fills the same window pixels at every scale).
TEST(ScaledTiles, ClicksReachTheTileDrawnUnderThePointer) {
    const double s = runScale();
    TileFolder folder;
    QWidget parent;
    parent.resize(400, 120);
    std::vector<std::unique_ptr<GameTile>> tiles;
    std::vector<int> clicks(4, 0);
    for (int i = 0; i < 4; ++i) {
        auto tile = std::make_unique<GameTile>(folder.resources, &parent);
        tile->setContent(TileFolder::grid(QStringLiteral("游戏%1").arg(i)));
        tile->move(5 + i * 93, 10);
        QObject::connect(tile.get(), &GameTile::clicked, [&clicks, i] { ++clicks[size_t(i)]; });
        tiles.push_back(std::move(tile));
    }
    parent.show();
    struct Case {
        QPoint at;
        int tile;
    };
    const Case cases[] = {{{6, 11}, 0},
                          {{96, 100}, 0},
                          {{98, 11}, 1},
                          {{200, 60}, 2},
                          {{372, 60}, 3},
                          {{375, 101}, 3},
                          {{97, 60}, -1} /* the gap */,
                          {{380, 60}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        std::fill(clicks.begin(), clicks.end(), 0);
        QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, c.at);
        QTest::mouseMove(parent.windowHandle(), QPoint(399, 119));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(clicks[size_t(i)], i == c.tile ? 1 : 0);
        }
    }
    const QImage& picture = tiles[0]->composedPicture();
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), s);
    EXPECT_EQ(picture.size(), QSize(int(std::lround(92 * s)), int(std::lround(92 * s))));
    // The placeholder's window pixels (22..69, 10..57) are magenta at every scale.
    for (const QPoint at : {QPoint(23, 11), QPoint(45, 33), QPoint(68, 56)}) {
        EXPECT_EQ(picture.pixel(devicePixel(at, s)), TileFolder::kPlaceholder) << at.x() << "," << at.y();
    }
}

// The settings window's preview fills its 308 x 228 place with a picture of that many device pixels
// times the scale, whatever the skin; it showed shrunk by the scale, at 1x pixels.
TEST(ScaledPictures, TheSkinPreviewFillsItsPlaceAtTheDevicePixels) {
    const double s = runScale();
    SkinTestFolder folder;
    folder.makeSlateSkin(QStringLiteral("slate"));
    for (const QString& skin : {QString(), QStringLiteral("slate")}) {
        SCOPED_TRACE(skin.toStdString());
        const QImage preview = SkinChoices::preview(folder.appPath(), skin, QSize(308, 228));
        ASSERT_FALSE(preview.isNull());
        EXPECT_DOUBLE_EQ(preview.devicePixelRatio(), s);
        const QSizeF shown = preview.deviceIndependentSize();
        EXPECT_NEAR(shown.width(), 308, 1);
        EXPECT_NEAR(shown.height(), 228, 1);
    }
}

} // namespace
