#pragma once

#include "catalog/CatalogSource.h"
#include "catalog/GameFileCheck.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The files a catalog's addresses name, as the server will serve them: a folder laid out as the
// server's (an address's path is the file's path under it; a relative game address is taken under
// the SWF host first), or a manifest of "SHA256 SIZE PATH" lines, one a file, as `hash` prints it.
class GameFiles final {
public:
    // A manifest's lines; nothing (and `error` says which line) when one is not "hash size path".
    static std::optional<GameFiles> fromManifest(const QByteArray& text, QString* error);
    static GameFiles fromFolder(const QString& folder);

    // Every file under `folder`, as manifest lines in path order.
    static QByteArray manifestOf(const QString& folder);

    // Each SWF game's file, its extra files (beside it on the server) and each web picture must be
    // there; recorded sizes and SHA-256 must match the files, and what has no record gets one from
    // its file (when `fill`).
    std::vector<CatalogSource::Problem> check(CatalogContents& contents, const QString& swfHostUrl,
                                              bool fill) const;

private:
    void checkExtraFiles(CatalogGame& g, const QString& address, const QString& where, const QString& path,
                         bool fill, std::vector<CatalogSource::Problem>& out) const;
    std::optional<GameFileCheck::Expected> lookUp(const QString& path) const;
    bool exists(const QString& path) const;

    QString folder_; // empty: the manifest answers
    QHash<QString, GameFileCheck::Expected> manifest_;
    QString origin_; // named in problems: the folder or "the manifest"
};
