#include "DuplicateKeys.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace DuplicateKeys {
namespace {

class Scanner {
public:
    explicit Scanner(const QByteArray& json) : json_(json) {}

    // False when the text is not JSON or a duplicate was found (then in found_).
    bool value() {
        skipSpace();
        // Deeper than the JSON parser itself goes: not a catalog anyway.
        if (at_ >= json_.size() || depth_ > kMaxDepth) {
            return false;
        }
        switch (json_[at_]) {
        case '{':
            return nested(&Scanner::object);
        case '[':
            return nested(&Scanner::array);
        case '"':
            return string(nullptr);
        default:
            return scalar();
        }
    }

    std::optional<Duplicate> found_;

private:
    static constexpr int kMaxDepth = 1024;

    bool nested(bool (Scanner::*read)()) {
        ++depth_;
        const bool ok = (this->*read)();
        --depth_;
        return ok;
    }

    static bool oneOf(char c, const char* set) { return std::memchr(set, c, std::strlen(set)) != nullptr; }

    bool object() {
        ++at_;
        QHash<QString, int> lines;
        skipSpace();
        if (peek('}')) {
            ++at_;
            return true;
        }
        while (true) {
            skipSpace();
            const int line = line_;
            QString key;
            if (!peek('"') || !string(&key)) {
                return false;
            }
            if (const auto it = lines.constFind(key); it != lines.constEnd()) {
                found_ = Duplicate{key, line, *it};
                return false;
            }
            lines.insert(key, line);
            skipSpace();
            if (!peek(':')) {
                return false;
            }
            ++at_;
            if (!value()) {
                return false;
            }
            skipSpace();
            if (peek(',')) {
                ++at_;
            } else if (peek('}')) {
                ++at_;
                return true;
            } else {
                return false;
            }
        }
    }

    bool array() {
        ++at_;
        skipSpace();
        if (peek(']')) {
            ++at_;
            return true;
        }
        while (true) {
            if (!value()) {
                return false;
            }
            skipSpace();
            if (peek(',')) {
                ++at_;
            } else if (peek(']')) {
                ++at_;
                return true;
            } else {
                return false;
            }
        }
    }

    // A string token; its decoded text goes to `text` when asked for. Decoding goes through the
    // JSON parser so that "g\u0061mes" and "games" are one key.
    bool string(QString* text) {
        const qsizetype start = at_++;
        while (at_ < json_.size() && json_[at_] != '"') {
            if (json_[at_] == '\\') {
                ++at_;
            } else if (json_[at_] == '\n') {
                return false;
            }
            ++at_;
        }
        if (at_ >= json_.size()) {
            return false;
        }
        ++at_;
        if (text) {
            const QJsonDocument doc =
                QJsonDocument::fromJson("[" + json_.mid(start, at_ - start) + "]", nullptr);
            if (!doc.isArray()) {
                return false;
            }
            *text = doc.array().at(0).toString();
        }
        return true;
    }

    bool scalar() {
        const qsizetype start = at_;
        while (at_ < json_.size() && !oneOf(json_[at_], ",]} \t\r\n")) {
            ++at_;
        }
        return at_ > start;
    }

    bool peek(char c) const { return at_ < json_.size() && json_[at_] == c; }

    void skipSpace() {
        while (at_ < json_.size() && oneOf(json_[at_], " \t\r\n")) {
            if (json_[at_] == '\n') {
                ++line_;
            }
            ++at_;
        }
    }

    const QByteArray& json_;
    qsizetype at_ = 0;
    int line_ = 1;
    int depth_ = 0;
};

} // namespace

std::optional<Duplicate> find(const QByteArray& json) {
    Scanner scanner(json);
    scanner.value();
    return scanner.found_;
}

} // namespace DuplicateKeys
