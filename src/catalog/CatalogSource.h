#pragma once

#include "catalog/CatalogWriter.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The editable source of a catalog: a UTF-8 JSON document
//   {"categories": [{"id", "name", "picture"}], "tags": [{"id", "name", "picture"}],
//    "games": [{"id", "name", "category", "tags": [n, ...], "size", "description", "introduction",
//               "instructions", "address", "picture", "bytes"?, "sha256"?, "player"?, "files"?}]}
// where the five optional game texts may be null; "bytes" and "sha256" (given together) are the
// size and SHA-256 of the SWF file the address names, "player" holds GamePlayerOptions, and
// "files" lists the game's extra files, each a path relative to the folder of its address or
// {"path", "bytes", "sha256"} with its record. parse() turns it
// into CatalogContents and checks every invariant the views rely on; toJson() writes contents back in one
// canonical layout, so a source kept in that layout survives build and dump byte for byte.
namespace CatalogSource {

struct Problem {
    QString where;     // "games[12] (id 12)", "categories[3]", or "" for the document
    QString what;      // names the field and what is wrong with it
    QString path = {}; // "games[12].name", "tags[3]", "" for the document: where it is in the source text
    int line = 0;      // set for text that is not JSON (from 1), with the column
    int column = 0;
    QString text() const {
        if (line > 0) {
            return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
        }
        return where.isEmpty() ? what : where + QStringLiteral(": ") + what;
    }
};

struct Parsed {
    CatalogContents contents;
    std::vector<Problem> problems; // empty when the source is a valid catalog
    bool Ok() const { return problems.empty(); }
};

Parsed parse(const QByteArray& json);

// Invariants on contents however they were made (a parsed source is also held to using every
// category and tag): IDs 1..n in table order, names and pictures present,
// every game's category and tags existing, tags written "/n/…/", relative addresses beginning "/".
std::vector<Problem> check(const CatalogContents& contents);

QByteArray toJson(const CatalogContents& contents);

} // namespace CatalogSource
