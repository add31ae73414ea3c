/*
 * Tests ImageButtons, which keeps one look (Plain, Hover, Pressed or Selected) for each PictureBox
 * registered under an index and changes those looks as press, release and hover calls arrive. Bar
 * lays out four 80 x 80 boxes in a row and forwards each mouse event together with the button's
 * index. Each table case replays a sequence, then compares all four looks, the selected index and
 * whether a button is held. The last test shows a real window and reads back its pixels to check
 * the centred picture, the rounded mask and the hover look.
 */
#include "controls/PictureBox.h"
#include "controls/ImageButtons.h"

#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// Four 80 x 80 buttons registered under 1..4, like the navigation bar.
struct Bar {
    // The boxes sit at x = 0, 90, 180 and 270 inside a 400 x 100 parent. They are registered under
    // 1 to 4 while the array is 0-based.
    Bar() {
        parent.resize(400, 100);
        for (int i = 0; i < 4; ++i) {
            boxes[size_t(i)] = new PictureBox(&parent);
            boxes[size_t(i)]->setGeometry(i * 90, 10, 80, 80);
            set.load(boxes[size_t(i)], i + 1, {.fontColor = 0xFFFFFF, .pictureSize = {48, 48}});
        }
    }
    // Index 1 maps to boxes[0].
    PictureBox* Box(int index) { return boxes[size_t(index - 1)]; }
    void Down(int i) { set.onPressed(Box(i), i); }
    void Up(int i) { set.onReleased(Box(i), i); }
    // (40, 40) is the middle of an 80 x 80 box.
    void Over(int i) { set.onHovered(Box(i), i, QPoint(40, 40)); }
    // (81, 40) lies just past the right edge of an 80-wide box, so a hover there counts as the
    // pointer leaving.
    void Out(int i) { set.onHovered(Box(i), i, QPoint(81, 40)); }
    // lookOf gives -1 for an index that is not registered, as the load test below shows.
    std::array<int, 4> Looks() const { return {set.lookOf(1), set.lookOf(2), set.lookOf(3), set.lookOf(4)}; }

    QWidget parent;
    std::array<PictureBox*, 4> boxes{};
    ImageButtons set;
};

using T = ImageButtons;

struct LookCase {
    const char* name;
    std::function<void(Bar&)> act;
    std::array<int, 4> looks;
    // -1 when no button is selected.
    int selected;
    bool down;
};
TEMBRISK_NAMED_CASE(LookCase)

class ImageButtonLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(ImageButtonLooks, FollowTheMouse) {
    Bar bar;
    GetParam().act(bar);
    EXPECT_EQ(bar.Looks(), GetParam().looks);
    EXPECT_EQ(bar.set.selectedIndex(), GetParam().selected);
    EXPECT_EQ(bar.set.isDown(), GetParam().down);
}

// A released button becomes the selected one. Moving off it shows Selected, the first move back
// over it still shows Selected, and only a second move shows Hover. Pressing button 2 sets button
// 1 back to Plain and makes 2 the selected index at once, before any release. A held button stays
// Pressed while the pointer moves inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageButtonLooks,
    ::testing::Values(
        LookCase{"loaded_plain", [](Bar&) {}, {T::Plain, T::Plain, T::Plain, T::Plain}, -1, false},
        LookCase{"hover", [](Bar& b) { b.Over(2); }, {T::Plain, T::Hover, T::Plain, T::Plain}, -1, false},
        LookCase{"pressed_while_held",
                 [](Bar& b) { b.Down(1); },
                 {T::Pressed, T::Plain, T::Plain, T::Plain},
                 1,
                 true},
        LookCase{"released_shows_hover",
                 [](Bar& b) { b.Down(1), b.Up(1); },
                 {T::Hover, T::Plain, T::Plain, T::Plain},
                 1,
                 false},
        LookCase{"leaving_keeps_the_selected_look",
                 [](Bar& b) { b.Down(1), b.Up(1), b.Out(1); },
                 {T::Selected, T::Plain, T::Plain, T::Plain},
                 1,
                 false},
        LookCase{"pressing_another_redraws_the_old_one_plain",
                 [](Bar& b) { b.Down(1), b.Up(1), b.Out(1), b.Down(2); },
                 {T::Plain, T::Pressed, T::Plain, T::Plain},
                 2,
                 true},
        LookCase{"leaving_another_button_restores_it_and_marks_the_selected",
                 [](Bar& b) { b.Down(1), b.Up(1), b.Out(1), b.Over(3), b.Out(3); },
                 {T::Selected, T::Plain, T::Plain, T::Plain},
                 1,
                 false},
        LookCase{"first_move_over_the_selected_shows_the_selected_look",
                 [](Bar& b) { b.Down(1), b.Up(1), b.Out(1), b.Over(1); },
                 {T::Selected, T::Plain, T::Plain, T::Plain},
                 1,
                 false},
        LookCase{"later_moves_over_the_selected_show_hover",
                 [](Bar& b) { b.Down(1), b.Up(1), b.Out(1), b.Over(1), b.Over(1); },
                 {T::Hover, T::Plain, T::Plain, T::Plain},
                 1,
                 false},
        LookCase{"held_button_moving_inside_stays_pressed",
                 [](Bar& b) { b.Down(4), b.Over(4); },
                 {T::Plain, T::Plain, T::Plain, T::Pressed},
                 4,
                 true},
        LookCase{"free_down_clears_the_selection",
                 [](Bar& b) { b.Down(2), b.Up(2), b.Out(2), b.set.clearSelection(); },
                 {T::Plain, T::Plain, T::Plain, T::Plain},
                 -1,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Box a is registered again at 1 after being registered at 3, with box b at 5. Afterwards only two
// registrations remain and index 5 has no look.
TEST(ImageButtonsTest, LoadingASmallerIndexDropsTheLargerOnes) {
    QWidget parent;
    PictureBox a(&parent), b(&parent);
    ImageButtons set;
    const ImageButtons::Button button{.pictureSize = {10, 10}};
    set.load(&a, 3, button);
    set.load(&b, 5, button);
    set.load(&a, 1, button);
    EXPECT_EQ(set.registeredCount(), 2);
    EXPECT_EQ(set.lookOf(5), -1);
}

// The box shows its parent's pixels around a centred picture with rounded corners.
TEST(ImageButtonsTest, ShowsTheParentAndCentresThePicture) {
    TempFolder dir;
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    const QString file = dir.File(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(file));

    QWidget parent;
    parent.resize(200, 200);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 200));
    parent.setPalette(pal);
    PictureBox box(&parent);
    box.setGeometry(20, 20, 80, 80);
    ImageButtons set;
    set.load(&box, 1, {.fileName = file, .fontColor = 0xFFFFFF, .pictureSize = {48, 48}});
    parent.show();
    // The grab uses the parent's coordinates, so the image includes the parent's background behind
    // the box, not just the box's own drawing.
    const auto shownBox = [&] { return parent.grab(box.geometry()).toImage(); };

    const QImage shown = shownBox();
    // Centring a 48 x 48 picture in an 80 x 80 box gives a margin of (80 - 48) / 2 = 16. The
    // picture therefore spans 16 to 63, with (15, 15) just outside it.
    EXPECT_EQ(shown.pixelColor(40, 40), QColor(255, 0, 0)); // picture, centred at (16, 16)
    EXPECT_EQ(shown.pixelColor(10, 40), QColor(0, 0, 200)); // the parent
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(0, 0, 200)); // outside the picture
    EXPECT_EQ(shown.pixelColor(16, 16), QColor(255, 0, 0));
    // The mask leaves out the corner pixel (0, 0) but keeps (40, 0) in the middle of the top edge.
    EXPECT_FALSE(box.mask().contains(QPoint(0, 0))); // rounded corner
    EXPECT_TRUE(box.mask().contains(QPoint(40, 0)));

    // (10, 10) is inside the box, so this is a hover and the box redraws with its hover look.
    set.onHovered(&box, 1, QPoint(10, 10));
    const QImage hovered = shownBox();
    EXPECT_NE(hovered.pixelColor(10, 40), QColor(0, 0, 200)); // translucent blue over the background
    // The hovered image is saved under ArtifactPath only for a person to inspect; the test does
    // not read it back.
    hovered.save(ArtifactPath(QStringLiteral("tmbutton-hover.png")));
}

} // namespace
