#pragma once

#include <QByteArray>
#include <QString>

// The settings files, the font cache and the offline page are stored in the ANSI code page of the
// systems the program targets (GBK). Conversions never fail: bytes that are not valid GBK decode to
// U+FFFD one byte at a time, and characters GBK cannot hold encode to "?".
namespace Gbk {

QString toUnicode(const QByteArray& ansi);
QByteArray fromUnicode(const QString& text);

} // namespace Gbk
