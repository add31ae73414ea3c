/*
 * Builds the game the launcher is about to play, either from a clicked tile or from a catalog row,
 * and works out where its files are kept. fromRow trims the row's texts, falls back to the
 * translated "nothing yet" text and makes the address absolute against the SWF host;
 * addCatalogExtras then adds the file record, extra files and player options read by ID. The
 * GameLaunch helpers derive the local folder, a file name bounded to 255 UTF-8 bytes, and
 * extra-file URLs, and check that every kept file is present.
 */
#include "catalog/CurrentGame.h"

#include "catalog/CatalogExtras.h"
#include "catalog/GamePlayerOptions.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace {

// A null value, or one that is blank after trimming, yields whenEmpty.
QString trimmedOr(const QVariant& value, const QString& whenEmpty) {
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    return text.isEmpty() ? whenEmpty : text;
}

// Accepts only 1 to 10 ASCII digits, so a sign, a space, a dot or a slash in the ID text never
// reaches a folder path.
bool isDecimal(const QString& text) {
    if (text.isEmpty() || text.size() > 10) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

// A tile has no catalog row, so both texts are the placeholder, and previousIdText is carried over
// so gameFolder keeps resolving the earlier ID.
CurrentGame CurrentGame::fromTile(const QString& caption, const QString& path,
                                  const QString& previousIdText) {
    CurrentGame game;
    game.name = caption;
    game.instructions = QCoreApplication::translate("GameLaunch", qUtf8Printable(GameLaunch::kNothingYet));
    game.introduction = game.instructions;
    game.address = path;
    game.idText = previousIdText;
    return game;
}

CurrentGame CurrentGame::fromRow(const QVariant& name, const QVariant& introduction,
                                 const QVariant& instructions, const QVariant& address, qint32 id,
                                 const QString& swfHostUrl) {
    CurrentGame game;
    game.idText = QString::number(id);
    game.name = trimmedOr(name, QString());
    const QString nothingYet =
        QCoreApplication::translate("GameLaunch", qUtf8Printable(GameLaunch::kNothingYet));
    game.instructions = trimmedOr(instructions, nothingYet);
    game.introduction = trimmedOr(introduction, nothingYet);
    // The address is taken as stored: a blank inside a file name is part of it.
    const QString raw = address.isNull() ? QString() : address.toString();
    game.address = GameLaunch::absoluteAddress(raw, swfHostUrl);
    return game;
}

void CurrentGame::addCatalogExtras(const CatalogDatabase& db, qint32 id) {
    file = CatalogExtras::file(db, id);
    extraFiles = CatalogExtras::extraFiles(db, id);
    playerOptions = GamePlayerOptions::toRuffle(CatalogExtras::player(db, id));
}

namespace GameLaunch {

QString absoluteAddress(const QString& address, const QString& swfHostUrl) {
    if (address.isEmpty() || address.contains(QLatin1String("http://")) ||
        address.contains(QLatin1String("https://"))) {
        return address;
    }
    return swfHostUrl + address;
}

bool isSwfAddress(const QString& address) {
    // Only the last 8 characters are looked at, so a query after the name still passes:
    // "a.swf?x=1" ends in ".swf?x=1".
    return address.right(8).contains(QLatin1String(".swf"));
}

QString panelText(const QString& introduction, const QString& instructions) {
    QString steps = instructions;
    steps.replace(QStringLiteral("百度搜索"), QStringLiteral("百度搜索 Tembrisk "));
    steps.replace(QStringLiteral("操作说明:"), QStringLiteral("操作说明:\r\n    "));
    QString intro = introduction;
    intro.replace(QStringLiteral("百度搜索"), QStringLiteral("百度搜索 Tembrisk"));
    return intro + QStringLiteral("\r\n\r\n") + steps;
}

QString safeFileName(const QString& name, const QString& extension) {
    constexpr qsizetype kMaxBytes = 255;
    // With ".swf" (4 bytes), room is 251 bytes for the name itself.
    const qsizetype room = kMaxBytes - extension.toUtf8().size();
    // Every UTF-16 unit takes at least one byte in UTF-8, so what lies beyond `room` units never fits.
    QStringView kept = QStringView(name).left(qMax<qsizetype>(room, 0));
    if (kept.size() < name.size() && !kept.isEmpty() && kept.back().isHighSurrogate() &&
        name[kept.size()].isLowSurrogate()) {
        kept.chop(1); // never half a character
    }
    QString safe;
    safe.reserve(kept.size());
    for (const QChar c : kept) {
        const bool unsafe =
            c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F;
        safe += unsafe ? QLatin1Char('_') : c;
    }
    // An empty name, "." or ".." would name the folder itself or its parent, so it becomes "_".
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) {
        safe = QStringLiteral("_");
    }
    QByteArray bytes = safe.toUtf8();
    if (bytes.size() > room) {
        // Cut once, then step back over continuation bytes so no character is split.
        qsizetype cut = room;
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.truncate(cut);
        safe = QString::fromUtf8(bytes);
    }
    return safe + extension;
}

QString gameFolder(const QString& dataPath, const QString& idText) {
    const QString base = dataPath + QStringLiteral("game/");
    // An ID that is not decimal falls back to the shared game/ folder.
    return isDecimal(idText) ? base + idText + QLatin1Char('/') : base;
}

QString swfPath(const QString& dataPath, const CurrentGame& game) {
    return gameFolder(dataPath, game.idText) + safeFileName(game.name, QStringLiteral(".swf"));
}

QString extraFilePath(const QString& dataPath, const CurrentGame& game, const QString& path) {
    return gameFolder(dataPath, game.idText) + path;
}

QString extraFileAddress(const QString& swfAddress, const QString& path) {
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // Each segment is encoded on its own, so slashes still separate folders while a '#', '?'
        // or space in a name stays part of the name; the result resolves against the SWF address's
        // folder.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    }
    return QUrl(swfAddress).resolved(QUrl(parts.join(QLatin1Char('/')))).toString(QUrl::FullyEncoded);
}

bool allFilesKept(const QString& dataPath, const CurrentGame& game) {
    if (!QFileInfo(swfPath(dataPath, game)).isFile()) {
        return false;
    }
    for (const GameExtraFile& f : game.extraFiles) {
        const QFileInfo kept(extraFilePath(dataPath, game, f.path));
        // The size is compared only when the file has a record; the hash is not read here.
        if (!kept.isFile() || (f.expected && kept.size() != f.expected->size)) {
            return false;
        }
    }
    return true;
}

} // namespace GameLaunch
