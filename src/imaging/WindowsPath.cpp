/*
 * Both functions scan the text backwards and stop at the first backslash. Example:
 * "C:\games\run.exe" gives the extension "exe" and the folder "C:\games\".
 */
#include "imaging/WindowsPath.h"

QString WindowsPath::getExtension(QStringView text) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            return text.mid(i + 1).toString();
        }
        if (c == QLatin1Char('\\')) {
            return {};
        }
    }
    return {};
}

QString WindowsPath::getFolder(QStringView text) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == QLatin1Char('\\')) {
            return text.left(i + 1).toString();
        }
    }
    // A text with no backslash, including an empty one, is its own folder.
    return text.toString();
}
