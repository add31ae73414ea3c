#pragma once

#include <QString>

// What a Windows shortcut (.lnk) points at and which icon it shows. Empty and 0 until filled.
struct ShortcutInfo {
    QString targetPath;
    QString iconFile;
    qint32 iconIndex = 0;
};
