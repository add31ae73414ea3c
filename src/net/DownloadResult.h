#pragma once

#include <QMetaType>
#include <QString>

// How one transfer ended. Exactly one of these reaches the watchers of a started transfer.
struct DownloadResult {
    enum class Status {
        Ok,             // the whole body is saved under `file`
        Cancelled,      // cancel() was called
        RefusedAddress, // not an http or https address, or a redirect was answered
        HttpError,      // an error status, a refused or broken connection, a body cut short
        Empty,          // the server answered with no bytes
        Stalled,        // no data for the stall limit
        WriteError,     // the file could not be written, or its name is refused
        TooLarge,       // the body is (or announces itself) larger than the cap
    };

    Status status = Status::Ok;
    QString message;  // one line a person can read; empty when Ok
    QString file;     // the saved file (Ok only)
    qint64 bytes = 0; // bytes saved (Ok) or received so far
    int httpStatus = 0;

    bool ok() const { return status == Status::Ok; }
};

Q_DECLARE_METATYPE(DownloadResult)
