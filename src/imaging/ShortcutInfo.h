#pragma once

#include <QString>

// What a Windows shortcut (.lnk) points at and which icon it shows. Empty and 0 until filled.
struct ShortcutInfo {
    QString TargetPath;
    QString IconFile;
    qint32 IconIndex = 0;
};
