#pragma once

#include <QString>

class RecordSet;

// The values of one game row as the program passes them around. Introduction and Instructions read
// "暂无" when the row holds NULL; GameAddress is empty then.
struct GameRecord {
    qint32 id = 0;
    QString name;
    QString category;
    QString introduction;
    QString instructions;
    QString gameAddress;
    QString pictureAddress;
    QString tags;
    QString sizeText;
    QString description;

    // The current row of a record set opened on "select * from GameTable ...".
    static GameRecord fromCurrentRow(RecordSet& rows);
};
