/*
 * Drives the ProgressBar widget through its public setters, synthetic mouse events and rendering,
 * and checks the value it ends on and the exact order of the signals it raises. The Bar helper
 * builds a widget with generated back and fore pictures and records each signal's name in one
 * list. Each test sets up state, clears that list, then acts and compares. Property writes and
 * mouse sequences are tables of named cases. The other tests cover sizing, which picture shows on
 * each side of the value, caption text, and a sheet image saved for a person to inspect.
 */
#include "controls/ProgressBar.h"
#include "support/NamedCase.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The back and fore colours differ, so a rendered pixel can be traced to one picture or the other.
const QColor kBack(40, 44, 52);
const QColor kFore(90, 200, 120);

// Builds a bar picture: a vertical gradient from a lighter to a darker shade of color, framed by a
// one-pixel border whose lightness depends on full, so the two pictures differ in both fill and
// border.
QImage picture(QSize size, const QColor& color, bool full) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, color.lighter(140));
    shade.setColorAt(1, color.darker(120));
    p.fillRect(image.rect(), shade);
    p.setPen(full ? color.lighter(170) : color.lighter(120));
    // adjusted(0, 0, -1, -1) keeps the outline on the image's last row and column rather than one
    // past them.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// A bar with its two pictures and every event written down in order.
struct Bar {
    // Both pictures are set before any signal is connected, so nothing raised while they load is
    // recorded.
    explicit Bar(QSize size = QSize(200, 20)) {
        bar.setBarPictureBack(picture(size, kBack, false));
        bar.setBarPictureFore(picture(size, kFore, true));
        // Each connection appends a fixed name to events, so one list keeps the relative order of
        // all four signals.
        QObject::connect(&bar, &ProgressBar::clicked, [this] { events.append("Click"); });
        QObject::connect(&bar, &ProgressBar::arrivedFirst, [this] { events.append("ArrivedFirst"); });
        QObject::connect(&bar, &ProgressBar::arrivedLast, [this] { events.append("ArrivedLast"); });
        QObject::connect(&bar, &ProgressBar::valueChanged, [this] { events.append("Change"); });
    }
    ProgressBar bar;
    QStringList events;
};

// --- property writes -------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    qint32 min, max, value; // set up before the events are recorded
    // Runs the write under test and returns its error code: 0 on success, 380 when the value or
    // bound is rejected.
    std::function<int(ProgressBar&)> write;
    int error;
    QStringList events;
    // Expected state after the write; on a 380 error these equal the set-up values.
    qint32 valueAfter, minAfter, maxAfter;
};
TEMBRISK_NAMED_CASE(WriteCase)

class ProgressWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProgressWriteTest, ChangesValueAndRaisesEventsInOrder) {
    const WriteCase& c = GetParam();
    Bar b;
    // max goes in before min because setMin returns 380 when the new min is not below the current
    // max, as min_at_max_is_380 shows. All three set-up writes are asserted to succeed.
    ASSERT_EQ(b.bar.setMax(c.max), 0);
    ASSERT_EQ(b.bar.setMin(c.min), 0);
    ASSERT_EQ(b.bar.setValue(c.value), 0);
    // Clearing here keeps set-up signals out of the comparison, so each case lists only what its
    // own write raised.
    b.events.clear();
    EXPECT_EQ(c.write(b.bar), c.error);
    EXPECT_EQ(b.events, c.events);
    EXPECT_EQ(b.bar.value(), c.valueAfter);
    EXPECT_EQ(b.bar.minimum(), c.minAfter);
    EXPECT_EQ(b.bar.maximum(), c.maxAfter);
}

// Reaching max raises Change then ArrivedLast, reaching min raises Change then ArrivedFirst, and
// writing the current value raises nothing. Out-of-range values and bounds return 380 and leave
// value, min and max as they were. Raising min above the value pulls the value up to it, with the
// same events as reaching min. Lowering max below the value leaves the value at 80 over a max of
// 60, with no events.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressWriteTest,
                         ::testing::Values(WriteCase{"value_to_max",
                                                     0,
                                                     100,
                                                     50,
                                                     [](ProgressBar& p) { return p.setValue(100); },
                                                     0,
                                                     {"Change", "ArrivedLast"},
                                                     100,
                                                     0,
                                                     100},
                                           WriteCase{"same_value_again_raises_nothing",
                                                     0,
                                                     100,
                                                     100,
                                                     [](ProgressBar& p) { return p.setValue(100); },
                                                     0,
                                                     {},
                                                     100,
                                                     0,
                                                     100},
                                           WriteCase{"value_to_min",
                                                     0,
                                                     100,
                                                     50,
                                                     [](ProgressBar& p) { return p.setValue(0); },
                                                     0,
                                                     {"Change", "ArrivedFirst"},
                                                     0,
                                                     0,
                                                     100},
                                           WriteCase{"value_between",
                                                     0,
                                                     100,
                                                     50,
                                                     [](ProgressBar& p) { return p.setValue(51); },
                                                     0,
                                                     {"Change"},
                                                     51,
                                                     0,
                                                     100},
                                           WriteCase{"value_above_max_is_380",
                                                     0,
                                                     100,
                                                     50,
                                                     [](ProgressBar& p) { return p.setValue(101); },
                                                     380,
                                                     {},
                                                     50,
                                                     0,
                                                     100},
                                           WriteCase{"value_below_min_is_380",
                                                     10,
                                                     100,
                                                     50,
                                                     [](ProgressBar& p) { return p.setValue(9); },
                                                     380,
                                                     {},
                                                     50,
                                                     10,
                                                     100},
                                           WriteCase{"raising_min_moves_value",
                                                     0,
                                                     100,
                                                     5,
                                                     [](ProgressBar& p) { return p.setMin(10); },
                                                     0,
                                                     {"Change", "ArrivedFirst"},
                                                     10,
                                                     10,
                                                     100},
                                           WriteCase{"min_at_max_is_380",
                                                     0,
                                                     100,
                                                     5,
                                                     [](ProgressBar& p) { return p.setMin(100); },
                                                     380,
                                                     {},
                                                     5,
                                                     0,
                                                     100},
                                           WriteCase{"lowering_max_keeps_value",
                                                     0,
                                                     100,
                                                     80,
                                                     [](ProgressBar& p) { return p.setMax(60); },
                                                     0,
                                                     {},
                                                     80,
                                                     0,
                                                     60},
                                           WriteCase{"max_at_min_is_380",
                                                     10,
                                                     100,
                                                     50,
                                                     [](ProgressBar& p) { return p.setMax(10); },
                                                     380,
                                                     {},
                                                     50,
                                                     10,
                                                     100}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- mouse --------------------------------------------------------------------------------------------

void Send(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF at) {
    // A release reports no held buttons, since the released button is no longer down; press, move
    // and double-click report the button as held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the bar's value and signals have settled
    // before the next step is sent.
    QApplication::sendEvent(&w, &event);
}

// One synthetic mouse event, positioned in widget coordinates.
struct MouseStep {
    QEvent::Type type;
    Qt::MouseButton button;
    QPointF at;
};

// start is written before recording begins; value and events are the expected outcome after all
// steps.
struct MouseCase {
    const char* name;
    qint32 start;
    std::vector<MouseStep> steps;
    qint32 value;
    QStringList events;
};
TEMBRISK_NAMED_CASE(MouseCase)

constexpr auto kPress = QEvent::MouseButtonPress;
constexpr auto kMove = QEvent::MouseMove;
constexpr auto kRelease = QEvent::MouseButtonRelease;
constexpr auto kDouble = QEvent::MouseButtonDblClick;
constexpr auto kLeft = Qt::LeftButton;
constexpr auto kRight = Qt::RightButton;

class ProgressMouseTest : public ::testing::TestWithParam<MouseCase> {};

// The bar is 200 pixels wide over 0..100, so a value is half a pixel position.
TEST_P(ProgressMouseTest, WorksAsASlider) {
    const MouseCase& c = GetParam();
    Bar b;
    // The return of setValue is not checked here; every start in the table lies within 0..100.
    b.bar.setValue(c.start);
    b.events.clear();
    // Steps are sent in order. In the double-click case the MouseButtonDblClick acts as one more
    // right press and steps 49 to 48, and the release after it raises no Click.
    for (const MouseStep& step : c.steps) {
        Send(b.bar, step.type, step.button, step.at);
    }
    EXPECT_EQ(b.bar.value(), c.value);
    EXPECT_EQ(b.events, c.events);
}

// At half a value per pixel, a left press at x 60 sets 30. For value 50 the fill ends at x 100: a
// right press at x 20 or 180 steps one unit toward that side, and a press at exactly x 100 changes
// nothing. A release inside the bar raises Click, while the releases at (400, 30) and (-40, 5) lie
// outside the 200 by 20 bar and raise none. A drag sets the value on each move and clamps past
// either end; a press at x 100 when the value is already 50 raises no Change.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressMouseTest,
    ::testing::Values(
        MouseCase{"left_press_sets_value_then_click",
                  0,
                  {{kPress, kLeft, {60, 5}}, {kRelease, kLeft, {60, 5}}},
                  30,
                  {"Change", "Click"}},
        MouseCase{"right_click_left_of_end_steps_down",
                  50,
                  {{kPress, kRight, {20, 5}}, {kRelease, kRight, {20, 5}}},
                  49,
                  {"Change", "Click"}},
        MouseCase{"right_click_right_of_end_steps_up", 50, {{kPress, kRight, {180, 5}}}, 51, {"Change"}},
        MouseCase{"right_click_on_the_end_does_nothing", 50, {{kPress, kRight, {100, 5}}}, 50, {}},
        MouseCase{"drag_past_right_end_is_max",
                  10,
                  {{kPress, kLeft, {100, 5}},
                   {kMove, kLeft, {150, 5}},
                   {kMove, kLeft, {400, 30}},
                   {kRelease, kLeft, {400, 30}}},
                  100,
                  {"Change", "Change", "Change", "ArrivedLast"}},
        MouseCase{"drag_past_left_end_is_min",
                  50,
                  {{kPress, kLeft, {100, 5}}, {kMove, kLeft, {-40, 5}}, {kRelease, kLeft, {-40, 5}}},
                  0,
                  {"Change", "ArrivedFirst"}},
        MouseCase{"move_after_release_does_nothing",
                  50,
                  {{kPress, kLeft, {100, 5}}, {kRelease, kLeft, {100, 5}}, {kMove, Qt::NoButton, {10, 5}}},
                  50,
                  {"Click"}},
        MouseCase{"double_click_repeats_the_press_once_more",
                  50,
                  {{kPress, kRight, {20, 5}},
                   {kRelease, kRight, {20, 5}},
                   {kDouble, kRight, {20, 5}},
                   {kRelease, kRight, {20, 5}}},
                  48,
                  {"Change", "Click", "Change"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- size, drawing, saving --------------------------------------------------------------------------

TEST(ProgressBarTest, TakesTheBackPictureSizeWhateverTheHostSays) {
    ProgressBar bar;
    // The bar's size follows only its back picture. With none set it stays 0 by 0 whatever resize
    // asks for, and an empty picture leaves the last size in place.
    bar.resize(500, 50);
    EXPECT_EQ(bar.size(), QSize(0, 0)) << "no picture yet: no size";
    bar.setBarPictureBack(picture(QSize(287, 29), kBack, false));
    EXPECT_EQ(bar.size(), QSize(287, 29));
    bar.resize(400, 40);
    EXPECT_EQ(bar.size(), QSize(287, 29));
    bar.setBarPictureBack(QImage());
    EXPECT_EQ(bar.size(), QSize(287, 29)) << "an empty back picture keeps the last background's size";
}

TEST(ProgressBarTest, DrawsTheForePictureUpToTheValue) {
    // At value 50 on a 287-wide bar the fill edge falls on a half pixel, so the column checks
    // below test the half-to-even rounding.
    Bar b(QSize(287, 29));
    b.bar.setValue(50);
    // rendered() is the bar's composed image; grab() further down checks that the widget paints
    // that same image.
    const QImage& shown = b.bar.rendered();
    const QImage fore = b.bar.barPictureFore();
    const QImage back = b.bar.barPictureBack();
    EXPECT_EQ(shown.pixel(143, 14), fore.pixel(143, 14)) << "143.5 rounds to 144 pixels";
    EXPECT_EQ(shown.pixel(144, 14), back.pixel(144, 14));
    const QImage painted = b.bar.grab().toImage();
    EXPECT_EQ(painted.pixelColor(143, 14), fore.pixelColor(143, 14)) << "the widget paints what it drew";
    EXPECT_EQ(painted.pixelColor(144, 14), back.pixelColor(144, 14));
    // refresh() follows the orientation change before rendered() is read again. Vertically, half
    // of 29 puts the fill edge at row 14, so row 15 shows fore and row 13 shows back.
    b.bar.setOrientation(1);
    b.bar.refresh();
    EXPECT_EQ(b.bar.rendered().pixel(10, 15), fore.pixel(10, 15)) << "vertical fills from the bottom";
    EXPECT_EQ(b.bar.rendered().pixel(10, 13), back.pixel(10, 13));
}

TEST(ProgressBarTest, CaptionFollowsTheKind) {
    Bar b;
    // max is raised before min so that min 20 stays below it. The range is then 120 - 20 = 100, so
    // value 70 reads 70% under kind 2 and (70 - 20) / 100 reads 50% under kind 5.
    b.bar.setMax(120);
    b.bar.setMin(20);
    b.bar.setValue(70);
    EXPECT_EQ(b.bar.captionShown(), QString()) << "the hosts set no caption";
    b.bar.setCaptionFormat(2);
    EXPECT_EQ(b.bar.captionShown(), QStringLiteral("70%"));
    b.bar.setCaptionFormat(5);
    EXPECT_EQ(b.bar.captionShown(), QStringLiteral("50%"));
    // The custom text is set first; format 99 then selects it.
    b.bar.setCaptionCustom(QStringLiteral("正在下载"));
    b.bar.setCaptionFormat(99);
    EXPECT_EQ(b.bar.captionShown(), QStringLiteral("正在下载"));
}

// Both hosts' bars at a few values, for a person to look at.
TEST(ProgressBarTest, RendersForAPerson) {
    // The two picture sizes, each shown at several values. The sheet has a 10-pixel top margin,
    // four 29-high bars and three 12-high bars each followed by 10 pixels, then one more 29 + 10
    // row for the captioned bar. It is 287 + 20 wide.
    const QList<std::pair<QSize, QList<int>>> rows{{QSize(287, 29), {0, 25, 50, 100}},
                                                   {QSize(222, 12), {10, 50, 90}}};
    QImage sheet(307, 10 + 4 * 39 + 3 * 22 + 39, QImage::Format_RGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter painter(&sheet);
    int y = 10;
    for (const auto& [size, values] : rows) {
        const QImage back = picture(size, kBack, false);
        const QImage fore = picture(size, kFore, true);
        for (int value : values) {
            Bar b(size);
            b.bar.setValue(value);
            // What a person checks on the sheet: the full picture up to the value, the empty one after.
            const int end = size.width() * value / 100;
            const int middle = size.height() / 2;
            // end uses integer division, which can fall a pixel short of the bar's rounded fill
            // (287 * 25 / 100 gives 71 where the bar fills 72), so the checks stay 3 pixels left
            // and 2 pixels right of it. The guards skip the fore check at value 0 and the back
            // check at value 100, where no such pixel exists.
            if (end >= 3) {
                EXPECT_EQ(b.bar.rendered().pixel(end - 3, middle), fore.pixel(end - 3, middle)) << value;
            }
            if (end + 2 < size.width()) {
                EXPECT_EQ(b.bar.rendered().pixel(end + 2, middle), back.pixel(end + 2, middle)) << value;
            }
            // Each bar is drawn 10 pixels in from the left, and rows advance by the bar height
            // plus a 10-pixel gap.
            painter.drawImage(10, y, b.bar.rendered());
            y += size.height() + 10;
        }
    }
    // One more 287-wide bar with a white 62% caption, added as the sheet's last row so a person
    // can judge where the caption sits.
    Bar captioned(QSize(287, 29));
    captioned.bar.setValue(62);
    captioned.bar.setFontColor(0xFFFFFFu);
    captioned.bar.setCaptionFormat(2);
    EXPECT_EQ(captioned.bar.captionShown(), QStringLiteral("62%"));
    painter.drawImage(10, y, captioned.bar.rendered());
    // The painter is ended before the sheet is saved. A failed save fails the test and prints the
    // path.
    painter.end();
    const QString path = ArtifactPath(QStringLiteral("ProgressBar.png"));
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
}

} // namespace
