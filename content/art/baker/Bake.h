#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QRectF>
#include <QString>

// Where the baker writes and what it has written. Every picture is recorded under a contact
// sheet so a person can look at the whole set at once (build/artifacts/art-<sheet>.png).
struct Bake final {
    QString box;       // the program folder
    QString site;      // the companion server's content folder
    QString artifacts; // pictures for people
    QString work;      // intermediate files of the build
    QString catalog;   // demo catalog source; may not exist
    QString convert;   // ImageMagick's convert, for the one GIF
    QString icons;     // the desktop's icon theme folder (…/hicolor); empty: no theme icons

    struct Entry {
        QString label;
        QImage image;
    };
    QMap<QString, QList<Entry>> sheets;

    void Record(const QString& sheet, const QString& label, const QImage& image) {
        sheets[sheet].append({label, image});
    }
    // Writes a PNG under the program folder and records it.
    void BoxPng(const QString& sheet, const QString& relative, const QImage& image);
    void BoxJpg(const QString& sheet, const QString& relative, const QImage& image);
};

// The parts of the bake, each in its own file.
void BakeItemPictures(Bake& bake);
void BakeChromePictures(Bake& bake);
void BakeSkins(Bake& bake);
void BakeCatalogPictures(Bake& bake);
void BakeContactSheets(const Bake& bake);

// The box's mark: an amber rounded square holding a fanned pair of cards. Shared by the program
// logo, the skin logos and the pages.
void DrawLogoMark(QPainter& p, const QRectF& box);

// A picture of the main window as a player would see it with a named skin, put together from the
// files just written (frame, logo, navigation, tiles, buttons, panel): view 0 is the home view,
// view 1 a page of all games with the detail panel open. For people only; the program draws the
// real thing.
QImage MockMainWindow(const Bake& bake, const QImage& paintedFrame, const QString& skinName, int view);
// The player window (800 × 600) downloading a game: title, instructions panel and progress bar.
QImage MockPlayerWindow(const Bake& bake, const QImage& paintedFrame, QColor captionColor);
