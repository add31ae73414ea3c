#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Where each member and list item of a JSON text begins, so a problem found in the parsed document
// can be shown at its line and column. Places are named as the source checks name them:
// "games" (a member of the document), "games[3]" (an item), "games[3].player.frameRate".
// A member's place is its key; an item's is its first character. Columns count characters from 1.
class SourcePositions final {
public:
    struct Place {
        int line = 0; // from 1; 0: not found
        int column = 0;
    };

    explicit SourcePositions(const QByteArray& json);
    // The place of `path`, or of the nearest enclosing part that has one; line 1, column 1 for the
    // document.
    Place find(const QString& path) const;

private:
    QHash<QString, Place> places_;
};
