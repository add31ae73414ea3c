#pragma once

#include "controls/ClickSynthesizer.h"
#include "controls/TileLayout.h"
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

struct AppState;
class CaptionResources;
class TileSkin;

// One entry of the main window: a 92 × 92 grid tile (game, category or tag) or a picture button.
//
// Everything the tile shows is composed into one ARGB picture (composedPicture()) made once, at the size the
// tile has when it is created, and scaled to the tile's current size when painted: painting never
// recomposes. A hover starts with the first mouse move and ends when a 10 ms poll of the cursor
// finds it outside the tile; the poll runs only while the tile is hovered.
//
// Events: pressed and released come after the pressed or released look is drawn; hovered after a
// hover start is drawn; left after the end of a hover is drawn; pictureChanged at the end of every
// reDrawBitmap(), before the optional repaint (also the one at creation, which does not repaint).
// A click gives pressed, released, clicked; a double click adds doubleClicked and a second released.
// Positions are in tile pixels. Redraws and the hover poll run straight through: no host handler runs
// in the middle of them.
class GameTile final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint32 id READ id WRITE setId)
    Q_PROPERTY(QString caption READ caption)
    Q_PROPERTY(QString path READ path)

public:
    static constexpr int kCaptionWidth = 90;
    static constexpr int kCaptionHeight = 20;
    static constexpr double kCaptionMargin = 3.4;
    static constexpr int kHoverPollMs = 10;
    // Polls that find the pointer where it was before the poll rests until the pointer moves.
    static constexpr int kStillPollsBeforeRest = 25;

    // `startSize` is the tile's size at creation, which fixes the size of its composition picture.
    explicit GameTile(AppState& state, QWidget* parent = nullptr, QSize startSize = QSize(92, 92));
    ~GameTile() override;

    // Configures the tile: caption, link, its pictures (a web address is taken from the picture cache
    // or queued for download), and its look (both flags true: grid tile; both false: picture button).
    void setPath(const QString& captionText, const QString& linkPath = QString(),
                 const QString& picture = QString(), const QString& focusPicture = QString(),
                 const QString& downPicture = QString(), const QString& overPicture = QString(),
                 bool gridLook = true, bool sharedStatePictures = true);
    void setItemIndex(qint32 index);
    void reDrawCaption();
    void reDrawBitmap(bool repaint = true);
    void refresh();

    const QImage& composedPicture() const { return composition_; }
    QString path() const { return path_; }
    QString caption() const { return caption_; }
    QString icoPath() const { return icoPath_; }
    qint16 index() const { return qint16(index_); }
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
    void loadSlot(int slot, const QString& fileName);
    const QImage& layerImage(TileLayout::Layer layer) const;

    AppState& state_;
    std::shared_ptr<const TileSkin> skin_;
    std::shared_ptr<const CaptionResources> captionResources_;

    QString caption_;
    QString path_;
    QString icoPath_;
    QString pictureFileName_;
    qint32 id_ = 0;
    qint32 index_ = 0;
    bool gridLook_ = false;
    bool sharedStatePictures_ = false;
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
