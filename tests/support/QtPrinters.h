#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// GoogleTest prints Qt strings as text instead of their UTF-16 units (QStringList follows).
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
