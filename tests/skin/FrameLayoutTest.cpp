/*
 * Tests for the frame's geometry: hit tests whose far edges count as inside, caption buttons laid
 * out from the right edge, strip pictures chosen by button, look and zoom, the body and caption
 * boxes, resize grips and edge-band actions, maximised and minimum sizes, the region with rounded
 * corners, the nine-piece slicing of the frame picture, and SkinMetrics read from Skin.ini. Most
 * tests are tables of named rows run through one parameterised body, and every expected number
 * comes from the default SkinMetrics unless a row sets it.
 */
#include "drawing/FrameLayout.h"
#include "drawing/SkinMetrics.h"

#include "settings/IniFile.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace FrameLayout;

namespace {

// The box from (l, t) to (r, b), far edges exclusive.
QRect edges(int l, int t, int r, int b) {
    // Converts exclusive far edges to a width and height: edges(462, 2, 598, 27) is QRect(462, 2,
    // 136, 25).
    return QRect(l, t, r - l, b - t);
}

} // namespace

TEST(HitTest, BoxesIncludeTheirFarEdges) {
    const QRect r(10, 20, 30, 40);
    // QRect(10, 20, 30, 40) ends at x 39 by QRect::contains, but hits also accepts x 40 and y 60,
    // one pixel more on the right and bottom.
    EXPECT_TRUE(hits(r, QPoint(40, 60)));
    EXPECT_TRUE(hits(r, QPoint(10, 20)));
    EXPECT_FALSE(hits(r, QPoint(41, 60)));
    EXPECT_FALSE(hits(r, QPoint(40, 61)));
    EXPECT_FALSE(hits(r, QPoint(9, 20)));
}

// Caption buttons of a 600-pixel-wide window with the default metrics:
//
//   462      493      524      555         599
//    | help   | min    | max    |   close   |
struct ButtonRow {
    const char* name;
    int W;
    ButtonVisibility visible;
    // Index 0 is close, then maximize, minimize and help, the same order as the visibility flags;
    // a hidden button leaves its slot at {0,0} and the next visible one moves right.
    std::array<std::pair<int, int>, 4> leftRight; // per button; {0,0} = not laid out
    QRect buttonBox;
    int minTrackWidth;
};
TEMBRISK_NAMED_CASE(ButtonRow)

class ButtonLayoutTest : public ::testing::TestWithParam<ButtonRow> {};

TEST_P(ButtonLayoutTest, PlacesVisibleButtonsFromTheRight) {
    const ButtonRow& row = GetParam();
    SkinMetrics m;
    ButtonBoxes boxes{};
    // Close is 44 wide and ends at W - 1; each other button is 31 wide and sits against the left
    // edge of the previous one.
    layoutButtons(boxes, row.visible, row.W, m);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].left(), row.leftRight[i].first);
        EXPECT_EQ(boxes[i].left() + boxes[i].width(), row.leftRight[i].second);
        if (row.leftRight[i].second != 0) {
            EXPECT_EQ(boxes[i].top(), 1);
            EXPECT_EQ(boxes[i].height(), 27);
        }
    }
    // The button box runs from the leftmost visible button's left edge to W - 2, rows 2 to 27;
    // all_600 gives 462 to 598, 136 wide.
    const QRect box = buttonBox(boxes, row.visible, row.W, m);
    EXPECT_EQ(box, row.buttonBox);
    // The minimum width is the button box width plus 56: 136 → 192, 105 → 161, 43 → 99, with the
    // height always 42.
    EXPECT_EQ(minimumSize(box.width()), QSize(row.minTrackWidth, 42));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ButtonLayoutTest,
                         ::testing::Values(ButtonRow{"all_600",
                                                     600,
                                                     {true, true, true, true},
                                                     {{{555, 599}, {524, 555}, {493, 524}, {462, 493}}},
                                                     edges(462, 2, 598, 27),
                                                     192},
                                           ButtonRow{"no_max_button",
                                                     600,
                                                     {true, false, true, true},
                                                     {{{555, 599}, {0, 0}, {524, 555}, {493, 524}}},
                                                     edges(493, 2, 598, 27),
                                                     161},
                                           ButtonRow{"close_only",
                                                     770,
                                                     {true, false, false, false},
                                                     {{{725, 769}, {0, 0}, {0, 0}, {0, 0}}},
                                                     edges(725, 2, 768, 27),
                                                     99}));

TEST(ButtonLayoutTest, FractionalCloseOffsetRoundsTiesToEven) {
    SkinMetrics m;
    ButtonBoxes boxes{};
    // The default layout puts close at 555, which this formula gives for an offset of -1; only the
    // half-pixel cases test the rounding.
    m.closeRightOffset = -0.5; // 600 - 0.5 - 44 = 555.5 -> 556
    layoutButtons(boxes, {true, true, true, true}, 600, m);
    EXPECT_EQ(boxes[indexOf(CaptionButton::Close)].left(), 556);
    m.closeRightOffset = -1.5; // 554.5 -> 554
    layoutButtons(boxes, {true, true, true, true}, 600, m);
    EXPECT_EQ(boxes[indexOf(CaptionButton::Close)].left(), 554);
}

TEST(ButtonLayoutTest, StripImagesByIndexStateAndZoom) {
    SkinMetrics m;
    using B = CaptionButton;
    using L = ButtonLook;
    // Strip columns: help 0, minimize 31, maximize 62, maximize while zoomed 93, close 124 (44
    // wide); rows by look: normal 0, hover 27, pressed 54.
    EXPECT_EQ(stripImage(B::Close, L::Hover, false, 168, m), QRect(124, 27, 44, 27));
    EXPECT_EQ(stripImage(B::Maximize, L::Normal, false, 168, m), QRect(62, 0, 31, 27));
    EXPECT_EQ(stripImage(B::Maximize, L::Normal, true, 168, m), QRect(93, 0, 31, 27));
    EXPECT_EQ(stripImage(B::Minimize, L::Pressed, false, 168, m), QRect(31, 54, 31, 27));
    EXPECT_EQ(stripImage(B::Help, L::Normal, false, 168, m), QRect(0, 0, 31, 27));
}

TEST(FrameBoxesTest, BodyAndCaption) {
    // A 600 x 400 body is inset 2 at left and right, 31 at the top and 3 at the bottom; the
    // caption spans x 4 to 596 and y 2 to 29.
    EXPECT_EQ(bodyBox(600, 400), edges(2, 31, 598, 397));
    EXPECT_EQ(captionBox(600), edges(4, 2, 596, 29));
}

// Grips of a 300 x 200 window: which grip a point hits (first in table order), none when it hits no grip.
struct GripRow {
    const char* name;
    int x;
    int y;
    Qt::Edges edges;
    Qt::CursorShape cursor;
};
TEMBRISK_NAMED_CASE(GripRow)

class GripTest : public ::testing::TestWithParam<GripRow> {};

TEST_P(GripTest, FirstGripContainingThePoint) {
    const GripRow& row = GetParam();
    Qt::Edges edges;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The loop stops at the first grip that hits, so where grips overlap the order of resizeGrips
    // decides.
    for (const Grip& g : resizeGrips(300, 200)) {
        if (hits(g.rect, QPoint(row.x, row.y))) {
            edges = g.edges;
            cursor = g.cursor;
            break;
        }
    }
    EXPECT_EQ(edges, row.edges);
    EXPECT_EQ(cursor, row.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Grips, GripTest,
    ::testing::Values(GripRow{"top_left", 0, 0, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
                      GripRow{"top_left_inclusive_edge", 4, 8, Qt::TopEdge | Qt::LeftEdge,
                              Qt::SizeFDiagCursor},
                      GripRow{"top", 150, 4, Qt::Edges(Qt::TopEdge), Qt::SizeVerCursor},
                      GripRow{"top_right", 299, 2, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
                      GripRow{"left_two_wide", 2, 100, Qt::Edges(Qt::LeftEdge), Qt::SizeHorCursor},
                      GripRow{"left_band_ends", 3, 100, Qt::Edges(), Qt::ArrowCursor},
                      GripRow{"right_four_wide", 296, 100, Qt::Edges(Qt::RightEdge), Qt::SizeHorCursor},
                      GripRow{"bottom_left", 1, 195, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
                      GripRow{"bottom", 150, 199, Qt::Edges(Qt::BottomEdge), Qt::SizeVerCursor},
                      GripRow{"bottom_right", 299, 199, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
                      GripRow{"inside", 150, 100, Qt::Edges(), Qt::ArrowCursor}));

struct EdgeRow {
    const char* name;
    int x;
    int y;
    bool band;
    Qt::Edges edges;
    Qt::CursorShape cursor;
};
TEMBRISK_NAMED_CASE(EdgeRow)

class EdgeTest : public ::testing::TestWithParam<EdgeRow> {};

TEST_P(EdgeTest, EdgeActionOfA300x200Window) {
    const EdgeRow& row = GetParam();
    // The band flag and the action are separate answers: at (150, 2) the point is outside the band
    // yet still gives the top-edge action.
    EXPECT_EQ(inEdgeBand(row.x, row.y, 300, 200), row.band);
    const EdgeAction a = edgeActionAt(row.x, row.y, 300, 200);
    EXPECT_EQ(a.edges, row.edges);
    EXPECT_EQ(a.cursor, row.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(
        EdgeRow{"right", 296, 100, true, Qt::Edges(Qt::RightEdge), Qt::SizeHorCursor},
        EdgeRow{"bottom_right", 299, 199, true, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
        EdgeRow{"top_right", 297, 3, true, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
        EdgeRow{"top_not_in_band", 150, 2, false, Qt::Edges(Qt::TopEdge), Qt::SizeVerCursor},
        EdgeRow{"bottom", 150, 196, true, Qt::Edges(Qt::BottomEdge), Qt::SizeVerCursor},
        EdgeRow{"inside", 150, 100, false, Qt::Edges(), Qt::ArrowCursor},
        EdgeRow{"left", 4, 100, true, Qt::Edges(Qt::LeftEdge), Qt::SizeHorCursor},
        EdgeRow{"bottom_left", 0, 196, true, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        EdgeRow{"top_left", 2, 4, true, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor}));

TEST(SizeLimitsTest, MaximisedCoversWorkAreaPlusFourPixels) {
    // Only the width grows, by 4; origin and height stay those of the work area.
    EXPECT_EQ(maximizedGeometry(QRect(10, 20, 1280, 990)), QRect(10, 20, 1284, 990));
    EXPECT_EQ(minimumSize(136), QSize(192, 42));
}

TEST(RegionTest, CornerEllipseCutsOnlyTheCorners) {
    // Zero radii cut nothing, giving the full rectangle.
    const QRegion square = roundRectRegion(100, 80, 0, 0);
    EXPECT_EQ(square, QRegion(0, 0, 100, 80));
    const QRegion round = roundRectRegion(100, 80, 10, 10);
    // With a 10 x 10 corner ellipse even (1, 0) is cut, while (5, 0), (0, 5) and (3, 3) remain
    // inside.
    for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 79), QPoint(99, 79), QPoint(1, 0)}) {
        EXPECT_FALSE(round.contains(corner)) << corner.x() << "," << corner.y();
    }
    for (QPoint inside :
         {QPoint(5, 0), QPoint(0, 5), QPoint(50, 0), QPoint(99, 40), QPoint(3, 3), QPoint(96, 76)}) {
        EXPECT_TRUE(round.contains(inside)) << inside.x() << "," << inside.y();
    }
    EXPECT_EQ(round.boundingRect(), QRect(0, 0, 100, 80));
}

// The nine pieces for the built-in picture (15 x 162) on a 600 x 400 frame, in drawing order.
TEST(NinePiecesTest, DestinationsAndSourcesInDrawingOrder) {
    // Default metrics split the 15 x 162 picture into columns 7, 1, 7 and rows 133, 2, 27. The
    // middle sides stretch 267 high down to the frame's bottom, under the bottom corners drawn
    // after them; the middle centre fills 400 - 133 - 27 = 240. The order is middle row right to
    // left, then bottom, then top, each with its centre first.
    const auto pieces = ninePieces(15, 162, 600, 400, SkinMetrics{});
    struct Expected {
        QRect source;
        QRect destination;
        PieceKind kind;
    };
    const Expected expected[9] = {
        {QRect(8, 133, 7, 2), QRect(593, 133, 7, 267), PieceKind::Stretch}, // middle-right
        {QRect(7, 133, 1, 2), QRect(7, 133, 586, 240), PieceKind::Stretch}, // middle-centre
        {QRect(0, 133, 7, 2), QRect(0, 133, 7, 267), PieceKind::Stretch},   // middle-left
        {QRect(7, 135, 1, 27), QRect(7, 373, 586, 27), PieceKind::Stretch}, // bottom-centre
        {QRect(8, 135, 7, 27), QRect(593, 373, 7, 27), PieceKind::Copy},    // bottom-right
        {QRect(0, 135, 7, 27), QRect(0, 373, 7, 27), PieceKind::Copy},      // bottom-left
        {QRect(7, 0, 1, 133), QRect(7, 0, 586, 133), PieceKind::Stretch},   // top-centre
        {QRect(8, 0, 7, 133), QRect(593, 0, 7, 133), PieceKind::Copy},      // top-right
        {QRect(0, 0, 7, 133), QRect(0, 0, 7, 133), PieceKind::Copy},        // top-left
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].source, expected[i].source);
        EXPECT_EQ(pieces[i].destination, expected[i].destination);
        EXPECT_EQ(pieces[i].kind, expected[i].kind);
    }
}

TEST(NinePiecesTest, RightAndBottomCornersComeFromThePictureEdges) {
    SkinMetrics m;
    // In a 20 x 170 picture the right pieces start at 20 - 7 = 13 and the bottom pieces at 170 -
    // 27 = 143, while the middle and centre pieces keep their metric offsets.
    const auto pieces = ninePieces(20, 170, 300, 200, m); // a picture larger than its metrics
    EXPECT_EQ(pieces[7].source, QRect(13, 0, 7, 133));    // top-right from the right edge
    EXPECT_EQ(pieces[4].source, QRect(13, 143, 7, 27));   // bottom-right from the bottom edge
    EXPECT_EQ(pieces[0].source, QRect(8, 133, 7, 2));     // middle-right from the left
    EXPECT_EQ(pieces[3].source, QRect(7, 135, 1, 27));    // bottom-centre from the top
}

// Skin.ini contents and the metrics they give; every other key keeps its default.
struct IniRow {
    const char* name;
    QByteArray ini;
    // Receives a default-constructed SkinMetrics and changes only the fields the row's file sets.
    std::function<void(SkinMetrics&)> expect;
};
TEMBRISK_NAMED_CASE(IniRow)

class SkinIniTest : public ::testing::TestWithParam<IniRow> {};

TEST_P(SkinIniTest, ReadsKeysWithDefaults) {
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("Skin.ini"), GetParam().ini);
    IniFile ini;
    SkinMetrics expected;
    GetParam().expect(expected);
    // The file is read by path through a fresh IniFile, so nothing is carried over between rows.
    EXPECT_EQ(SkinMetrics::read(ini, path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SkinIniTest,
    ::testing::Values(
        IniRow{"empty_file_keeps_defaults", "", [](SkinMetrics&) {}},
        IniRow{"other_section_ignored", "[Other]\r\nTopHeight=50\r\n", [](SkinMetrics&) {}},
        IniRow{"every_key",
               "[Main]\r\nBackAlpha=128\r\nTopLeft=5\r\nTopRight=6\r\nTopCeter=2\r\nTopHeight=40\r\nCetLeft="
               "3\r\n"
               "CetRight=4\r\nCetCeter=5\r\nCetHeight=6\r\nBotLeft=8\r\nBotRight=9\r\nBotCeter="
               "3\r\nBotHeight=20\r\n"
               "CaptionColor=16777215\r\nSizeX1=10\r\nSizeY1=12\r\nCmd.Height=22\r\nCmdClose.Width=40\r\n"
               "Cmd.Top=2\r\nCmd.Left=-2.5\r\nCmd.Width=28\r\n",
               [](SkinMetrics& m) {
                   // Values are given by position, in the same order as the keys in the row's
                   // file, so this row fails if the field order of SkinMetrics changes.
                   m = SkinMetrics{128, 5,  6,        2,  40, 3,  4,  5, 6,    8, 9,
                                   3,   20, 0xFFFFFF, 10, 12, 22, 40, 2, -2.5, 28};
               }},
        IniRow{"fractions_round_ties_to_even",
               "[main]\r\ntopheight = 40.5\r\nBotHeight=21.5\r\nSizeX1=9.6\r\n",
               [](SkinMetrics& m) {
                   // Section and key names match without regard to case and with spaces around
                   // "="; halves round to even (40.5 → 40, 21.5 → 22) and 9.6 becomes 10.
                   m.topHeight = 40;
                   m.bottomHeight = 22;
                   m.cornerWidth = 10;
               }},
        IniRow{"not_a_number_takes_default", "[Main]\r\nTopHeight=abc\r\nBackAlpha=12px\r\nCmd.Left=left\r\n",
               [](SkinMetrics&) {}},
        IniRow{"empty_value_takes_default", "[Main]\r\nTopHeight=\r\nCmd.Height=\r\n", [](SkinMetrics&) {}},
        IniRow{"missing_cmd_keys_take_defaults", "[Main]\r\nCmd.Width=25\r\n",
               [](SkinMetrics& m) { m.buttonWidth = 25; }},
        IniRow{"colour_keeps_rgb_bits", "[Main]\r\nCaptionColor=-1\r\n",
               [](SkinMetrics& m) { m.captionColor = 0xFFFFFF; }},
        IniRow{"hostile_values_are_held_to_range",
               "[Main]\r\nCmd.Left=-100000\r\nCmd.Width=1e9\r\nCmdClose.Width=-5\r\nCmd.Height=70000\r\n"
               "Cmd.Top=-900\r\nTopHeight=99999\r\nBackAlpha=-3\r\nSizeX1=5000\r\nBotLeft=-7\r\n",
               [](SkinMetrics& m) {
                   // Limits seen here: offsets, top and widths stay within ±100 where the key
                   // allows, button sizes at most 100, TopHeight at most 1024, and negative alpha,
                   // widths and corner pieces become 0.
                   m.closeRightOffset = -100;
                   m.buttonWidth = 100;
                   m.closeButtonWidth = 0;
                   m.buttonHeight = 100;
                   m.buttonTop = -100;
                   m.topHeight = 1024;
                   m.backAlpha = 0;
                   m.cornerWidth = 100;
                   m.bottomLeft = 0;
               }}));
