#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

struct TileResources;
struct GameDetails;
class GameTile;
class QLabel;

// The game detail panel that opens beside a hovered tile: the panel picture with the game's name,
// category, size, tags and description laid over it. It owns its picture and labels; the labels
// ignore the mouse, so the picture gets every mouse event over the panel. Lives in the content area
// and stays hidden until showDetails().
class DetailPanel final : public QWidget {
    Q_OBJECT
public:
    DetailPanel(TileResources& tiles, QWidget* parent);

    // The panel's picture, drawn at the panel's size.
    void setBackgroundPicture(const QString& file);
    // Draws the picture again at the panel's current size.
    void redrawBackground();
    // Fills in `details`, moves the panel's top-left to `at` (parent pixels) and shows it above
    // every sibling.
    void showDetails(const GameDetails& details, QPoint at);

    QStringList texts() const; // name, category, size, tags, description
    // The category text alone, which navigation hides when the player leaves a view.
    QLabel* categoryLabel() const;

private:
    QPointer<GameTile> background_;
    QPointer<QLabel> nameLabel_, categoryHeading_, categoryLabel_, sizeHeading_, sizeLabel_, tagsHeading_,
        tagsLabel_, separatorLabel_, descriptionLabel_;
};
