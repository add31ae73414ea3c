#pragma once

#include <QString>

// The page the web view shows when there is no server: the program's built-in page, written into
// Resources/weberror/ next to its two pictures (which are installed, not written).
namespace OfflinePage {

// The built-in page text.
QString text();
// Writes the page (ANSI code page, one line break after it) as Resources/weberror/error.html under
// `appPath`, replacing any earlier copy only once the new one is complete. Returns its full path,
// or an empty text when it could not be written.
QString write(const QString& appPath);
// As above; when the program folder cannot be written, the page goes to `fallbackFolder`/weberror
// (a writable data folder) with copies of its two pictures, so the view never stays blank.
QString write(const QString& appPath, const QString& fallbackFolder);

} // namespace OfflinePage
