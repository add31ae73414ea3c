#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

class CatalogDatabase;

// Finds games by what a player types: a game matches when the text, with case, spaces and full-width
// forms ignored, is part of its name, of its name in simplified characters, of its pinyin initials or
// of its full pinyin. A character with several readings matches with any of them (长: c or z), each
// character on its own. Matches come in catalog id order.
//
// The index is built once from the catalog and kept in a few flat arrays, so one search over 100,000
// games is a single pass over memory without allocations per game.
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
    bool hasPinyin() const { return !readings_.empty(); }

    // What the comparison sees of a text: NFKC (full-width letters become ASCII), lower case, no white space.
    static QString normalized(const QString& text);

  private:
    struct Reading {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Token {
        std::uint32_t firstReading;
        std::uint32_t readingCount;
        std::uint64_t initials; // one bit per letter or digit a reading starts with
    };
    struct Entry {
        qint32 id;
        std::uint32_t nameOffset, nameLength;
        std::uint32_t simplifiedOffset, simplifiedLength; // length 0: same as the name
        std::uint32_t firstToken, tokenCount;
        std::uint64_t symbols; // every letter and digit of every reading
    };

    bool textContains(std::uint32_t offset, std::uint32_t length, std::u16string_view needle) const;
    bool initialsMatch(const Entry& e, std::string_view query) const;
    bool fullPinyinMatch(const Entry& e, std::string_view query) const;
    bool matchFrom(std::uint32_t token, std::uint32_t lastToken, const Reading& reading, std::uint32_t offset,
                   std::string_view rest) const;

    std::u16string text_;   // names and simplified names
    std::string letters_;   // the readings' letters
    std::vector<Reading> readings_;
    std::vector<Token> tokens_;
    std::vector<Entry> entries_;
};
