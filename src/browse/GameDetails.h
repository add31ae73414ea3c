#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class CatalogDatabase;

// The texts of the detail panel for one game, read from the catalog.
// Missing data reads as placeholders: no category row, no size, no description and no tag at all
// each show a "暂无…" text; a tag number without a GameLabel row is left out.
struct GameDetails {
    static inline const QString kNoSize = QStringLiteral(QT_TRANSLATE_NOOP("GameDetails", "暂无简介"));
    static inline const QString kNoDescription =
        QStringLiteral(QT_TRANSLATE_NOOP("GameDetails", "暂无软件简介..."));
    static inline const QString kNoCategory = QStringLiteral(QT_TRANSLATE_NOOP("GameDetails", "暂无"));
    static inline const QString kNoTags = QStringLiteral(QT_TRANSLATE_NOOP("GameDetails", "暂无"));
    // Dropped from tag names: every tag of the old catalogs carried it.
    static inline const QString kCollectionSuffix = QStringLiteral("小游戏合集");

    QString name;
    QString category;
    QString size;
    QString tags; // each name after one space
    QString description;

    // nullopt when the catalog is closed or has no game `id`.
    static std::optional<GameDetails> read(const CatalogDatabase& catalog, qint32 id);
};
