#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// What one tile of a page stands for, so a click opens the entry the tile shows whatever page it
// is on. Games carry their catalog ID and game address; categories and tags their ID and name
// (address empty); featured games ID -1 and their absolute address; the three list tiles that lead
// the categories page (Recent, Favourites, Downloaded) ID 0.
struct PageEntry {
    enum class Kind { Game, Category, Tag, Featured, Recent, Favourites, Downloaded };
    Kind kind = Kind::Game;
    qint32 id = 0;
    QString name;
    QString address;
    // A web address (fetched into the picture cache), a path under the program folder, or empty.
    QString picture;

    // What the tile links to: the game's address, or the name of the list it opens.
    QString link() const;
    // The game-list filter that opens this category ("4") or tag ("/3/"); empty otherwise.
    QString filterText() const;
    bool isGame() const { return kind == Kind::Game || kind == Kind::Featured; }

    friend bool operator==(const PageEntry&, const PageEntry&) = default;
};

// One built page of a view: what the window renders, and all it needs to go on from it.
struct Page {
    enum class Outcome {
        Shown,     // entries replace the grid
        Empty,     // the grid is emptied: an empty list, or a catalog that cannot be read
        BeyondEnd, // nothing past the end of the list: the grid stays as it was, "换一批" goes
    };
    Outcome outcome = Outcome::Empty;
    std::vector<PageEntry> entries;
    // The breadcrumb row's text ("<crumb> > 70款"); none for the home view, which has no row.
    std::optional<QString> caption;
    qint64 total = 0;
    bool hasNext = false;   // "换一批" applies
    qint32 nextFirstId = 1; // the first ID or position of the next page
    bool pickForMe = false; // "帮我选" applies
    bool homeLayout = false; // the featured games' large tiles and their places
};
