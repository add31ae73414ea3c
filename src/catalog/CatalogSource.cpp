/*
 * Turns a catalog's JSON source into CatalogContents, checks the rules a catalog must keep, and
 * writes contents back out as JSON. parse() reads the categories, tags and games through Reader.
 * Reader notes a Problem for each field of the wrong shape and returns 0, empty or nullopt in its
 * place, so reading goes on to the end. Check() then applies the rules over the whole catalog (ID
 * order, category and tag ranges, addresses, extra files, pictures) and adds its own problems.
 * check() runs the same rules on contents read from elsewhere, without requiring each category and
 * tag to be used. toJson() writes a fixed layout that parse() reads back.
 */
#include "catalog/CatalogSource.h"

#include "catalog/GamePlayerOptions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

namespace CatalogSource {
namespace {

// The place named in messages about a game once its ID is known, e.g. index 4 with ID 5 gives
// "games[4] (id 5)".
QString GameWhere(int index, qint32 id) {
    return QStringLiteral("games[%1] (id %2)").arg(index).arg(id);
}

QString EntryWhere(const QString& table, int index) {
    return QStringLiteral("%1[%2]").arg(table).arg(index);
}

bool IsWholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) {
        return false;
    }
    // The range first: converting a double outside qint64 to an integer is undefined.
    const double d = v.toDouble();
    // The bounds are qint32's, so Int() and IntList() can cast the value without loss. The last
    // test rejects fractions: 3.5 becomes 3 as an integer, and 3.0 differs from 3.5.
    return d >= -2147483648.0 && d <= 2147483647.0 && d == double(qint64(d));
}

// Reads one source object field by field, noting each field that has the wrong shape.
class Reader {
public:
    // where_ is the text shown in messages and changes through SetWhere once a game's ID is read;
    // path_ stays the entry's JSON path. where_ is declared before path_, so it is initialized
    // first and copies `where` before path_ moves from it.
    Reader(const QJsonObject& object, QString where, std::vector<Problem>& problems)
        : object_(object), where_(where), path_(std::move(where)), problems_(problems) {}

    void SetWhere(const QString& where) { where_ = where; }

    // A missing key and a value of the wrong kind give different messages; both give 0, so the
    // caller goes on reading.
    qint32 Int(const QString& key) {
        const QJsonValue v = object_.value(key);
        if (!IsWholeNumber(v)) {
            Report(key,
                   v.isUndefined() ? QStringLiteral("is missing") : QStringLiteral("must be a whole number"));
            return 0;
        }
        return qint32(v.toDouble());
    }

    QString text(const QString& key) {
        const QJsonValue v = object_.value(key);
        if (!v.isString()) {
            Report(key, v.isUndefined() ? QStringLiteral("is missing") : QStringLiteral("must be a text"));
            return {};
        }
        return v.toString();
    }

    // JSON null is the way to say "none". A missing key is still reported, and the message asks
    // the writer to put null.
    std::optional<QString> OptionalText(const QString& key) {
        const QJsonValue v = object_.value(key);
        if (v.isNull()) {
            return std::nullopt;
        }
        if (!v.isString()) {
            Report(key, v.isUndefined() ? QStringLiteral("is missing (write null for none)")
                                        : QStringLiteral("must be a text or null"));
            return std::nullopt;
        }
        return v.toString();
    }

    // A single bad item empties the whole list and is reported once for the key, e.g. [1, "2", 3]
    // gives an empty list and one problem.
    std::vector<qint32> IntList(const QString& key) {
        const QJsonValue v = object_.value(key);
        std::vector<qint32> out;
        if (!v.isArray()) {
            Report(key, v.isUndefined() ? QStringLiteral("is missing")
                                        : QStringLiteral("must be a list of numbers"));
            return out;
        }
        for (const QJsonValue& item : v.toArray()) {
            if (!IsWholeNumber(item)) {
                Report(key, QStringLiteral("must be a list of whole numbers"));
                return {};
            }
            out.push_back(qint32(item.toDouble()));
        }
        return out;
    }

    // Keys outside `known` are reported, not ignored, so a misspelt field such as "descripton"
    // does not quietly drop its value.
    void CheckKeys(const QStringList& known) {
        for (const QString& key : object_.keys()) {
            if (!known.contains(key)) {
                Report(key, QStringLiteral("is not a known field"));
            }
        }
    }

private:
    // The message quotes the key, and the path appends it to the entry's path, e.g.
    // "games[2].name".
    void Report(const QString& key, const QString& what) {
        problems_.push_back(
            {where_, QStringLiteral("\"%1\" %2").arg(key, what), path_ + QLatin1Char('.') + key});
    }

public:
    // Neither key present means no record and no problem; only one present is reported on the
    // missing one.
    std::optional<GameFileCheck::Expected> File() {
        const QJsonValue bytes = object_.value(QStringLiteral("bytes"));
        const QJsonValue sha = object_.value(QStringLiteral("sha256"));
        if (bytes.isUndefined() && sha.isUndefined()) {
            return std::nullopt;
        }
        if (bytes.isUndefined() || sha.isUndefined()) {
            Report(bytes.isUndefined() ? QStringLiteral("sha256") : QStringLiteral("bytes"),
                   QStringLiteral("needs \"bytes\" and \"sha256\" together"));
            return std::nullopt;
        }
        // The size must be a whole number from 0 to 2^53, beyond which a double no longer holds
        // every whole number exactly. The bounds are tested before the cast to qint64.
        const bool sizeOk = bytes.isDouble() && bytes.toDouble() >= 0 &&
                            bytes.toDouble() <= 9007199254740992.0 &&
                            bytes.toDouble() == double(qint64(bytes.toDouble()));
        if (!sizeOk) {
            Report(QStringLiteral("bytes"), QStringLiteral("must be the file's size in bytes"));
        }
        // Both fields are checked before either result is used, so a bad size and a bad hash are
        // each reported in one run.
        if (!GameFileCheck::isSha256Text(sha.toString())) {
            Report(QStringLiteral("sha256"), QStringLiteral("must be 64 lowercase hexadecimal digits"));
        }
        if (!sizeOk || !GameFileCheck::isSha256Text(sha.toString())) {
            return std::nullopt;
        }
        return GameFileCheck::Expected{qint64(bytes.toDouble()), sha.toString()};
    }

    // "files": paths, or {"path", "bytes", "sha256"} objects for files whose record is written out.
    std::vector<GameExtraFile> ExtraFiles() {
        std::vector<GameExtraFile> files;
        const QJsonValue v = object_.value(QStringLiteral("files"));
        if (v.isUndefined()) {
            return files;
        }
        if (!v.isArray()) {
            Report(QStringLiteral("files"), QStringLiteral("must be a list of paths"));
            return files;
        }
        const QJsonArray array = v.toArray();
        for (int i = 0; i < array.size(); ++i) {
            const QString at = QStringLiteral("files[%1]").arg(i);
            const QJsonValue item = array.at(i);
            // A bare path carries no record of its size and hash.
            if (item.isString()) {
                files.push_back({item.toString()});
                continue;
            }
            if (!item.isObject()) {
                Report(at, QStringLiteral("must be a path or an object with \"path\", \"bytes\" and \"sha256\""));
                continue;
            }
            // An object item gets its own Reader with a separate problem list. That way each of
            // its messages can be prefixed with "files[i]: " and its path can run under the
            // game's, e.g. "games[0].files[1].bytes".
            std::vector<Problem> inner;
            Reader r(item.toObject(), where_, inner);
            r.path_ = path_ + QLatin1Char('.') + at;
            GameExtraFile file{r.text(QStringLiteral("path")), r.File()};
            // An object with neither "bytes" nor "sha256" makes File() return nullopt without a
            // problem. This line reports it, and only when nothing else was reported, so one
            // mistake yields one line.
            if (!file.expected && inner.empty()) {
                r.Report(QStringLiteral("bytes"), QStringLiteral("and \"sha256\" are needed in an object"));
            }
            r.CheckKeys({QStringLiteral("path"), QStringLiteral("bytes"), QStringLiteral("sha256")});
            for (Problem& p : inner) {
                p.what = at + QStringLiteral(": ") + p.what;
                problems_.push_back(std::move(p));
            }
            // The file is kept even when its object had problems. Its path is checked again in
            // CheckExtraFiles.
            files.push_back(std::move(file));
        }
        return files;
    }

    // Each problem that GamePlayerOptions::check finds is reported under "player.<key>". The
    // options are returned whole even when some were reported.
    QJsonObject Player() {
        const QJsonValue v = object_.value(QStringLiteral("player"));
        if (v.isUndefined()) {
            return {};
        }
        if (!v.isObject()) {
            Report(QStringLiteral("player"), QStringLiteral("must be an object of player settings"));
            return {};
        }
        const QJsonObject options = v.toObject();
        for (const GamePlayerOptions::Problem& p : GamePlayerOptions::check(options)) {
            problems_.push_back({where_, QStringLiteral("\"player\": \"%1\" %2").arg(p.key, p.what),
                                 path_ + QStringLiteral(".player.") + p.key});
        }
        return options;
    }

private:
    QJsonObject object_;
    QString where_;
    QString path_;
    std::vector<Problem>& problems_;
};

// The fields each entry or game may hold; anything else is reported by CheckKeys.
const QStringList kEntryKeys = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("picture")};
const QStringList kGameKeys = {
    QStringLiteral("id"),           QStringLiteral("name"),         QStringLiteral("category"),
    QStringLiteral("tags"),         QStringLiteral("size"),         QStringLiteral("description"),
    QStringLiteral("introduction"), QStringLiteral("instructions"), QStringLiteral("address"),
    QStringLiteral("picture"),      QStringLiteral("bytes"),        QStringLiteral("sha256"),
    QStringLiteral("player"),       QStringLiteral("files")};

// IDs [3, 7] become "/3/7/"; an empty list becomes empty text, which toJson writes back as [].
QString TagText(const std::vector<qint32>& tags) {
    if (tags.empty()) {
        return {};
    }
    QString text = QStringLiteral("/");
    for (qint32 t : tags) {
        text += QString::number(t) + QLatin1Char('/');
    }
    return text;
}

// A table that is not a list adds one problem and no entries. An entry object with bad fields is
// still kept with 0 or empty values, so the later checks can name what follows from them.
std::vector<CatalogEntry> ReadEntries(const QJsonObject& root, const QString& table,
                                      std::vector<Problem>& problems) {
    std::vector<CatalogEntry> entries;
    const QJsonValue v = root.value(table);
    if (!v.isArray()) {
        problems.push_back({QString(), QStringLiteral("\"%1\" must be a list").arg(table), table});
        return entries;
    }
    const QJsonArray array = v.toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject()) {
            problems.push_back(
                {EntryWhere(table, i), QStringLiteral("must be an object"), EntryWhere(table, i)});
            continue;
        }
        Reader r(array.at(i).toObject(), EntryWhere(table, i), problems);
        CatalogEntry e;
        e.id = r.Int(QStringLiteral("id"));
        e.name = r.text(QStringLiteral("name"));
        e.picture = r.text(QStringLiteral("picture"));
        r.CheckKeys(kEntryKeys);
        entries.push_back(e);
    }
    return entries;
}

// Games are read as entries are. The ID is read first so that every later message names it; a
// problem with the ID itself is named by the game's index only.
std::vector<CatalogGame> ReadGames(const QJsonObject& root, std::vector<Problem>& problems) {
    std::vector<CatalogGame> games;
    const QJsonValue v = root.value(QStringLiteral("games"));
    if (!v.isArray()) {
        problems.push_back({QString(), QStringLiteral("\"games\" must be a list"), QStringLiteral("games")});
        return games;
    }
    const QJsonArray array = v.toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject()) {
            problems.push_back({EntryWhere(QStringLiteral("games"), i), QStringLiteral("must be an object"),
                                EntryWhere(QStringLiteral("games"), i)});
            continue;
        }
        const QJsonObject object = array.at(i).toObject();
        Reader r(object, EntryWhere(QStringLiteral("games"), i), problems);
        CatalogGame g;
        g.id = r.Int(QStringLiteral("id"));
        r.SetWhere(GameWhere(i, g.id));
        g.name = r.text(QStringLiteral("name"));
        // A category that cannot be read becomes "0", which Check() then reports as out of range.
        g.category = QString::number(r.Int(QStringLiteral("category")));
        g.tags = TagText(r.IntList(QStringLiteral("tags")));
        g.sizeText = r.OptionalText(QStringLiteral("size"));
        g.description = r.OptionalText(QStringLiteral("description"));
        g.introduction = r.OptionalText(QStringLiteral("introduction"));
        g.instructions = r.OptionalText(QStringLiteral("instructions"));
        g.gameAddress = r.OptionalText(QStringLiteral("address"));
        g.pictureAddress = r.text(QStringLiteral("picture"));
        g.file = r.File();
        g.player = r.Player();
        g.extraFiles = r.ExtraFiles();
        r.CheckKeys(kGameKeys);
        games.push_back(g);
    }
    return games;
}

// A problem with `field` of the entry at `where` (`path` is the entry's place in the source).
Problem At(const QString& where, const QString& path, const QString& field, const QString& what) {
    return {where, what, field.isEmpty() ? path : path + QLatin1Char('.') + field};
}

// IDs run 1, 2, 3 … in table order; a repeated ID is named as such, so it is found at once.
void CheckIds(const QString& where, const QString& path, qint32 id, size_t index, QHash<qint32, size_t>& seen,
              const QString& table, std::vector<Problem>& out) {
    // A repeated ID is reported as a repeat only, never also as out of order. For IDs 1, 3, 3, the
    // second entry is told it must be 2, and the third that 3 is given twice (first at games[1]).
    // Entries after a repeat are still compared with their own position.
    if (const auto first = seen.constFind(id); first != seen.constEnd()) {
        out.push_back(
            At(where, path, QStringLiteral("id"),
               QStringLiteral("\"id\" %1 is given twice (first at %2[%3])").arg(id).arg(table).arg(*first)));
    } else {
        seen.insert(id, index);
        if (id != qint32(index + 1)) {
            out.push_back(
                At(where, path, QStringLiteral("id"),
                   QStringLiteral("\"id\" is %1 but must be %2: IDs run 1, 2, 3 … in order without gaps")
                       .arg(id)
                       .arg(index + 1)));
        }
    }
}

// `used`: the IDs the games name; none: not asked whether every entry is used.
void CheckEntries(const std::vector<CatalogEntry>& entries, const QString& table, const QSet<qint64>* used,
                  std::vector<Problem>& out) {
    // `seen` is local to each table, so a category and a tag may share an ID.
    QHash<qint32, size_t> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CatalogEntry& e = entries[i];
        const QString where = EntryWhere(table, int(i));
        CheckIds(where, where, e.id, i, seen, table, out);
        if (e.name.trimmed().isEmpty()) {
            out.push_back(At(where, where, QStringLiteral("name"), QStringLiteral("\"name\" is empty")));
        }
        // An empty picture passes; a colon, as in a drive letter or a scheme, is refused.
        if (e.picture.contains(QLatin1Char(':'))) {
            out.push_back(At(where, where, QStringLiteral("picture"),
                             QStringLiteral("\"picture\" must be a path relative to Resources/ or empty")));
        }
        // `used` is null when called from check(), so unused entries are reported only for a
        // source passed through parse().
        if (used && !used->contains(e.id)) {
            out.push_back(At(
                where, where, QString(),
                QStringLiteral("%1 %2 is used by no game")
                    .arg(table == QLatin1String("tags") ? QStringLiteral("tag") : QStringLiteral("category"))
                    .arg(e.id)));
        }
    }
}

bool IsAbsoluteAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

// Extra files lie in the folder of an SWF game's address and stay inside it; each once. A "base"
// would send the movie's relative loads elsewhere, so the kept files would never be read.
template <typename Report>
void CheckExtraFiles(const CatalogGame& g, const Report& problem) {
    if (g.extraFiles.empty()) {
        return;
    }
    const QString address = g.gameAddress.value_or(QString());
    if (!address.right(8).contains(QLatin1String(".swf"))) {
        problem(QStringLiteral("files"),
                QStringLiteral("\"files\" belong to an SWF game; \"address\" names no .swf file"));
    }
    if (g.player.contains(QStringLiteral("base"))) {
        problem(QStringLiteral("player.base"),
                QStringLiteral("\"player\": \"base\" sends the movie's relative loads away from the \"files\" "
                               "kept beside it; give one or the other"));
    }
    QSet<QString> seen;
    for (size_t j = 0; j < g.extraFiles.size(); ++j) {
        const QString& file = g.extraFiles[j].path;
        const QString field = QStringLiteral("files[%1]").arg(j);
        // A refused path is not also reported as listed twice, but it still enters `seen`, so its
        // later repeats are reported as repeats.
        if (const auto refusal = GameFileCheck::extraPathRefusal(file)) {
            problem(field, QStringLiteral("\"files\": \"%1\" %2").arg(file, *refusal));
        } else if (seen.contains(file)) {
            problem(field, QStringLiteral("\"files\": \"%1\" is listed twice").arg(file));
        }
        seen.insert(file);
    }
}

} // namespace

namespace {

std::vector<Problem> Check(const CatalogContents& c, bool everyEntryUsed) {
    std::vector<Problem> out;
    // Matches tag text such as "/3/7/"; "3/7", "/3//7/" and "/a/" do not match.
    static const QRegularExpression tagPattern(QStringLiteral("^/([0-9]+/)+$"));
    QSet<qint64> usedCategories;
    QSet<qint64> usedTags;
    // The used IDs come from every game, even ones later reported as bad. Text that is not a
    // number counts as ID 0, which no entry may have.
    for (const CatalogGame& g : c.games) {
        usedCategories.insert(g.category.toLongLong());
        for (const QString& part : g.tags.value_or(QString()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            usedTags.insert(part.toLongLong());
        }
    }
    CheckEntries(c.categories, QStringLiteral("categories"), everyEntryUsed ? &usedCategories : nullptr, out);
    CheckEntries(c.tags, QStringLiteral("tags"), everyEntryUsed ? &usedTags : nullptr, out);
    QHash<qint32, size_t> seen;
    for (size_t i = 0; i < c.games.size(); ++i) {
        const CatalogGame& g = c.games[i];
        const QString where = GameWhere(int(i), g.id);
        const QString path = EntryWhere(QStringLiteral("games"), int(i));
        const auto problem = [&](const QString& field, const QString& what) {
            out.push_back(At(where, path, field, what));
        };
        CheckIds(where, path, g.id, i, seen, QStringLiteral("games"), out);
        if (g.name.trimmed().isEmpty()) {
            problem(QStringLiteral("name"), QStringLiteral("\"name\" is empty"));
        }
        bool numeric = false;
        const qint64 category = g.category.toLongLong(&numeric);
        // Since category IDs must run 1 to n, the range test is the same as naming an existing
        // category: with 4 categories, "5" fails, and so does "0" from a field that could not be
        // read.
        if (!numeric || category < 1 || category > qint64(c.categories.size())) {
            problem(QStringLiteral("category"),
                    QStringLiteral("\"category\" %1 is not a category number (1 to %2)")
                        .arg(g.category)
                        .arg(c.categories.size()));
        }
        const QString tags = g.tags.value_or(QString());
        if (!tags.isEmpty()) {
            if (!tagPattern.match(tags).hasMatch()) {
                problem(QStringLiteral("tags"),
                        QStringLiteral("\"tags\" %1 must be tag numbers each enclosed in \"/\"").arg(tags));
            } else {
                // Checks the tag IDs one by one. Out-of-range IDs and repeats are each reported,
                // e.g. "/2/2/" names tag 2 twice.
                QSet<qint64> tagsSeen;
                for (const QString& part : tags.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                    const qint64 tag = part.toLongLong();
                    if (tag < 1 || tag > qint64(c.tags.size())) {
                        problem(QStringLiteral("tags"),
                                QStringLiteral("\"tags\" names tag %1, which does not exist (1 to %2)")
                                    .arg(part)
                                    .arg(c.tags.size()));
                    } else if (tagsSeen.contains(tag)) {
                        problem(QStringLiteral("tags"),
                                QStringLiteral("\"tags\" names tag %1 twice").arg(part));
                    }
                    tagsSeen.insert(tag);
                }
            }
        }
        // A null or empty address passes; otherwise it must be absolute or start at the root of
        // the SWF host.
        if (g.gameAddress && !g.gameAddress->isEmpty() && !IsAbsoluteAddress(*g.gameAddress) &&
            !g.gameAddress->startsWith(QLatin1Char('/'))) {
            problem(QStringLiteral("address"),
                    QStringLiteral("\"address\" must begin with \"/\" (under the SWF "
                                   "host), \"http://\" or \"https://\""));
        }
        CheckExtraFiles(g, problem);
        if (g.pictureAddress.trimmed().isEmpty()) {
            problem(QStringLiteral("picture"), QStringLiteral("\"picture\" is empty"));
        } else if (!IsAbsoluteAddress(g.pictureAddress) && g.pictureAddress.contains(QLatin1Char(':'))) {
            problem(QStringLiteral("picture"),
                    QStringLiteral("\"picture\" must be an http:// address (or https://) "
                                   "or a path relative to Resources/"));
        }
    }
    return out;
}

} // namespace

// The rules for contents read from elsewhere, e.g. from a catalog file: unused categories and tags
// are allowed.
std::vector<Problem> check(const CatalogContents& c) {
    return Check(c, false);
}

// A syntax error ends parsing with one problem placed by line and column. Otherwise every reading
// and rule problem is gathered in one list, and the contents are filled as far as they could be
// read.
Parsed parse(const QByteArray& json) {
    Parsed parsed;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // error.offset counts bytes. The line is one more than the newlines before it. The column
        // counts characters after the last newline, decoded from UTF-8: for "{\n  x" the line is 2
        // and the column is 4.
        const QByteArray before = json.left(error.offset);
        const int line = int(before.count('\n')) + 1;
        const int column = int(QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size()) + 1;
        parsed.problems.push_back({QString(), error.errorString(), QString(), line, column});
        return parsed;
    }
    if (!doc.isObject()) {
        parsed.problems.push_back({QString(), QStringLiteral("the document must be an object")});
        return parsed;
    }
    const QJsonObject root = doc.object();
    parsed.contents.categories = ReadEntries(root, QStringLiteral("categories"), parsed.problems);
    parsed.contents.tags = ReadEntries(root, QStringLiteral("tags"), parsed.problems);
    parsed.contents.games = ReadGames(root, parsed.problems);
    // Unknown top-level keys are reported after the tables have been read, so the tables' problems
    // come first.
    for (const QString& key : root.keys()) {
        if (key != QLatin1String("categories") && key != QLatin1String("tags") &&
            key != QLatin1String("games")) {
            parsed.problems.push_back(
                {QString(), QStringLiteral("\"%1\" is not a known field").arg(key), key});
        }
    }
    // Every problem in one run: the rules over the whole catalog are checked even when some
    // fields were unreadable (those read as empty or 0 and may add a follow-up line).
    // A source is also held to having no category or tag that leads to an empty list.
    const std::vector<Problem> more = Check(parsed.contents, true);
    parsed.problems.insert(parsed.problems.end(), more.begin(), more.end());
    return parsed;
}

namespace {

// JSON text of a string as the source is written: UTF-8 as is, only quotes, backslashes and control
// characters escaped.
QByteArray Quote(const QString& s) {
    QByteArray out = "\"";
    for (const QChar ch : s) {
        switch (ch.unicode()) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (ch.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
            } else {
                out += QString(ch).toUtf8();
            }
        }
    }
    return out + "\"";
}

// A missing value is written as null, which OptionalText reads back as none.
QByteArray Optional(const std::optional<QString>& s) {
    return s ? Quote(*s) : QByteArrayLiteral("null");
}

// A number stays a number when it reads as one; anything else is kept as text so nothing is lost.
QByteArray NumberOrText(const QString& s) {
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    return ok && QString::number(n) == s ? QByteArray::number(n) : Quote(s);
}

// "/3/7/" becomes [3, 7]. Empty text becomes [], and text that fails the pattern is quoted, so
// parse() later reports it as "must be a list of numbers".
QByteArray TagsJson(const std::optional<QString>& tags) {
    const QString text = tags.value_or(QString());
    static const QRegularExpression tagPattern(QStringLiteral("^/([0-9]+/)+$"));
    if (text.isEmpty()) {
        return "[]";
    }
    if (!tagPattern.match(text).hasMatch()) {
        return Quote(text);
    }
    QByteArrayList parts;
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        parts << part.toLatin1();
    }
    return "[" + parts.join(", ") + "]";
}

// One entry per line, joined without a trailing comma; an empty table yields no lines.
QByteArray EntriesJson(const std::vector<CatalogEntry>& entries) {
    QByteArrayList rows;
    for (const CatalogEntry& e : entries) {
        rows << "    {\"id\": " + QByteArray::number(e.id) + ", \"name\": " + Quote(e.name) +
                    ", \"picture\": " + Quote(e.picture) + "}";
    }
    return rows.join(",\n");
}

} // namespace

// The record, player and files fields are written only when present, since parse() reads an absent
// field as none. Indentation is fixed: two spaces for a table, four for an entry, six for a game's
// field.
QByteArray toJson(const CatalogContents& c) {
    QByteArray out = "{\n  \"categories\": [\n";
    out += EntriesJson(c.categories);
    out += "\n  ],\n  \"tags\": [\n";
    out += EntriesJson(c.tags);
    out += "\n  ],\n  \"games\": [\n";
    QByteArrayList rows;
    for (const CatalogGame& g : c.games) {
        QByteArrayList fields;
        fields << "      \"id\": " + QByteArray::number(g.id);
        fields << "      \"name\": " + Quote(g.name);
        fields << "      \"category\": " + NumberOrText(g.category);
        fields << "      \"tags\": " + TagsJson(g.tags);
        fields << "      \"size\": " + Optional(g.sizeText);
        fields << "      \"description\": " + Optional(g.description);
        fields << "      \"introduction\": " + Optional(g.introduction);
        fields << "      \"instructions\": " + Optional(g.instructions);
        fields << "      \"address\": " + Optional(g.gameAddress);
        fields << "      \"picture\": " + Quote(g.pictureAddress);
        if (g.file) {
            fields << "      \"bytes\": " + QByteArray::number(g.file->size);
            fields << "      \"sha256\": " + Quote(g.file->sha256);
        }
        if (!g.player.isEmpty()) {
            fields << "      \"player\": " + GamePlayerOptions::toText(g.player);
        }
        if (!g.extraFiles.empty()) {
            QByteArrayList files;
            for (const GameExtraFile& f : g.extraFiles) {
                // A file without a record is written as its bare path, the form ExtraFiles reads
                // as one with no size and hash.
                files << (f.expected ? "{\"path\": " + Quote(f.path) + ", \"bytes\": " +
                                           QByteArray::number(f.expected->size) + ", \"sha256\": " +
                                           Quote(f.expected->sha256) + "}"
                                     : Quote(f.path));
            }
            fields << "      \"files\": [\n        " + files.join(",\n        ") + "\n      ]";
        }
        rows << "    {\n" + fields.join(",\n") + "\n    }";
    }
    out += rows.join(",\n");
    out += "\n  ]\n}\n";
    return out;
}

} // namespace CatalogSource
