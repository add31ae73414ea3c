/*
 * Checks that the files a catalog's games point at are served, against either a manifest of
 * "SHA256 SIZE PATH" lines or a real folder. fromManifest leaves folder_ empty, and that emptiness
 * is what switches lookUp and exists to the manifest map instead of the file system. check walks
 * the games, maps each web picture, game file and extra file to a relative served path through
 * ServedPath, and reports each missing file or size or hash mismatch with its location. With fill,
 * it copies measured values into entries the source left without them. manifestOf writes the text
 * that fromManifest reads.
 */
#include "GameFiles.h"

#include "catalog/CurrentGame.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// The path under the server's folder that `address` names; nothing for an address with no path.
std::optional<QString> ServedPath(const QString& address) {
    const QUrl url(address);
    QString path = url.path(QUrl::FullyDecoded);
    if (!url.isValid() || path.isEmpty() || path.endsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    // The folder is a jail: ".." could name a file anywhere else.
    path = QDir::cleanPath(path);
    while (path.startsWith(QLatin1Char('/'))) {
        path.remove(0, 1);
    }
    // A path that still climbs out after cleaning is refused, and so is one naming the root
    // itself.
    if (path.isEmpty() || path == QLatin1String("..") || path.startsWith(QLatin1String("../"))) {
        return std::nullopt;
    }
    return path;
}

bool IsWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

} // namespace

std::optional<GameFiles> GameFiles::fromManifest(const QByteArray& text, QString* error) {
    GameFiles files;
    files.origin_ = QStringLiteral("the manifest");
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // The line is split at its first two spaces only, so the path may itself contain spaces:
        // "<hash> 300 games/a b.swf" gives size 300 and path "games/a b.swf". A line with fewer
        // than two spaces leaves sized false and is rejected.
        const qsizetype first = line.indexOf(QLatin1Char(' '));
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(' '), first + 1);
        bool sized = false;
        const qint64 size = second < 0 ? -1 : line.mid(first + 1, second - first - 1).toLongLong(&sized);
        const QString sha = line.left(first).toLower();
        const QString path = second < 0 ? QString() : line.mid(second + 1);
        // The line number reported counts from 1 over all lines, blank and comment lines included,
        // and the first bad line ends the whole read.
        if (!sized || size < 0 || !GameFileCheck::isSha256Text(sha) || path.isEmpty()) {
            if (error) {
                *error = QStringLiteral("line %1 is not \"SHA256 SIZE PATH\"").arg(i + 1);
            }
            return std::nullopt;
        }
        // Cleaned like the paths ServedPath yields, so that different spellings of one path meet
        // on one key.
        files.manifest_.insert(QDir::cleanPath(path), {size, sha});
    }
    return files;
}

GameFiles GameFiles::fromFolder(const QString& folder) {
    GameFiles files;
    // Both lookUp and exists now read the file system under this folder. An empty folder name
    // would instead leave them answering from the empty manifest.
    files.folder_ = folder;
    files.origin_ = folder;
    return files;
}

QByteArray GameFiles::manifestOf(const QString& folder) {
    QStringList paths;
    // Absolute, so that each file's path comes out relative to the folder itself.
    const QDir root(QFileInfo(folder).absoluteFilePath());
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << root.relativeFilePath(it.next());
    }
    // Sorted so that the same folder always yields the same text.
    std::sort(paths.begin(), paths.end());
    QByteArray out;
    for (const QString& path : paths) {
        // A file whose digest gives nothing is left out rather than failing the whole manifest.
        if (const auto digest = GameFileCheck::digest(root.filePath(path))) {
            out += digest->sha256.toLatin1() + ' ' + QByteArray::number(digest->size) + ' ' + path.toUtf8() +
                   '\n';
        }
    }
    return out;
}

std::optional<GameFileCheck::Expected> GameFiles::lookUp(const QString& path) const {
    if (folder_.isEmpty()) {
        const auto it = manifest_.constFind(path);
        return it == manifest_.constEnd() ? std::nullopt : std::optional(*it);
    }
    // Folder mode hashes the file on disk on every call; nothing is cached.
    return GameFileCheck::digest(QDir(folder_).filePath(path));
}

bool GameFiles::exists(const QString& path) const {
    // Unlike lookUp, this does not hash, so a picture in folder mode only needs to exist as a
    // file.
    return folder_.isEmpty() ? manifest_.contains(path) : QFileInfo(QDir(folder_).filePath(path)).isFile();
}

void GameFiles::checkExtraFiles(CatalogGame& g, const QString& address, const QString& where,
                                const QString& path, bool fill, std::vector<CatalogSource::Problem>& out) const {
    for (size_t j = 0; j < g.extraFiles.size(); ++j) {
        GameExtraFile& file = g.extraFiles[j];
        if (GameFileCheck::extraPathRefusal(file.path)) {
            continue; // the source's own problem, said once there
        }
        const QString at = path + QStringLiteral(".files[%1]").arg(j);
        // The extra file's address is built from the game's absolute address, then mapped to a
        // served path like any other.
        const auto served = ServedPath(GameLaunch::extraFileAddress(address, file.path));
        const auto actual = served ? lookUp(*served) : std::nullopt;
        if (!actual) {
            out.push_back({where,
                           QStringLiteral("\"files\": %1 is not in %2").arg(served.value_or(file.path), origin_),
                           at});
        } else if (!file.expected) {
            if (fill) {
                file.expected = actual;
            }
        } else if (file.expected->size != actual->size) {
            out.push_back({where,
                           QStringLiteral("\"files\": \"bytes\" of %1 is %2 but %3 has %4 bytes")
                               .arg(file.path)
                               .arg(file.expected->size)
                               .arg(*served)
                               .arg(actual->size),
                           at + QStringLiteral(".bytes")});
        } else if (file.expected->sha256.compare(actual->sha256, Qt::CaseInsensitive) != 0) {
            out.push_back({where,
                           QStringLiteral("\"files\": \"sha256\" of %1 does not match %2 (its SHA-256 is %3)")
                               .arg(file.path, *served, actual->sha256),
                           at + QStringLiteral(".sha256")});
        }
    }
}

std::vector<CatalogSource::Problem> GameFiles::check(CatalogContents& contents, const QString& swfHostUrl,
                                                     bool fill) const {
    std::vector<CatalogSource::Problem> out;
    for (size_t i = 0; i < contents.games.size(); ++i) {
        CatalogGame& g = contents.games[i];
        const QString where = QStringLiteral("games[%1] (id %2)").arg(i).arg(g.id);
        const QString path = QStringLiteral("games[%1]").arg(i);
        // Pictures given as any other kind of address are not checked here.
        if (IsWebAddress(g.pictureAddress)) {
            const auto served = ServedPath(g.pictureAddress);
            if (!served || !exists(*served)) {
                out.push_back({where,
                               QStringLiteral("\"picture\" %1 is not in %2")
                                   .arg(served.value_or(g.pictureAddress), origin_),
                               path + QStringLiteral(".picture")});
            }
        }
        const QString written = g.gameAddress.value_or(QString());
        // Written addresses, including ones starting with a slash, are resolved against swfHostUrl
        // before being mapped to a served path.
        const QString address = GameLaunch::absoluteAddress(written, swfHostUrl);
        // An address of another kind is the source's own problem, said once there.
        if (!(IsWebAddress(written) || written.startsWith(QLatin1Char('/'))) ||
            !GameLaunch::isSwfAddress(address)) {
            continue; // web pages are not fetched as one file
        }
        // Extra files are checked before the game file, so their problems are still reported when
        // the game file is missing and the loop moves on below.
        checkExtraFiles(g, address, where, path, fill, out);
        const auto served = ServedPath(address);
        const auto actual = served ? lookUp(*served) : std::nullopt;
        if (!actual) {
            out.push_back({where,
                           QStringLiteral("\"address\": the game file %1 is not in %2")
                               .arg(served.value_or(address), origin_),
                           path + QStringLiteral(".address")});
            continue;
        }
        // A size or hash already in the source is never overwritten, even with fill; only a game
        // with none gets the measured values.
        if (!g.file) {
            if (fill) {
                g.file = actual;
            }
        } else if (g.file->size != actual->size) {
            out.push_back({where,
                           QStringLiteral("\"bytes\" is %1 but %2 has %3 bytes")
                               .arg(g.file->size)
                               .arg(*served)
                               .arg(actual->size),
                           path + QStringLiteral(".bytes")});
        } else if (g.file->sha256.compare(actual->sha256, Qt::CaseInsensitive) != 0) {
            out.push_back({where,
                           QStringLiteral("\"sha256\" does not match %1 (its SHA-256 is %2)")
                               .arg(*served, actual->sha256),
                           path + QStringLiteral(".sha256")});
        }
    }
    return out;
}
