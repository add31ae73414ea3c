#pragma once

#include <QByteArray>
#include <QString>

// Text in the code page the settings files are stored in. Aborts the bake on a character GBK
// cannot hold: a skin description must read back exactly as written.
QByteArray ToGbk(const QString& text);
