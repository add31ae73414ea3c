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

    // Why `path` cannot name one of a game's extra files inside its folder, or nothing when it can:
    // relative, "/" between folders, no empty, "." or ".." part, no "\\", "?", "#" or control
    // character (a movie's relative address could not name such a file), parts of at most 255 bytes.
    static std::optional<QString> extraPathRefusal(const QString& path);
};

// A file a game reads beside its SWF file (levels, settings, sounds, a second movie), at `path`
// relative to the folder of the game's address on the server and of its SWF file on disk.
struct GameExtraFile {
    QString path;
    std::optional<GameFileCheck::Expected> expected = std::nullopt; // none: not recorded (yet)
    bool operator==(const GameExtraFile&) const = default;
};
