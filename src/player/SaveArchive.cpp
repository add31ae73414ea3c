/*
 * Turns a list of saved entries into one archive file and back, and decides which imported entries
 * should overwrite the saves already present. write() serializes the entries with toJson() and
 * puts two lines before them: a header line (magic prefix plus kVersion) and a checksum line
 * holding the hex SHA-256 of the JSON body. read() checks those lines in order and only then
 * parses the body with fromJson(). ofGame() narrows a list to one game's keys. merge() compares an
 * imported list with the present one by key and counts the outcomes, which Merge::summary() turns
 * into a translated message.
 */
#include "player/SaveArchive.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SaveArchive {
namespace {

// The header line must begin with this prefix, followed directly by the version number, e.g. the
// prefix then "1".
const QByteArray kMagic = QByteArrayLiteral("TEMBRISK-SAVES ");
const QByteArray kSum = QByteArrayLiteral("sha256=");
constexpr int kMaxKeyLength = 1024;

// Every refusal carries an empty entry list, so a caller never gets partial data together with an
// error status.
Read refused(Status status, const QString& message) {
    return Read{status, message, {}};
}

} // namespace

QByteArray toJson(const QList<Entry>& entries) {
    QJsonArray list;
    for (const Entry& e : entries) {
        // The time goes out as a JSON number, that is a double, which holds millisecond times
        // exactly up to 2^53.
        list.append(QJsonObject{{QStringLiteral("key"), e.key},
                                {QStringLiteral("data"), e.data},
                                {QStringLiteral("time"), double(e.time)}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QList<Entry> fromJson(const QByteArray& json, bool* ok) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    bool good = error.error == QJsonParseError::NoError && doc.isArray();
    QList<Entry> entries;
    if (good) {
        for (const QJsonValue& value : doc.array()) {
            const QJsonObject o = value.toObject();
            const QString key = o.value(QStringLiteral("key")).toString();
            const QJsonValue data = o.value(QStringLiteral("data"));
            // A key names a game and an object: never empty, never a way out of its game's name.
            if (!value.isObject() || key.isEmpty() || key.size() > kMaxKeyLength ||
                !key.contains(QLatin1Char('/')) || !data.isString()) {
                // One bad entry voids the whole list: the result is empty and *ok false, never a
                // partial import.
                good = false;
                break;
            }
            // A missing or non-numeric time becomes 0, the value merge() treats as unknown age.
            entries.append(Entry{key, data.toString(), qint64(o.value(QStringLiteral("time")).toDouble())});
        }
    }
    if (ok) {
        *ok = good;
    }
    return good ? entries : QList<Entry>();
}

QByteArray write(const QList<Entry>& entries) {
    const QByteArray body = toJson(entries);
    // Layout: the header line, then "sha256=" and the lower-case hex digest of exactly the body
    // bytes, then the body with no newline added after it.
    return kMagic + QByteArray::number(kVersion) + '\n' + kSum +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n' + body;
}

Read read(const QByteArray& file) {
    // Size is checked first, before the content is searched or hashed.
    if (file.size() > kMaxFileBytes) {
        return refused(Status::TooLarge, QCoreApplication::translate(
                                             "SaveArchive", "存档文件太大，不是 Tembrisk 导出的存档。"));
    }
    const qsizetype firstEnd = file.indexOf('\n');
    const QByteArray first = firstEnd < 0 ? file : file.left(firstEnd);
    if (!first.startsWith(kMagic)) {
        return refused(Status::Foreign,
                       QCoreApplication::translate("SaveArchive", "这不是 Tembrisk 的存档文件。"));
    }
    bool numeric = false;
    const int version = first.mid(kMagic.size()).trimmed().toInt(&numeric);
    if (!numeric || version < 1) {
        return refused(Status::Damaged,
                       QCoreApplication::translate("SaveArchive", "存档文件已损坏（文件头不完整）。"));
    }
    if (version > kVersion) {
        return refused(Status::NewerVersion,
                       QCoreApplication::translate(
                           "SaveArchive", "这个存档文件来自更新版本的 Tembrisk（格式 %1），请先更新。")
                           .arg(version));
    }
    // A file with no newline at all (firstEnd < 0) has no checksum line and ends up Damaged here.
    const qsizetype secondEnd = firstEnd < 0 ? -1 : file.indexOf('\n', firstEnd + 1);
    if (secondEnd < 0) {
        return refused(Status::Damaged,
                       QCoreApplication::translate("SaveArchive", "存档文件已损坏（内容不完整）。"));
    }
    // trimmed() lets a \r\n line ending pass; the body is everything after the second newline and
    // is hashed as is.
    const QByteArray sumLine = file.mid(firstEnd + 1, secondEnd - firstEnd - 1).trimmed();
    const QByteArray body = file.mid(secondEnd + 1);
    if (!sumLine.startsWith(kSum) ||
        sumLine.mid(kSum.size()) != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()) {
        return refused(
            Status::Damaged,
            QCoreApplication::translate("SaveArchive", "存档文件已损坏（校验和不符），没有导入任何存档。"));
    }
    bool ok = false;
    QList<Entry> entries = fromJson(body, &ok);
    if (!ok) {
        return refused(
            Status::Damaged,
            QCoreApplication::translate("SaveArchive", "存档文件已损坏（内容无法读取），没有导入任何存档。"));
    }
    return Read{Status::Ok, QString(), entries};
}

// The prefix includes the slash, so game "7/a" does not pick up keys of "7/ab".
QList<Entry> ofGame(const QList<Entry>& entries, const QString& game) {
    if (game.isEmpty()) {
        return entries;
    }
    QList<Entry> found;
    for (const Entry& e : entries) {
        if (e.key.startsWith(game + QLatin1Char('/'))) {
            found.append(e);
        }
    }
    return found;
}

// When present holds duplicate keys, the last one inserted is compared. Example: present time 100,
// imported time 200, different data → replaced; present time 0 → keptNewer; equal times →
// keptNewer.
Merge merge(const QList<Entry>& present, const QList<Entry>& imported) {
    QHash<QString, Entry> there;
    for (const Entry& e : present) {
        there.insert(e.key, e);
    }
    Merge m;
    for (const Entry& e : imported) {
        const auto found = there.constFind(e.key);
        if (found == there.constEnd()) {
            m.toWrite.append(e);
            ++m.added;
        } else if (found->data == e.data) {
            ++m.unchanged;
        } else if (e.time > found->time && found->time > 0) {
            m.toWrite.append(e);
            ++m.replaced;
        } else {
            // Newer there, or of unknown age (a save from before times were kept): it stays.
            ++m.keptNewer;
        }
    }
    return m;
}

QString Merge::summary() const {
    // The added and replaced counts always appear; the other clauses appear only when their counts
    // are nonzero, and a full stop closes the text.
    QString text =
        QCoreApplication::translate("SaveArchive", "导入了 %1 个存档，更新了 %2 个").arg(added).arg(replaced);
    if (unchanged > 0) {
        text += QCoreApplication::translate("SaveArchive", "，%1 个本来就相同").arg(unchanged);
    }
    if (keptNewer > 0) {
        text += QCoreApplication::translate("SaveArchive", "；%1 个本机存档较新或无法比较新旧，已保留本机的")
                    .arg(keptNewer);
    }
    return text + QStringLiteral("。");
}

} // namespace SaveArchive
