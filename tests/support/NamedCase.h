#pragma once

#include <ostream>

// Table-driven tests name their rows; this makes GoogleTest print a row by its name instead of its
// bytes, so test names stay short and stable.
#define TEMBRISK_NAMED_CASE(Type)                                                                     \
    inline void PrintTo(const Type& row, std::ostream* os) { *os << row.name; }
