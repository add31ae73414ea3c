/*
 * Keeps updated catalogs as numbered files in the data folder's catalog subfolder, each beside a
 * .sig file, with the file name as the only index. revisions lists them by name, highest first.
 * install writes the signature, renames the downloaded catalog into place and removes lower
 * revisions. choose deletes wrongly named files, then verifies stored catalogs from the highest
 * down. It returns the first one newer than the shipped catalog and deletes those it will never
 * open.
 */
#include "update/CatalogStore.h"

#include "update/CatalogVerifier.h"
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogRevision.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace CatalogStore {
namespace {

// Every name a revision can have: 1 to 9223372036854775807 (CatalogRevision::kMax), 19 digits at most.
const QRegularExpression& storedName() {
    // The first digit is 1 to 9, so "r0" and "r007" never match. A 19-digit value above the qint64
    // maximum still matches, but toLongLong then fails and revisionOfName gives 0.
    static const QRegularExpression pattern(QStringLiteral("^Vellorin\\.r([1-9][0-9]{0,18})\\.ocx$"));
    return pattern;
}

// The revision a stored catalog's name gives, or 0 when the name is not one the store gives.
qint64 revisionOfName(const QString& name) {
    const auto match = storedName().match(name);
    bool ok = false;
    // ok stays false without a match, so a name that does not match also gives 0.
    const qint64 revision = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    return ok ? revision : 0;
}

void removeStored(const QString& file, const QString& why, QStringList* removed) {
    // Both files are removed whether or not they exist; a failed removal is not reported.
    QFile::remove(file);
    QFile::remove(signatureFor(file));
    if (removed) {
        *removed << QStringLiteral("%1 is removed: %2").arg(file, why);
    }
}

QByteArray readSmall(const QString& path) {
    QFile file(path);
    // Reads at most 4096 bytes; a missing or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

} // namespace

QString folderIn(const QString& dataPath) {
    QString folder = dataPath;
    // The slash is added only when missing, so "/data" and "/data/" both give "/data/catalog".
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder + QStringLiteral("catalog");
}

QString fileFor(const QString& dataPath, qint64 revision) {
    // Revision 42 gives "<data>/catalog/" followed by the stored name with "r42".
    return folderIn(dataPath) + QStringLiteral("/Vellorin.r%1.ocx").arg(revision);
}

QString signatureFor(const QString& catalogFile) {
    return catalogFile + QStringLiteral(".sig");
}

QString downloadFolderIn(const QString& dataPath) {
    return folderIn(dataPath) + QStringLiteral("/download");
}

std::vector<qint64> revisions(const QString& dataPath) {
    std::vector<qint64> found;
    // Only regular .ocx files are listed, and names storedName rejects are dropped, so .sig files
    // and stray files never count.
    const QStringList names = QDir(folderIn(dataPath)).entryList({QStringLiteral("*.ocx")}, QDir::Files);
    for (const QString& name : names) {
        if (const qint64 revision = revisionOfName(name); revision > 0) {
            found.push_back(revision);
        }
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

bool install(const QString& dataPath, const QString& downloadedFile, const QByteArray& signatureFile,
             qint64 revision, QString* error) {
    const QString target = fileFor(dataPath, revision);
    QSaveFile signature(signatureFor(target));
    // The signature is committed before the catalog moves, so a catalog under its final name
    // always has its signature; an uncommitted QSaveFile leaves the old signature as it was.
    if (!QDir().mkpath(folderIn(dataPath)) || !signature.open(QIODevice::WriteOnly) ||
        signature.write(signatureFile) != signatureFile.size() || !signature.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(signatureFor(target), signature.errorString());
        return false;
    }
    // rename(2) replaces the target in one step; QFile::rename would not overwrite it.
    if (std::rename(QFile::encodeName(downloadedFile).constData(), QFile::encodeName(target).constData()) !=
        0) {
        *error = QStringLiteral("cannot move %1 to %2: %3")
                     .arg(downloadedFile, target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Only lower revisions go; the new one and any higher stored revision stay.
    for (const qint64 older : revisions(dataPath)) {
        if (older < revision) {
            QFile::remove(fileFor(dataPath, older));
            QFile::remove(signatureFor(fileFor(dataPath, older)));
        }
    }
    return true;
}

Choice choose(const QString& shippedFile, const QString& dataPath, const QByteArray& publicKeyBase64,
              const QByteArray& password) {
    // Starts as the shipped catalog's answer; removed and note gather as stored ones are passed
    // over, and it is returned unless a stored one wins.
    Choice shipped{shippedFile, -1, false, QString(), {}};
    // A catalog under a name the store never gives (a revision out of range, a leading zero) would
    // never be opened, nor replaced by a later install: it goes, with its signature.
    const QDir folder(folderIn(dataPath));
    const QStringList names = folder.entryList({QStringLiteral("Vellorin.r*.ocx")}, QDir::Files);
    for (const QString& name : names) {
        if (revisionOfName(name) == 0) {
            removeStored(folder.filePath(name),
                         QStringLiteral("its name holds no revision from 1 to %1").arg(CatalogRevision::kMax),
                         &shipped.removed);
        }
    }
    bool shippedKnown = false;
    // Highest first: the first catalog that verifies decides, either winning or ending the loop.
    for (const qint64 stored : revisions(dataPath)) {
        const QString file = fileFor(dataPath, stored);
        const CatalogVerifier::Result checked = CatalogVerifier::verify(
            file, readSmall(signatureFor(file)), publicKeyBase64, password, CatalogVerifier::Depth::Tables);
        // A failed check removes the pair and tries the next lower revision; note keeps the last
        // failure.
        if (!checked.ok) {
            shipped.note = checked.error;
            removeStored(file, checked.error, &shipped.removed);
            continue;
        }
        // The shipped catalog's revision is only worth a key derivation when there is a rival.
        if (!shippedKnown) {
            CatalogDatabase catalog;
            // If the shipped catalog does not open, its revision is -1, so any verified stored
            // revision wins.
            shipped.revision =
                catalog.open(shippedFile, password) ? CatalogRevision::read(catalog.handle()) : -1;
            shippedKnown = true;
        }
        // Stored 12 against shipped 10 opens the stored one; against shipped 12 it is passed over.
        if (checked.revision > shipped.revision) {
            return Choice{file, checked.revision, true, QString(), shipped.removed};
        }
        shipped.note = QStringLiteral("%1 is revision %2, not newer than the shipped catalog's %3")
                           .arg(file)
                           .arg(checked.revision)
                           .arg(shipped.revision);
        // The shipped catalog only grows with a new box: an older stored one is never opened again.
        for (const qint64 older : revisions(dataPath)) {
            // This revision and every lower one go, since none is newer than the shipped catalog.
            if (older <= stored) {
                removeStored(
                    fileFor(dataPath, older),
                    QStringLiteral("not newer than the shipped catalog (revision %1)").arg(shipped.revision),
                    &shipped.removed);
            }
        }
        // Nothing lower can be newer than the shipped catalog, so the search ends.
        break;
    }
    return shipped;
}

} // namespace CatalogStore
