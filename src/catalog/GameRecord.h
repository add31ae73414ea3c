#pragma once

#include <QString>

class RecordSet;

// The values of one game row as the program passes them around. Introduction and Instructions read
// "暂无" when the row holds NULL; GameAddress is empty then.
struct GameRecord {
    qint32 ID = 0;
    QString Name;
    QString Category;
    QString Introduction;
    QString Instructions;
    QString GameAddress;
    QString PictureAddress;
    QString Tags;
    QString SizeText;
    QString Description;

    // The current row of a record set opened on "select * from GameTable ...".
    static GameRecord FromCurrentRow(RecordSet& rows);
};
