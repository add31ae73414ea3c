#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class QWidget;

// The Flash control as the player window uses it: a widget that plays one local SWF file. The real
// one runs Ruffle in a web view; tests use a recorder. Destroying it stops the movie and its sound.
class SwfView {
  public:
    virtual ~SwfView() = default;

    virtual QWidget* widget() = 0;
    // Script messages of the page never open a dialog while set.
    virtual void setSilent(bool silent) = 0;
    // Loads and plays the SWF file at `path` (absolute), replacing what played before.
    virtual void playMovie(const QString& path) = 0;
    virtual QString movie() const = 0;

    // Ruffle load options for the next playMovie() (a game's own frame rate, quality, …).
    QJsonObject movieOptions;

    // The movie's first frame is on screen.
    std::function<void()> movieStarted;
    // The movie cannot play; the view shows why.
    std::function<void(const QString& reason)> movieFailed;
};
