#pragma once

#include "app/AppSettings.h"
#include "app/IniFile.h"
#include "catalog/CatalogDatabase.h"
#include "catalog/RecordSet.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// Missing tile pictures waiting for download, with the tile slot each belongs to. Entries
// [0, Last] are queued; Pos is -1 when nothing is queued, the last queued entry while a view is
// built, and the entry being fetched afterwards; Hold stops the chain while a view is built.
struct PictureQueue {
    static constexpr int kCapacity = 51;
    QStringList Urls;
    QList<qint16> Tiles;
    qint32 Pos = -1;
    qint32 Last = -1;
    bool Hold = false;

    void Clear() {
        Urls.clear();
        Tiles.clear();
        Pos = -1;
        Last = -1;
    }

    // Queues one picture at Pos + 1. False, and nothing queued, when all kCapacity positions are
    // taken (the tile then keeps its placeholder).
    bool Append(const QString& url, qint16 tile) {
        if (Pos < -1 || Pos + 1 >= kCapacity) {
            return false;
        }
        ++Pos;
        if (Urls.size() <= Pos) {
            Urls.resize(Pos + 1);
        }
        if (Tiles.size() <= Pos) {
            Tiles.resize(Pos + 1);
        }
        Urls[Pos] = url;
        Tiles[Pos] = tile;
        return true;
    }
};

// Everything that lives for the whole run and that several windows and views share. Start-up fills
// it; one instance is handed by reference to whoever needs it (there is no global accessor).
struct AppState {
    QString AppPath;   // program folder, always ending in "/"
    QString ServerUrl; // web base address from discovery; may be empty (offline)
    QString CaptionFontFamily; // empty when no caption font could be chosen
    qint16 PageSize = 32;
    qint32 TileIndex = 0;
    bool IconState = false; // large tile pictures

    CatalogDatabase CatalogConnection;
    RecordSet GameRecordset;
    RecordSet ListRecordset;
    RecordSet LabelRecordset;

    IniFile ConfigFile;
    AppSettings Settings;

    QString SkinName;
    QRgb CaptionColor = 0xFF000000u;
    quint32 BreadcrumbColor = 0xC0C0C0u; // OLE colour, see platform/OleColor.h

    qint32 NextPageStart = 1;
    bool HomeView = false;
    bool AllGamesView = false;
    bool CategoryView = false;
    bool RandomView = false;
    bool CatalogBusy = false;
    QString Breadcrumb;
    QString GameFilter;
    QString GameFilterText;
    PictureQueue Pictures;

    // The game being launched (filled by the launcher, read by the player window).
    QString CurrentGameName;
    QString CurrentGameInstructions;
    QString CurrentGameIntroduction;
    QString CurrentGameAddress;
    QString CurrentGameIdText;

    bool UsesDefaultSkin() const { return SkinName.isEmpty() || SkinName == QStringLiteral("默认"); }
};
