#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRgb>
#include <QSize>
#include <QString>

#include <vector>

class PictureBox;

// Image buttons over picture boxes: a picture from a file, soft translucent hover, press and
// selection looks and rounded corners, over what the parent shows there. One instance serves a set
// of boxes registered under small indices; the owner passes each box's mouse events with its index.
// The button pressed last stays the selected one.
class ImageButtons final {
public:
    enum DrawState { Pressed = 0, Hover = 1, Loading = 2, Plain = 3, Selected = 4 };
    // Layout of picture and caption when the caption is not empty.
    enum class Layout { PictureLeft, PictureTop };

    // What one button shows.
    struct Button {
        QString fileName{};    // the picture; empty: none
        QString caption{};     // empty: the picture alone, centred
        int fontSize = 10;     // points
        quint32 fontColor = 0; // an OLE colour
        Layout layout = Layout::PictureTop;
        QSize pictureSize{}; // the picture is drawn at this size
    };

    static constexpr QRgb kPressedFrom = 0xA0FFFFFFu;
    static constexpr QRgb kPressedTo = 0x9069AAE0u;
    static constexpr QRgb kHoverFill = 0x5069AAE0u;
    static constexpr QRgb kSelectedFill = 0x8069AAE0u;
    static constexpr QRgb kBevelLight = 0x70FFFFFFu;
    static constexpr QRgb kBevelDark = 0x70909090u;

    ImageButtons() = default;
    ImageButtons(const ImageButtons&) = delete;
    ImageButtons& operator=(const ImageButtons&) = delete;

    // Registers `box` under `index` and draws it for the first time. The tables keep exactly the
    // indices 0..index afterwards.
    void load(PictureBox* box, int index, const Button& button);
    void onPressed(PictureBox* box, int index);
    // `position` in the box's pixels; a point outside the box ends its hover.
    void onHovered(PictureBox* box, int index, QPoint position);
    void onReleased(PictureBox* box, int index);
    // Draws the selected button plain again and forgets the selection.
    void clearSelection();

    int selectedIndex() const { return selected_; }
    bool isDown() const { return down_; }
    // The look box `index` was last drawn with; -1 when it is not registered or never drawn.
    int lookOf(int index) const;
    int registeredCount() const { return int(entries_.size()); }

private:
    struct Entry {
        QPointer<PictureBox> box;
        Button button;
        QImage image;
        int look = -1;
    };

    void draw(int index, DrawState state);
    void loadPicture(Entry& e);

    std::vector<Entry> entries_;
    int selected_ = -1;
    bool down_ = false;
    bool selectedRedrawn_ = false;
};
