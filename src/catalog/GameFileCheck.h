#pragma once

#include <QString>

#include <optional>

// What the catalog says a game file must be, and whether a file on disk is it. A catalog built
// without file records gives no expectation; such a file is taken as it is, as before.
class GameFileCheck final {
public:
    struct Expected {
        qint64 size = -1; // bytes
        QString sha256;   // 64 lowercase hex digits
        bool operator==(const Expected&) const = default;
    };

    enum class Verdict {
        Matches,     // size and hash as recorded
        NotRecorded, // the catalog has no record: nothing to hold the file against
        Missing,     // no readable file
        WrongSize,   // checked first: a truncated or overlong file is not hashed
        WrongHash,
    };

    // Reads the whole file (in pieces) when its size is right.
    static Verdict verify(const QString& path, const std::optional<Expected>& expected);
    // A file can be played: it matches, or there is nothing to check it against.
    static bool playable(Verdict v) { return v == Verdict::Matches || v == Verdict::NotRecorded; }

    // Size and SHA-256 of a file; nothing when it cannot be read.
    static std::optional<Expected> digest(const QString& path);
    static bool isSha256Text(const QString& text);
};
