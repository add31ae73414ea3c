#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

// Lines that tell whoever drives the box (the end-to-end tests, a benchmark) that it has reached a
// moment they wait for, in place of waiting a fixed time. Written to stderr as
// "tembrisk: ready: <moment>" only while the environment variable TEMBRISK_READINESS is 1; a
// player never sees them. The moments (text after "ready: "):
//   first frame                 the main window's first frame is on screen
//   started                     first frame, catalog open and the server's address known
//   page <view>                 a view's tiles (or the hot page) are on screen: home, hot, all games,
//                               categories, games, list <its name or the search text>
//   pictures idle               no tile picture is being fetched and the grid shows what arrived
//   detail panel                a game's detail panel is on screen
//   player page ready           a player page runs Ruffle and can take a movie at once
//   player shown <game>         a player window is on screen
//   movie started <game>        the game's first frame (a Flash game) or its page (a web game) shows
//   player closed <game>        a player window closed and the main window is back
//   update refused              a self-update was given up and its installer deleted; the box runs on
//   settings shown              the settings window is on screen
//   skin applied                a skin picked in the settings shows in the window a player looks at
//   window closed               the main window closed; the box is ending
// Header only: the web module, which links no library of ours, reports too.
namespace Readiness {

inline bool enabled() {
    static const bool on = qEnvironmentVariable("TEMBRISK_READINESS") == QLatin1String("1");
    return on;
}

inline void report(const QString& moment) {
    if (!enabled()) {
        return;
    }
    // One write per line, flushed: a script reading the log never sees half a line.
    const QByteArray line = "tembrisk: ready: " + moment.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace Readiness
