#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// JSON readers keep only the last of two equal keys in one object, so a source that names "games"
// twice silently loses the first list. This finds the first key given twice in any object of a
// JSON text, with its line; text that is not JSON gives nothing here (the parser reports it).
namespace DuplicateKeys {

struct Duplicate {
    QString key;
    int line = 0;      // of the second occurrence, from 1
    int firstLine = 0; // of the first
};

std::optional<Duplicate> find(const QByteArray& json);

} // namespace DuplicateKeys
