#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

class CatalogDatabase;
struct sqlite3;

// Finds games by what a player types: a game matches when the text, with case, spaces and full-width
// forms ignored, is part of its name, of its name in simplified characters, of its pinyin initials or
// of its full pinyin. A character with several readings matches with any of them (长: c or z), each
// character on its own. Matches come in catalog id order.
//
// The index is read once from the catalog (its compact search index, or else its rows) and kept in a
// few flat arrays, each distinct pinyin token once, so one search is a single pass over memory
// without allocations per game.
class GameSearch final {
  public:
    // Adds one game. `pinyin` is in the search table's form ("er shi yi dian", "chang/zhang"); empty
    // when the catalog has no search table.
    void add(qint32 id, const QString& name, const QString& simplifiedName, const QString& pinyin);
    // Reads every game of the catalog and its search row when the catalog has the table. False, and
    // the index left empty, when the catalog cannot be read.
    bool load(const CatalogDatabase& catalog, QString* error = nullptr);
    void clear();

    std::vector<qint32> find(const QString& text) const;
    size_t size() const { return entries_.size(); }
    bool hasPinyin() const { return !sequence_.empty(); }
    // The bytes the loaded index holds.
    size_t memoryBytes() const;

    // What the comparison sees of a text: NFKC (full-width letters become ASCII), lower case, no white space.
    static QString normalized(const QString& text);

  private:
    struct Reading {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // A distinct pinyin token ("chang/zhang"): its readings, and the letters and digits they start
    // with and hold.
    struct Token {
        std::uint32_t firstReading;
        std::uint32_t readingCount;
        std::uint64_t initials; // one bit per letter or digit a reading starts with
        std::uint64_t symbols;  // every letter and digit of every reading
        std::uint64_t ends;     // one bit per letter or digit a reading ends with
        std::uint64_t pairs;    // pairBit of every two letters next to each other in a reading
    };
    struct Entry {
        std::uint64_t symbols; // every letter and digit of every reading
        // pairBit of every two letters a typed text can hold next to each other and still match:
        // within a reading, from the end or start of a reading to the start of the next token's.
        std::uint64_t pairs;
        qint32 id;
        std::uint32_t nameOffset, nameLength;
        std::uint32_t simplifiedLength; // right after the name; 0: same as the name
        std::uint32_t firstToken, tokenCount; // a run of sequence_
    };

    // The number of the token `text` in tokens_, adding it; -1 when no reading of it can be typed.
    std::int64_t tokenNumber(QStringView text);
    // Sets the entry's symbols and pairs from its tokens.
    void summarize(Entry& e) const;
    bool loadIndex(sqlite3* db);
    bool textContains(std::uint32_t offset, std::uint32_t length, std::u16string_view needle) const;
    bool initialsMatch(const Entry& e, std::string_view query) const;
    bool fullPinyinMatch(const Entry& e, std::string_view query) const;
    bool matchFrom(std::uint32_t position, std::uint32_t last, const Reading& reading, std::uint32_t offset,
                   std::string_view rest) const;
    const Token& tokenAt(std::uint32_t position) const { return tokens_[sequence_[position]]; }

    std::u16string text_;   // names and simplified names
    std::string letters_;   // the readings' letters
    std::vector<Reading> readings_;
    std::vector<Token> tokens_;           // distinct tokens
    std::vector<std::uint32_t> sequence_; // each game's tokens, as numbers into tokens_
    std::vector<Entry> entries_;
    QHash<QString, std::int64_t> numbers_; // token text to its number, while games are added
};
