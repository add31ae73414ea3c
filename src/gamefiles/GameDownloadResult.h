#pragma once

#include <QMetaType>
#include <QString>

// How fetching the files of one game ended. Exactly one reaches the watchers of a started job.
struct GameDownloadResult {
    enum class Status {
        Ok,             // every file is in the game's folder and matches the catalog
        Cancelled,      // cancel() was called
        DownloadFailed, // a file could not be fetched (address, server, network, size cap)
        Mismatch,       // a fetched file differs from the catalog's size and SHA-256
        NotSwf,         // the movie fetched without a record does not begin like an SWF file
        WriteError,     // a file could not be put in place
    };

    Status status = Status::Ok;
    QString message;       // one line for the log; empty when Ok
    QString failedAddress; // the file that failed, when one did
    qint64 bytesFetched = 0;
    int filesFetched = 0; // 0: everything was already kept

    bool ok() const { return status == Status::Ok; }
};

Q_DECLARE_METATYPE(GameDownloadResult)
