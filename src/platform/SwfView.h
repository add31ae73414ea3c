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

    // The name the next movie's saved data is filed under ("<catalog ID>/<file name>"), so saves do
    // not depend on where the file lies. Empty: the file's own address.
    virtual void setSaveName(const QString& name) { (void)name; }
    // The gain (0..1) the movie's sound plays at; muted plays nothing but the movie keeps running.
    virtual void setSound(double gain, bool muted) {
        (void)gain;
        (void)muted;
    }
    // "high", "medium" or "low": how finely the player draws. Takes effect with the next start of
    // the movie.
    virtual void setQuality(const QString& quality) { (void)quality; }
    // Stops the movie's frames and sound where they are, and goes on from there.
    virtual void setPaused(bool paused) { (void)paused; }
    // Starts the movie again from its first frame.
    virtual void restart() {}
    // Leaves the fullscreen the movie asked for, if it did.
    virtual void leaveFullScreen() {}

    // Why a movie cannot play, as the view reports it.
    struct Failure {
        // "address" (not a file or web address), "missing" (no file, or an empty one), "invalid" (not
        // an SWF file), "engine" (the player gave up on the movie: a damaged body, a feature it does
        // not have, a fault of its own), "script" (the movie's script failed and nothing showed),
        // "unavailable" (no player to play it with).
        QString kind;
        QString reason; // for the player, in the box's language
        QString detail; // the player engine's own words, for whoever looks after the box; may be empty
    };

    // The movie's first frame is on screen.
    std::function<void()> movieStarted;
    // The movie cannot play (or stopped for good); the view shows why.
    std::function<void(const Failure& failure)> movieFailed;
    // The movie asked to enter (true) or leave (false) fullscreen.
    std::function<void(bool on)> fullScreenRequested;
    // The movie asked to go to `address` (any target). `userGesture`: right after the player
    // clicked or pressed a key in it. The page itself never leaves.
    std::function<void(const QString& address, bool userGesture)> navigationRequested;
};
