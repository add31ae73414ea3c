#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The readings of single Chinese characters, read from a Rime dictionary (plain text: a YAML header
// ending in "...", then "text<TAB>code[<TAB>weight]" lines). Only one-character entries are kept, with
// every reading the dictionary gives them, in the order it lists them.
class PinyinDictionary final {
  public:
    // The Rime Luna Pinyin dictionary as Debian's rime-data-luna-pinyin installs it.
    static inline const QString kDefaultPath = QStringLiteral("/usr/share/rime-data/luna_pinyin.dict.yaml");

    bool load(const QString& path, QString* error);
    // Parses the dictionary's text; returns the number of characters it holds.
    int parse(const QByteArray& text);

    // Readings in lower-case letters ("chang", "zhang"); empty for a character the dictionary lacks.
    QStringList readings(char32_t character) const { return readings_.value(character); }
    int size() const { return int(readings_.size()); }

  private:
    QHash<char32_t, QStringList> readings_;
};
