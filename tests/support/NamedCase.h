#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Failures show Qt strings as text rather than as arrays of characters.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Table-driven tests name their rows; this makes GoogleTest print a row by its name instead of its
// bytes, so test names stay short and stable.
#define TEMBRISK_NAMED_CASE(Type)                                                                     \
    inline void PrintTo(const Type& row, std::ostream* os) { *os << row.name; }
