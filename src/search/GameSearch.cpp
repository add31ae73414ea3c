#include "search/GameSearch.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/SearchTable.h"

#include <QHash>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// Letters and digits as bit numbers 0..35; -1 for anything else.
int symbolOf(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return c - u'a';
    }
    if (c >= u'0' && c <= u'9') {
        return 26 + (c - u'0');
    }
    return -1;
}

std::u16string_view viewOf(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())};
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

class Statement {
  public:
    Statement(sqlite3* db, const QString& sql) {
        if (db) {
            sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt_, nullptr);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

QString GameSearch::normalized(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toLower();
    folded.removeIf([](QChar c) { return c.isSpace(); });
    return folded;
}

void GameSearch::clear() {
    text_.clear();
    letters_.clear();
    readings_.clear();
    tokens_.clear();
    entries_.clear();
}

void GameSearch::add(qint32 id, const QString& name, const QString& simplifiedName, const QString& pinyin) {
    Entry e{};
    e.id = id;
    const QString n = normalized(name);
    e.nameOffset = std::uint32_t(text_.size());
    e.nameLength = std::uint32_t(n.size());
    text_ += viewOf(n);
    const QString s = normalized(simplifiedName);
    if (!s.isEmpty() && s != n) {
        e.simplifiedOffset = std::uint32_t(text_.size());
        e.simplifiedLength = std::uint32_t(s.size());
        text_ += viewOf(s);
    }

    e.firstToken = std::uint32_t(tokens_.size());
    for (QStringView token : QStringView(pinyin).split(u' ', Qt::SkipEmptyParts)) {
        Token t{std::uint32_t(readings_.size()), 0, 0};
        for (QStringView reading : token.split(u'/', Qt::SkipEmptyParts)) {
            const std::uint32_t offset = std::uint32_t(letters_.size());
            for (QChar c : reading) {
                const int symbol = symbolOf(c.toLower().unicode());
                if (symbol < 0) {
                    break;
                }
                letters_.push_back(char(c.toLower().toLatin1()));
                e.symbols |= std::uint64_t(1) << symbol;
            }
            const std::uint32_t length = std::uint32_t(letters_.size()) - offset;
            if (length == 0 || length != std::uint32_t(reading.size())) {
                // Not a reading of letters and digits: it cannot match a typed one.
                letters_.resize(offset);
                continue;
            }
            t.initials |= std::uint64_t(1) << symbolOf(char16_t(letters_[offset]));
            readings_.push_back({offset, length});
            ++t.readingCount;
        }
        if (t.readingCount > 0) {
            tokens_.push_back(t);
        }
    }
    e.tokenCount = std::uint32_t(tokens_.size()) - e.firstToken;
    entries_.push_back(e);
}

bool GameSearch::load(const CatalogDatabase& catalog, QString* error) {
    clear();
    if (!catalog.isOpen()) {
        if (error) {
            *error = QStringLiteral("the catalog is not open");
        }
        return false;
    }
    sqlite3* db = catalog.handle();
    QHash<qint32, std::pair<QString, QString>> keys;
    {
        // Catalogs made before the search table existed have none: they are searched by name only.
        Statement rows(db, SearchTable::selectRows());
        while (rows.get() && sqlite3_step(rows.get()) == SQLITE_ROW) {
            keys.insert(qint32(sqlite3_column_int64(rows.get(), 0)),
                        {columnText(rows.get(), 1), columnText(rows.get(), 2)});
        }
    }
    Statement games(db, CatalogSchema::selectAllGames());
    if (!games.get()) {
        if (error) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        }
        return false;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(games.get())) == SQLITE_ROW) {
        const qint32 id = qint32(sqlite3_column_int64(games.get(), CatalogSchema::kGameId));
        const auto found = keys.constFind(id);
        if (found == keys.constEnd()) {
            add(id, columnText(games.get(), CatalogSchema::kGameName), QString(), QString());
        } else {
            add(id, columnText(games.get(), CatalogSchema::kGameName), found->first, found->second);
        }
    }
    if (step != SQLITE_DONE) {
        if (error) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        }
        clear();
        return false;
    }
    return true;
}

bool GameSearch::textContains(std::uint32_t offset, std::uint32_t length, std::u16string_view needle) const {
    return length >= needle.size() &&
           std::u16string_view(text_).substr(offset, length).find(needle) != std::u16string_view::npos;
}

bool GameSearch::initialsMatch(const Entry& e, std::string_view query) const {
    if (query.size() > e.tokenCount) {
        return false;
    }
    const Token* tokens = tokens_.data() + e.firstToken;
    for (size_t start = 0; start + query.size() <= e.tokenCount; ++start) {
        size_t k = 0;
        while (k < query.size() &&
               (tokens[start + k].initials >> symbolOf(char16_t(query[k])) & 1) != 0) {
            ++k;
        }
        if (k == query.size()) {
            return true;
        }
    }
    return false;
}

// Whether `rest` continues from `offset` in `reading` of `token` and on through the readings of the
// tokens after it, trying every reading of every token it reaches.
bool GameSearch::matchFrom(std::uint32_t token, std::uint32_t lastToken, const Reading& reading,
                           std::uint32_t offset, std::string_view rest) const {
    const std::uint32_t n = std::min<std::uint32_t>(reading.length - offset, std::uint32_t(rest.size()));
    if (std::string_view(letters_).substr(reading.offset + offset, n) != rest.substr(0, n)) {
        return false;
    }
    if (n == rest.size()) {
        return true;
    }
    if (token + 1 > lastToken) {
        return false;
    }
    const Token& next = tokens_[token + 1];
    if ((next.initials >> symbolOf(char16_t(rest[n])) & 1) == 0) {
        return false;
    }
    for (std::uint32_t r = 0; r < next.readingCount; ++r) {
        if (matchFrom(token + 1, lastToken, readings_[next.firstReading + r], 0, rest.substr(n))) {
            return true;
        }
    }
    return false;
}

bool GameSearch::fullPinyinMatch(const Entry& e, std::string_view query) const {
    if (e.tokenCount == 0) {
        return false;
    }
    const std::uint32_t last = e.firstToken + e.tokenCount - 1;
    for (std::uint32_t t = e.firstToken; t <= last; ++t) {
        const Token& token = tokens_[t];
        for (std::uint32_t r = 0; r < token.readingCount; ++r) {
            const Reading& reading = readings_[token.firstReading + r];
            for (std::uint32_t offset = 0; offset < reading.length; ++offset) {
                if (letters_[reading.offset + offset] == query[0] && matchFrom(t, last, reading, offset, query)) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::vector<qint32> GameSearch::find(const QString& text) const {
    std::vector<qint32> found;
    const QString query = normalized(text);
    if (query.isEmpty()) {
        return found;
    }
    const std::u16string_view needle = viewOf(query);
    // Pinyin is only letters and digits; anything else can match a name only.
    std::string ascii;
    std::uint64_t querySymbols = 0;
    for (char16_t c : needle) {
        const int symbol = symbolOf(c);
        if (symbol < 0) {
            ascii.clear();
            querySymbols = 0;
            break;
        }
        ascii.push_back(char(c));
        querySymbols |= std::uint64_t(1) << symbol;
    }
    for (const Entry& e : entries_) {
        const bool matches =
            textContains(e.nameOffset, e.nameLength, needle) ||
            (e.simplifiedLength > 0 && textContains(e.simplifiedOffset, e.simplifiedLength, needle)) ||
            (!ascii.empty() && (querySymbols & ~e.symbols) == 0 &&
             (initialsMatch(e, ascii) || fullPinyinMatch(e, ascii)));
        if (matches) {
            found.push_back(e.id);
        }
    }
    return found;
}
