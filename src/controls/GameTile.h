#pragma once

#include "controls/ClickSynthesizer.h"
#include "drawing/TileLayout.h"
#include "imaging/SizedImage.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CaptionResources;
class TileSkin;
struct TileResources;

// One entry of the main window: a 92 × 92 grid tile (game, category or tag) or a picture button.
// A tile only paints what it is given: it reads pictures named in its Content and the shared tile
// skin, and never fetches, queues or creates anything.
//
// Everything the tile shows is composed into one ARGB picture (composedPicture()) made once, at the size the
// tile has when it is created, and scaled to the tile's current size when painted: painting never
// recomposes. A hover starts with the first mouse move and ends when a 10 ms poll of the cursor
// finds it outside the tile; the poll runs only while the tile is hovered.
//
// Events: pressed and released come after the pressed or released look is drawn; hovered after a
// hover start is drawn; left after the end of a hover is drawn; pictureChanged at the end of every
// recompose(), before the optional repaint (also the one at creation, which does not repaint).
// A click gives pressed, released, clicked; a double click adds doubleClicked and a second released.
// Positions are in tile pixels. Redraws and the hover poll run straight through: no host handler runs
// in the middle of them.
class GameTile final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint32 id READ id WRITE setId)
    Q_PROPERTY(QString caption READ caption)
    Q_PROPERTY(QString link READ link)

public:
    static constexpr int kCaptionWidth = 90;
    static constexpr int kCaptionHeight = 20;
    static constexpr double kCaptionMargin = 3.4;
    static constexpr int kHoverPollMs = 10;
    // The opacity (of 255) a dimmed tile keeps.
    static constexpr int kDimmedAlpha = 90;
    // Polls that find the pointer where it was before the poll rests until the pointer moves.
    static constexpr int kStillPollsBeforeRest = 25;

    // What the tile shows. Picture files are absolute or relative to the program folder.
    struct Content {
        QString caption;
        // What the tile opens; with no picture, a shortcut's or program's icon or the picture of its
        // extension (Resources/Item/ext/) stands in, unless iconFromLink is off.
        QString link;
        QString picture;
        QString focusPicture;
        QString downPicture;
        QString overPicture;
        // Grid tile: skin state pictures, frame and placeholder. Button: its own pictures per state.
        bool gridLook = true;
        bool sharedStatePictures = true;
        // The home view's large pictures.
        bool largePicture = false;
        // Off while a picture is on its way: the placeholder shows until setPicture().
        bool iconFromLink = true;
        // Drawn faded: a game that cannot play while the box is offline.
        bool dimmed = false;
    };

    // `startSize` is the tile's size at creation, which fixes the size of its composition picture.
    explicit GameTile(TileResources& resources, QWidget* parent = nullptr, QSize startSize = QSize(92, 92));
    ~GameTile() override;

    void setContent(const Content& content);
    // Fades the tile or brings it back, keeping everything else it shows.
    void setDimmed(bool dimmed);
    // The tile's picture arrived (a downloaded file): it replaces the placeholder.
    void setPicture(const QString& file);
    // Draws the composition picture again, and repaints when `repaint`.
    void recompose(bool repaint = true);
    // The caption colour or font in `resources` changed (another skin): draws the caption anew.
    void reloadCaption(TileResources& resources);

    const QImage& composedPicture() const { return composition_; }
    const Content& content() const { return content_; }
    QString link() const { return content_.link; }
    QString caption() const { return content_.caption; }
    qint32 id() const { return id_; }
    void setId(qint32 id) { id_ = id; }

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    bool focused() const { return focused_; }
    bool hoverPollRunning() const { return hoverPollTimer_.isActive(); }
    // The pointer rests on the hovered tile: the poll waits for the next pointer event of the program.
    bool hoverPollResting() const { return resting_; }
    // The picture of slot 0..4 (0 normal, 1 hover of the button look, 2 and 3 loaded but never drawn).
    const SizedImage& pictureSlot(int slot) const;
    const QImage& captionPicture() const { return captionPicture_; }

    // Where the hover poll reads the cursor, in screen pixels (QCursor::pos unless replaced).
    void setCursorSource(std::function<QPoint()> source);
    // Runs one hover poll now, as the 10 ms timer does.
    void pollHover();

signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void hovered(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF position);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void left();
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onHoverPoll();
    void startHoverPoll();
    void stopHoverPoll();
    void redrawCaption();
    void loadSlot(int slot, const QString& fileName);
    void loadLinkIcon();
    const QImage& layerImage(TileLayout::Layer layer) const;

    QString appPath_;
    std::shared_ptr<const TileSkin> skin_;
    std::shared_ptr<const CaptionResources> captionResources_;

    Content content_;
    qint32 id_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
    bool focused_ = false;
    ClickSynthesizer clicks_;

    std::array<SizedImage, 5> slots_;
    QImage captionPicture_;
    QImage composition_;
    QTimer hoverPollTimer_;
    std::function<QPoint()> cursorSource_;
    QPoint lastCursor_;
    int stillPolls_ = 0;
    bool resting_ = false;
};
