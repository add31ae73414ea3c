/*
 * Reads a dictionary text file into a map from single characters to their distinct lower-case
 * readings. load() reads the file and passes its bytes to parse(). parse() skips a header up to a
 * "..." line when the text has one. It then keeps only tab-separated lines whose text is one code
 * point and whose code is all a–z letters.
 */
#include "search/keys/PinyinDictionary.h"

#include <QFile>

namespace {

bool isPinyin(QByteArrayView code) {
    if (code.isEmpty()) {
        return false;
    }
    for (char c : code) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

} // namespace

bool PinyinDictionary::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // A readable file with no usable lines still counts as a failure.
    if (parse(file.readAll()) == 0) {
        *error = QStringLiteral("%1 holds no character readings").arg(path);
        return false;
    }
    return true;
}

int PinyinDictionary::parse(const QByteArray& text) {
    readings_.clear();
    // Text with no header (no leading "#" or "---" and no "..." line) is read as body from its
    // first line.
    bool inBody = !text.startsWith("#") && !text.startsWith("---") && !text.contains("\n...");
    for (const QByteArray& whole : text.split('\n')) {
        QByteArrayView line(whole);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!inBody) {
            inBody = line == "...";
            continue;
        }
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        // Lines without a tab, or starting with one, carry no text and are skipped.
        if (tab <= 0) {
            continue;
        }
        const QString word = QString::fromUtf8(line.first(tab));
        const QList<uint> characters = word.toUcs4();
        QByteArrayView code = line.sliced(tab + 1);
        if (const qsizetype end = code.indexOf('\t'); end >= 0) {
            code = code.first(end);
        }
        // Multi-character words are skipped, and so are codes with spaces or other non-letters;
        // "长\tchang" is kept.
        if (characters.size() != 1 || !isPinyin(code)) {
            continue;
        }
        QStringList& list = readings_[char32_t(characters.front())];
        const QString reading = QString::fromLatin1(code);
        // Duplicates are dropped, so each reading appears once, in first-seen order.
        if (!list.contains(reading)) {
            list.append(reading);
        }
    }
    return int(readings_.size());
}
