/*
 * Walks a JSON text once with a recursive-descent scanner built on JsonCursor's position, line and
 * token helpers, remembering in each object the line where each key first appeared. The first key
 * met again in the same object is recorded in found_, and the false result then unwinds every
 * level at once. find returns that record, or nothing when the walk ends without one.
 */
#include "DuplicateKeys.h"

#include "JsonCursor.h"

#include <QHash>

namespace DuplicateKeys {
namespace {

class Scanner final : private JsonCursor {
public:
    explicit Scanner(const QByteArray& json) : JsonCursor(json) {}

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

    // Counts the nesting around each object or array, so that value refuses a text nested deeper
    // than kMaxDepth before recursing further.
    bool nested(bool (Scanner::*read)()) {
        ++depth_;
        const bool ok = (this->*read)();
        --depth_;
        return ok;
    }

    bool object() {
        ++at_;
        // Local to this one object, so the same key in a sibling or nested object is not a
        // duplicate.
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

    int depth_ = 0;
};

} // namespace

std::optional<Duplicate> find(const QByteArray& json) {
    Scanner scanner(json);
    // The result is not used: found_ alone says whether a duplicate was met, and it stays empty
    // for text that is not JSON.
    scanner.value();
    return scanner.found_;
}

} // namespace DuplicateKeys
