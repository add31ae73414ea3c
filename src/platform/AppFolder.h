#pragma once

#include <QString>

// The program folder and its files. Shipped and cached files are looked up without regard to letter
// case, the way the program has always named them ("Resources\Img" and "Resources/img/" are one
// folder); both "/" and "\" separate names.
namespace AppFolder {

// The executable's folder with a trailing "/" (never a second one).
QString programFolder();
QString withTrailingSlash(const QString& folder);

// Joins `relative` to `base`, taking for each name the entry that already exists whatever its case;
// names that do not exist yet keep the spelling given. A trailing separator is kept as "/".
QString resolve(const QString& base, const QString& relative);

} // namespace AppFolder
