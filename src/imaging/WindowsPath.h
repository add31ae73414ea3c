#pragma once

#include <QString>
#include <QStringView>

// Extension and folder of a path or address text. Only "\" separates path parts here: "/" is an
// ordinary character, so an address whose only dot is in its host name has everything after that
// dot as its "extension". Both scans read from the end and stop at the first separator.
class WindowsPath final {
  public:
    // The characters after the last dot, or "" when the text has no dot after its last "\".
    static QString getExtension(QStringView text);
    // The text up to and including its last "\"; the whole text when it has none.
    static QString getFolder(QStringView text);
};
