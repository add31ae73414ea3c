#pragma once

#include "support/NamedCase.h"

#include <QByteArray>

#include <ostream>

// GoogleTest prints byte arrays as text instead of one character at a time (Qt strings: NamedCase.h).
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
