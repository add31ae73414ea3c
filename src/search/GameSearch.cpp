/*
 * Builds an in-memory index of game names and pinyin and answers substring searches over it. Names
 * go into one UTF-16 buffer. Distinct pinyin tokens go into tokens_, with their readings' letters
 * in letters_, and each game's tokens form a run of sequence_ holding numbers into tokens_. An
 * Entry points into these arrays and carries symbol and pair bit masks computed by summarize().
 * load() fills the arrays from the catalog's compact index via loadIndex(), or failing that game
 * by game through add(), with numbers_ removing duplicate tokens only while filling. find()
 * rejects games cheaply with the masks before running the exact name, initials and full-pinyin
 * matchers.
 */
#include "search/GameSearch.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/SearchTable.h"

#include <QHash>
#include <QtEndian>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Letters and digits as bit numbers 0..35; -1 for anything else.
int symbolOf(char16_t c) {
    // Only lower-case ASCII letters count, so callers lower-case first; 'c' gives 2 and '7' gives
    // 33.
    if (c >= u'a' && c <= u'z') {
        return c - u'a';
    }
    if (c >= u'0' && c <= u'9') {
        return 26 + (c - u'0');
    }
    return -1;
}

// One of 64 bits for two letters or digits (symbol numbers) next to each other.
int pairBit(int first, int second) {
    // first * 36 + second is distinct for each ordered pair (0..1295); the 32-bit product keeps
    // only its top 6 bits, giving 0..63. Distinct pairs can share a bit, so masks built from it
    // can only rule games out, never in.
    return int((std::uint32_t(first * 36 + second) * 0x9E3779B1u) >> 26);
}

// A view into s's storage, valid only while s lives unchanged.
std::u16string_view viewOf(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())};
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // A NULL column gives a null QString.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

class Statement {
public:
    // A null db or a failed prepare leaves stmt_ null; callers test get() before stepping, and
    // finalizing a null statement does nothing.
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
    return SearchTable::normalized(text);
}

void GameSearch::clear() {
    text_.clear();
    letters_.clear();
    readings_.clear();
    tokens_.clear();
    sequence_.clear();
    entries_.clear();
    numbers_.clear();
}

std::int64_t GameSearch::tokenNumber(QStringView text) {
    const QString key = text.toString();
    // Each distinct token text is scanned once; an untypeable one is cached as -1 too, so repeats
    // skip it cheaply.
    const auto known = numbers_.constFind(key);
    if (known != numbers_.constEnd()) {
        return *known;
    }
    Token t{std::uint32_t(readings_.size()), 0, 0, 0, 0, 0};
    // Readings are split on '/', e.g. "chang/zhang" gives two readings whose letters are appended
    // to letters_.
    for (QStringView reading : text.split(u'/', Qt::SkipEmptyParts)) {
        const std::uint32_t offset = std::uint32_t(letters_.size());
        std::uint64_t symbols = 0;
        for (QChar c : reading) {
            const int symbol = symbolOf(c.toLower().unicode());
            if (symbol < 0) {
                break;
            }
            // Letters are appended before the reading is known to be typeable and rolled back
            // below when it is not.
            letters_.push_back(char(c.toLower().toLatin1()));
            symbols |= std::uint64_t(1) << symbol;
        }
        const std::uint32_t length = std::uint32_t(letters_.size()) - offset;
        // A reading with any other character, such as ü, is dropped entirely rather than cut short
        // at that character.
        if (length == 0 || length != std::uint32_t(reading.size())) {
            // Not a reading of letters and digits: it cannot match a typed one.
            letters_.resize(offset);
            continue;
        }
        // For "chang/zhang": initials get c and z, ends get g, and pairs get ch, ha, an, ng and
        // zh.
        t.initials |= std::uint64_t(1) << symbolOf(char16_t(letters_[offset]));
        t.ends |= std::uint64_t(1) << symbolOf(char16_t(letters_.back()));
        for (std::uint32_t i = offset + 1; i < offset + length; ++i) {
            t.pairs |= std::uint64_t(1)
                       << pairBit(symbolOf(char16_t(letters_[i - 1])), symbolOf(char16_t(letters_[i])));
        }
        t.symbols |= symbols;
        readings_.push_back({offset, length});
        ++t.readingCount;
    }
    // A token with no typeable reading gets no slot in tokens_, and add() leaves it out of the
    // game's run.
    std::int64_t number = -1;
    if (t.readingCount > 0) {
        number = std::int64_t(tokens_.size());
        tokens_.push_back(t);
    }
    numbers_.insert(key, number);
    return number;
}

void GameSearch::summarize(Entry& e) const {
    e.symbols = 0;
    e.pairs = 0;
    for (std::uint32_t p = e.firstToken; p < e.firstToken + e.tokenCount; ++p) {
        const Token& t = tokenAt(p);
        e.symbols |= t.symbols;
        e.pairs |= t.pairs;
        if (p + 1 < e.firstToken + e.tokenCount) {
            const std::uint64_t next = tokenAt(p + 1).initials;
            // Pairs across tokens: end-of-this to start-of-next covers full pinyin running over
            // the boundary, and start to next start covers typed initials. Each loop pops the
            // lowest set bit.
            for (std::uint64_t from = t.ends | t.initials; from != 0; from &= from - 1) {
                for (std::uint64_t to = next; to != 0; to &= to - 1) {
                    e.pairs |= std::uint64_t(1) << pairBit(std::countr_zero(from), std::countr_zero(to));
                }
            }
        }
    }
}

void GameSearch::add(qint32 id, const QString& name, const QString& simplifiedName, const QString& pinyin) {
    Entry e{};
    e.id = id;
    // The name and then the simplified name, only when it differs, are appended back to back; the
    // simplified one sits at nameOffset + nameLength.
    const QString n = normalized(name);
    e.nameOffset = std::uint32_t(text_.size());
    e.nameLength = std::uint32_t(n.size());
    text_ += viewOf(n);
    const QString s = normalized(simplifiedName);
    if (!s.isEmpty() && s != n) {
        e.simplifiedLength = std::uint32_t(s.size());
        text_ += viewOf(s);
    }
    e.firstToken = std::uint32_t(sequence_.size());
    // Tokens are space-separated; this game's run of sequence_ starts here and stays contiguous
    // because games are added one at a time.
    for (QStringView token : QStringView(pinyin).split(u' ', Qt::SkipEmptyParts)) {
        const std::int64_t number = tokenNumber(token);
        if (number >= 0) {
            sequence_.push_back(std::uint32_t(number));
        }
    }
    e.tokenCount = std::uint32_t(sequence_.size()) - e.firstToken;
    summarize(e);
    entries_.push_back(e);
}

namespace {

// One part of the compact index as an array of T; false when its size is not a whole number of them.
template <typename Array> bool readPart(sqlite3_stmt* row, Array& out) {
    using T = typename Array::value_type;
    const auto* data = static_cast<const char*>(sqlite3_column_blob(row, 1));
    const size_t bytes = size_t(sqlite3_column_bytes(row, 1));
    // A blob whose size is not a multiple of the element size fails the whole index.
    if (bytes % sizeof(T) != 0) {
        return false;
    }
    out.resize(bytes / sizeof(T));
    if (bytes > 0) {
        // Stored values are little-endian and converted element by element, so the index reads the
        // same on any host byte order.
        qFromLittleEndian<T>(data, qsizetype(out.size()), out.data());
    }
    return true;
}

} // namespace

// The catalog's compact index, checked end to end before it is used: a damaged one is not
// searched (the rows are read instead).
bool GameSearch::loadIndex(sqlite3* db) {
    Statement rows(db, SearchTable::selectIndex());
    if (!rows.get()) {
        return false;
    }
    // Four uint32 per game: id, name length, simplified-name length and token count. Text offsets
    // are implicit running sums of the lengths.
    std::vector<std::uint32_t> entries;
    QByteArray dictionary;
    int parts = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        bool ok = true;
        switch (sqlite3_column_int(rows.get(), 0)) {
        case SearchTable::kIndexEntries:
            ok = readPart(rows.get(), entries);
            break;
        case SearchTable::kIndexText:
            ok = readPart(rows.get(), text_);
            break;
        case SearchTable::kIndexTokens:
            ok = readPart(rows.get(), sequence_);
            break;
        case SearchTable::kIndexDictionary:
            // Space-separated token texts; the numbers in the tokens part index into this list.
            dictionary = QByteArray(static_cast<const char*>(sqlite3_column_blob(rows.get(), 1)),
                                    sqlite3_column_bytes(rows.get(), 1));
            break;
        default:
            // A row of unknown kind is skipped without counting toward the four expected parts.
            continue;
        }
        if (!ok) {
            return false;
        }
        ++parts;
    }
    // Four recognized rows are required, and the entries part must hold whole games of four values
    // each.
    if (step != SQLITE_DONE || parts != 4 || entries.size() % 4 != 0) {
        return false;
    }
    // Tokens without a typeable reading are left out of each game's run, as add() does.
    std::vector<std::int64_t> numbers;
    for (const QByteArray& token : dictionary.split(' ')) {
        if (!token.isEmpty()) {
            // tokenNumber fills tokens_ and readings_; numbers maps each dictionary position to a
            // tokens_ number, or to -1.
            numbers.push_back(tokenNumber(QString::fromUtf8(token)));
        }
    }
    // numbers_ is only needed while tokens are being added.
    numbers_.clear();
    entries_.resize(entries.size() / 4);
    std::uint64_t textAt = 0;
    std::uint64_t tokenAt = 0;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e = Entry{};
        e.id = qint32(entries[i * 4]);
        e.nameOffset = std::uint32_t(textAt);
        e.nameLength = entries[i * 4 + 1];
        e.simplifiedLength = entries[i * 4 + 2];
        const std::uint32_t count = entries[i * 4 + 3];
        // 64-bit sums keep lengths from a damaged index from wrapping before the bounds check.
        textAt += std::uint64_t(e.nameLength) + e.simplifiedLength;
        if (textAt > text_.size() || tokenAt + count > sequence_.size()) {
            return false;
        }
        e.firstToken = std::uint32_t(kept);
        // Remaps raw dictionary numbers in place and drops -1 tokens. kept never passes t, so
        // writes land only on slots already read. Example: raws 5 and 9, where 9 is untypeable,
        // leave one token.
        for (std::uint64_t t = tokenAt; t < tokenAt + count; ++t) {
            const std::uint32_t raw = sequence_[size_t(t)];
            if (raw >= numbers.size()) {
                return false;
            }
            if (numbers[raw] >= 0) {
                sequence_[kept++] = std::uint32_t(numbers[raw]);
            }
        }
        tokenAt += count;
        e.tokenCount = std::uint32_t(kept) - e.firstToken;
        summarize(e);
    }
    // The lengths and counts must use up both arrays exactly; leftover text or tokens mean a
    // damaged index.
    if (textAt != text_.size() || tokenAt != sequence_.size()) {
        return false;
    }
    sequence_.resize(kept);
    sequence_.shrink_to_fit();
    return true;
}

bool GameSearch::load(const CatalogDatabase& catalog, QString* error) {
    // Starting empty means a failed load leaves nothing behind.
    clear();
    if (!catalog.isOpen()) {
        if (error) {
            *error = QStringLiteral("the catalog is not open");
        }
        return false;
    }
    sqlite3* db = catalog.handle();
    if (loadIndex(db)) {
        return true;
    }
    // loadIndex may have filled parts of the arrays before failing; they are dropped before the
    // row path runs.
    clear();
    QHash<qint32, std::pair<QString, QString>> keys;
    {
        // Catalogs made before the compact index have the search table, and older ones not even
        // that: they are searched by name only.
        Statement rows(db, SearchTable::selectRows());
        // If the search-table query cannot be prepared, keys stays empty and every game is added
        // by name only.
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
        // A read error midway discards the games already added, so the index is empty on failure.
        clear();
        return false;
    }
    numbers_.clear();
    // The table may be kept in another order than its IDs.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return true;
}

size_t GameSearch::memoryBytes() const {
    // Capacities rather than sizes are summed, since capacity is what is allocated; numbers_ is
    // empty after a load and is not counted.
    return text_.capacity() * sizeof(char16_t) + letters_.capacity() +
           readings_.capacity() * sizeof(Reading) + tokens_.capacity() * sizeof(Token) +
           sequence_.capacity() * sizeof(std::uint32_t) + entries_.capacity() * sizeof(Entry);
}

bool GameSearch::textContains(std::uint32_t offset, std::uint32_t length, std::u16string_view needle) const {
    // The length check also skips spans shorter than the needle without searching them.
    return length >= needle.size() &&
           std::u16string_view(text_).substr(offset, length).find(needle) != std::u16string_view::npos;
}

bool GameSearch::initialsMatch(const Entry& e, std::string_view query) const {
    if (query.size() > e.tokenCount) {
        return false;
    }
    // Slides the query over consecutive tokens: each typed character must be one of the initials
    // of the token at that place. Example: tokens "chang/zhang" and "an" match "za".
    for (size_t start = 0; start + query.size() <= e.tokenCount; ++start) {
        size_t k = 0;
        while (k < query.size() &&
               (tokenAt(e.firstToken + std::uint32_t(start + k)).initials >> symbolOf(char16_t(query[k])) &
                1) != 0) {
            ++k;
        }
        if (k == query.size()) {
            return true;
        }
    }
    return false;
}

// Whether `rest` continues from `offset` in `reading` of the token at `position` and on through the
// readings of the tokens after it, trying every reading of every token it reaches.
bool GameSearch::matchFrom(std::uint32_t position, std::uint32_t last, const Reading& reading,
                           std::uint32_t offset, std::string_view rest) const {
    // Compares as much of rest as this reading has left; only a fully consumed reading lets the
    // match move on to the next token.
    const std::uint32_t n = std::min<std::uint32_t>(reading.length - offset, std::uint32_t(rest.size()));
    if (std::string_view(letters_).substr(reading.offset + offset, n) != rest.substr(0, n)) {
        return false;
    }
    if (n == rest.size()) {
        return true;
    }
    if (position + 1 > last) {
        return false;
    }
    const Token& next = tokenAt(position + 1);
    // A cheap test on the next token's initials runs before its readings are tried one by one.
    if ((next.initials >> symbolOf(char16_t(rest[n])) & 1) == 0) {
        return false;
    }
    for (std::uint32_t r = 0; r < next.readingCount; ++r) {
        // Recursion depth is at most the number of tokens left in the game, and each branch takes
        // one reading. Example: for "changan" over "chang" and "an", "chang" is consumed first,
        // then "an" matches the next token.
        if (matchFrom(position + 1, last, readings_[next.firstReading + r], 0, rest.substr(n))) {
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
    for (std::uint32_t p = e.firstToken; p <= last; ++p) {
        const Token& token = tokenAt(p);
        for (std::uint32_t r = 0; r < token.readingCount; ++r) {
            const Reading& reading = readings_[token.firstReading + r];
            // A match may begin inside a reading, e.g. "hang" inside "chang"; the first-letter
            // test skips most offsets before recursing.
            for (std::uint32_t offset = 0; offset < reading.length; ++offset) {
                if (letters_[reading.offset + offset] == query[0] &&
                    matchFrom(p, last, reading, offset, query)) {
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
    std::uint64_t queryPairs = 0;
    int previous = -1;
    for (char16_t c : needle) {
        const int symbol = symbolOf(c);
        if (symbol < 0) {
            ascii.clear();
            querySymbols = 0;
            queryPairs = 0;
            break;
        }
        ascii.push_back(char(c));
        querySymbols |= std::uint64_t(1) << symbol;
        if (previous >= 0) {
            queryPairs |= std::uint64_t(1) << pairBit(previous, symbol);
        }
        previous = symbol;
    }
    for (const Entry& e : entries_) {
        // The name tests run first. The pinyin matchers run only when every typed symbol and
        // adjacent pair is in the game's masks, and games that pass the masks can still fail the
        // exact test.
        const bool matches =
            textContains(e.nameOffset, e.nameLength, needle) ||
            (e.simplifiedLength > 0 &&
             textContains(e.nameOffset + e.nameLength, e.simplifiedLength, needle)) ||
            (!ascii.empty() && (querySymbols & ~e.symbols) == 0 && (queryPairs & ~e.pairs) == 0 &&
             (initialsMatch(e, ascii) || fullPinyinMatch(e, ascii)));
        if (matches) {
            found.push_back(e.id);
        }
    }
    return found;
}
