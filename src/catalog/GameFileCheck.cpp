/*
 * Holds a game file against what the catalog records. verify compares the size cheaply and only
 * then hashes the whole file through digest. isSha256Text tests recorded hash text, and
 * extraPathRefusal screens the relative paths of a game's extra files, returning the first reason
 * found.
 */
#include "catalog/GameFileCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

std::optional<GameFileCheck::Expected> GameFileCheck::digest(const QString& path) {
    QFile file(path);
    // A folder or an unreadable file gives nothing, which verify reports as Missing.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reading the file into the hash can fail part way; that also gives nothing.
    if (!hash.addData(&file)) {
        return std::nullopt;
    }
    // The size is the open file's size when hashed, and the hex digits are lowercase.
    return Expected{file.size(), QString::fromLatin1(hash.result().toHex())};
}

GameFileCheck::Verdict GameFileCheck::verify(const QString& path, const std::optional<Expected>& expected) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return Verdict::Missing;
    }
    // The file's presence is checked before the record, so a game without a record still needs its
    // file to be playable.
    if (!expected) {
        return Verdict::NotRecorded;
    }
    if (info.size() != expected->size) {
        return Verdict::WrongSize;
    }
    const std::optional<Expected> actual = digest(path);
    if (!actual) {
        return Verdict::Missing;
    }
    // The size can change between the two looks; the hash decides then.
    if (actual->size != expected->size) {
        return Verdict::WrongSize;
    }
    // The comparison ignores case, so a recorded hash in uppercase still matches.
    return actual->sha256.compare(expected->sha256, Qt::CaseInsensitive) == 0 ? Verdict::Matches
                                                                              : Verdict::WrongHash;
}

bool GameFileCheck::isSha256Text(const QString& text) {
    // Exactly 64 characters, lowercase hex only: a hash written in uppercase is refused here.
    if (text.size() != 64) {
        return false;
    }
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

std::optional<QString> GameFileCheck::extraPathRefusal(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("is empty");
    }
    if (path.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("must be relative to the game's folder, not begin with \"/\"");
    }
    // Characters are checked before the split, so "a\b" is refused for its "\" and never reaches
    // the part checks.
    for (const QChar c : path) {
        if (c == QLatin1Char('\\')) {
            return QStringLiteral("must use \"/\" between folders, not \"\\\"");
        }
        if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            return QStringLiteral("holds \"%1\", which a relative address cannot name").arg(c);
        }
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("holds a control character");
        }
    }
    // "a/../b" is refused for "..", and "a//b" or "a/" for an empty part.
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String("..")) {
            return QStringLiteral("leaves the game's folder (\"..\")");
        }
        if (part.isEmpty() || part == QLatin1String(".")) {
            return QStringLiteral("has an empty or \".\" part");
        }
        // The length is counted in the file system's encoding, so 100 CJK characters, 300 bytes in
        // UTF-8, are too long.
        if (QFile::encodeName(part).size() > 255) {
            return QStringLiteral("has a part longer than 255 bytes");
        }
    }
    return std::nullopt;
}
