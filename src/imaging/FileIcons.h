#pragma once

#include "imaging/ShortcutInfo.h"
#include "imaging/SizedImage.h"

#include <QString>

// Icons of Windows program files and shortcuts as 48 × 48 ARGB pictures. Nothing here reports an
// error: a file that cannot be read leaves the picture null or the record as far as it was filled.
namespace FileIcons {

inline constexpr int kIconSize = 48;
// Program files larger than this are not read (their icons are not worth the memory).
inline constexpr qint64 kMaxProgramFileSize = 64 * 1024 * 1024;
// Shortcut files are a few kilobytes; anything larger is not a shortcut.
inline constexpr qint64 kMaxShortcutFileSize = 1024 * 1024;

// Reads the shortcut `itemName` in `folder` (either "/" or "\" separates names, letter case does
// not matter; the ".lnk" the shell hides may be left off). targetPath is the path the shortcut points
// at; iconFile its icon file, or targetPath when it names none; iconIndex the icon number.
void resolveShortcut(const QString& folder, const QString& itemName, ShortcutInfo& info);

// The icon a shortcut shows: extractFileIcon(info.iconFile, info.iconIndex).
void shortcutIcon(const ShortcutInfo& info, SizedImage& img);

// Icon number `iconIndex` of a program file at 48 × 48, alpha kept. On success width and height
// are 48; on failure the picture is null and the size stays.
void extractFileIcon(const QString& fileName, int iconIndex, SizedImage& img);

} // namespace FileIcons
