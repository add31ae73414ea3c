#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Simple, bold pictograms that read at 43 × 44 pixels: one per kind of game, plus the playing
// cards that the card-game pictures are built from.
namespace art {

enum class Motif { Cards, Chess, Puzzle, Bolt, Target, Ball, Flag, Compass, Castle, Balloon, Star,
                   Globe, Gamepad, Dice, Heart, Note, Tile, Gem, Crown, Count };

enum class Suit { Spade, Heart, Diamond, Club };

// The motif a category name suggests, or one picked from `fallbackIndex` for names that say
// nothing about the games inside.
Motif MotifForName(const QString& name, int fallbackIndex);
// The hue that goes with a motif (card games sit on felt green).
QColor MotifColor(Motif motif);

// Draws `motif` centred in `box`, glyph in `ink` with details in `accent`; `variant` changes small
// details (suit, rank, ball kind) so the games of one category do not all look the same.
void DrawMotif(QPainter& p, Motif motif, const QRectF& box, QColor ink, QColor accent, int variant);

QPainterPath SuitPath(Suit suit, const QRectF& box);
QColor SuitColor(Suit suit);
// A playing card with rounded corners; rank text such as "A", "10", "K". A face-down card shows
// the box's own card back.
void DrawCard(QPainter& p, const QRectF& card, const QString& rank, Suit suit, bool faceUp,
              qreal rotationDegrees = 0);

} // namespace art
