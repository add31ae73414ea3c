/*
 * Walks a JSON text once with a small recursive scanner built on JsonCursor's token steps,
 * recording where each object member and array item starts, keyed by a dotted path such as
 * "games[3].name". The constructor runs the scanner from the root with an empty path and fills
 * places_. find looks a path up and, when it is absent, trims the last ".member" or "[index]" step
 * until a recorded prefix turns up. A scan that stops on text that is not JSON keeps every place
 * recorded before it stopped.
 */
#include "SourcePositions.h"

#include "JsonCursor.h"

namespace {

class Scanner final : private JsonCursor {
public:
    Scanner(const QByteArray& json, QHash<QString, SourcePositions::Place>& places)
        : JsonCursor(json), places_(places) {}

    // False on text that is not JSON: the places found up to there stay.
    bool value(const QString& path) {
        skipSpace();
        // Depth is tested before descending, so text nested past kMaxDepth fails instead of
        // recursing further; depth_ is raised around each value and lowered on return, so it holds
        // the current nesting and not a running total.
        if (at_ >= json_.size() || depth_ > kMaxDepth) {
            return false;
        }
        ++depth_;
        bool ok = false;
        switch (json_[at_]) {
        case '{':
            ok = object(path);
            break;
        case '[':
            ok = array(path);
            break;
        case '"':
            ok = string(nullptr);
            break;
        default:
            ok = scalar();
        }
        --depth_;
        return ok;
    }

private:
    static constexpr int kMaxDepth = 1024;

    SourcePositions::Place here() const { return {line_, column()}; }

    void note(const QString& path, SourcePositions::Place place) {
        // The first of two equal keys is the one a reader is sent to.
        if (!places_.contains(path)) {
            places_.insert(path, place);
        }
    }

    bool object(const QString& path) {
        ++at_;
        skipSpace();
        if (peek('}')) {
            ++at_;
            return true;
        }
        while (true) {
            skipSpace();
            // The place is taken before the key is read, so a member's place is the key's opening
            // quote.
            const SourcePositions::Place place = here();
            QString key;
            if (!peek('"') || !string(&key)) {
                return false;
            }
            // Root members get bare names ("games"); deeper ones are joined with a dot, so path
            // "games[3]" and key "name" give "games[3].name".
            const QString member = path.isEmpty() ? key : path + QLatin1Char('.') + key;
            note(member, place);
            skipSpace();
            if (!peek(':')) {
                return false;
            }
            ++at_;
            if (!value(member)) {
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

    bool array(const QString& path) {
        ++at_;
        skipSpace();
        if (peek(']')) {
            ++at_;
            return true;
        }
        for (int index = 0;; ++index) {
            skipSpace();
            // Items are named by a zero-based index appended with no dot: the fourth item of
            // "games" is "games[3]".
            const QString item = path + QStringLiteral("[%1]").arg(index);
            note(item, here());
            if (!value(item)) {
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

    QHash<QString, SourcePositions::Place>& places_;
    int depth_ = 0;
};

} // namespace

SourcePositions::SourcePositions(const QByteArray& json) {
    // The scanner's result is dropped: places noted before a failure stay usable, and find falls
    // back to the document for the rest.
    Scanner(json, places_).value(QString());
}

SourcePositions::Place SourcePositions::find(const QString& path) const {
    QString p = path;
    while (!p.isEmpty()) {
        if (const auto it = places_.constFind(p); it != places_.constEnd()) {
            return *it;
        }
        // "games[3].name" → "games[3]" → "games".
        const qsizetype cut = std::max(p.lastIndexOf(QLatin1Char('.')), p.lastIndexOf(QLatin1Char('[')));
        // When neither '.' nor '[' remains, cut is -1 and p empties, which ends the loop; "games"
        // thus falls straight to the document's place.
        p = cut > 0 ? p.left(cut) : QString();
    }
    return {1, 1};
}
