#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// The downloaded tile pictures in "Resources/img" of the cache folder, found without regard to
// letter case. A name is probed directly first; only a miss consults a listing of the folder, and the
// folder is listed again only when its modification time says a file was added or removed, so a
// page of tiles costs one listing at most, not one per tile.
class PictureCacheFolder final {
public:
    // The path of the cached picture called `name` (any letter case), or "" when there is none.
    // `cachePath` is the folder that holds Resources/img (the program folder of a portable box).
    QString find(const QString& cachePath, const QString& name);

    // How often the folder was listed; for tests.
    int listings() const { return listings_; }

private:
    QString folder_;
    QDateTime listedAt_;
    QHash<QString, QString> namesByFoldedName_;
    int listings_ = 0;
};
