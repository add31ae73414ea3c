#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The catalogs a box has taken as updates, in the folder "catalog" of its data folder (never the
// program folder, which an installed box cannot write). Each revision is a pair of files,
// "Vellorin.r<n>.ocx" and its signature "Vellorin.r<n>.ocx.sig", and is checked again whenever it
// is chosen: a file changed after its download is never opened as a catalog.
//
// A pair is installed signature first, then the catalog renamed into place, so a catalog name never
// stands for a half-written file; a signature left alone by an interrupted install is ignored.
namespace CatalogStore {

QString folderIn(const QString& dataPath);
QString fileFor(const QString& dataPath, qint64 revision);
QString signatureFor(const QString& catalogFile);
// Where downloads wait for their check: inside the store, so the rename into place stays on one disk.
QString downloadFolderIn(const QString& dataPath);

// Revisions present in the store (by their names, not yet checked), highest first.
std::vector<qint64> revisions(const QString& dataPath);

// Takes `downloadedFile`, already checked to be `revision` signed by `signatureFile`, into the
// store, and removes every lower revision. False with `error` set when it cannot; the store is then
// as before, apart from a stray signature.
bool install(const QString& dataPath, const QString& downloadedFile, const QByteArray& signatureFile,
             qint64 revision, QString* error);

struct Choice {
    QString file;         // the catalog to open
    qint64 revision = -1; // a stored catalog's revision; the shipped one's is read only against a rival
    bool fromStore = false;
    QString note;        // why a stored catalog was passed over, for the log; empty when none was
    QStringList removed; // one line per stored catalog taken away because it will never be opened, with why
};

// The catalog a box opens: the highest stored revision whose signature verifies, that opens and is
// higher than the shipped catalog's, else the shipped one. Stored files it will never open (a name
// out of the revision range, a failed check, not newer than the shipped catalog) are removed. Slow (it checks
// files, derives keys): run it off the window thread.
Choice choose(const QString& shippedFile, const QString& dataPath, const QByteArray& publicKeyBase64,
              const QByteArray& password);

} // namespace CatalogStore
