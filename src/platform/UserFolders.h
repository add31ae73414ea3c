#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the box keeps what it writes. Decided once at start from the program folder:
//  - a program folder the user can write (the portable box) keeps everything, under the same names
//    as always: the picture cache Resources/img/, downloaded games game/, fontcache.dat, the web
//    profile webdata/ and the offline page;
//  - a read-only one (an installed copy) leaves only shipped files there: the picture cache goes to
//    $XDG_CACHE_HOME/tembrisk/ (pictures come back from the server at any time), and games, the
//    font cache, the web profile with the games' saves and the offline page go to
//    $XDG_DATA_HOME/tembrisk/. Games are data, not cache: they are what plays when the server is out
//    of reach, and a game's saves belong with it. $XDG_CONFIG_HOME/tembrisk/Config.Dat then
//    overrides the shipped Config.Dat key by key.
// Below each folder the names stay those of the program folder (Resources/img/, game/<ID>/, ...).
struct UserFolders {
    QString program; // shipped files; every folder ends in "/"
    QString cache;   // Resources/img/
    QString data;    // game/, fontcache.dat, webdata/, the offline page, the player's own lists
    QString config;  // the folder of the player's Config.Dat; empty for a portable box
    bool programWritable = true;

    bool operator==(const UserFolders&) const = default;

    // The picture cache's and the player's data folder, or `programFolder` where none was chosen (as
    // in tests that fill only the program folder).
    QString cacheOr(const QString& programFolder) const { return cache.isEmpty() ? programFolder : cache; }
    QString dataOr(const QString& programFolder) const { return data.isEmpty() ? programFolder : data; }

    // The decision itself. XDG variables that are unset, empty or not absolute take their standard
    // defaults under HOME (~/.cache, ~/.local/share, ~/.config); a HOME that is not absolute counts
    // as unset, and the account's home folder is used.
    static UserFolders choose(const QString& programFolder, bool programWritable, const QProcessEnvironment& env);
    // The decision for this process: whether this user may write `programFolder`, and its environment.
    static UserFolders forProgram(const QString& programFolder);
};
