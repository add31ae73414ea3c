// tembrisk-catalog: checks a catalog source, builds the keyed catalog file from it and prints a
// catalog back in the same JSON layout, so that build followed by dump reproduces a canonical source
// exactly; hashes the game files a catalog names.
#include "DuplicateKeys.h"
#include "GameFiles.h"
#include "SourcePositions.h"
#include "settings/AppSettings.h"
#include "catalog/CatalogBaseUrl.h"
#include "catalog/CatalogReader.h"
#include "catalog/CatalogRevision.h"
#include "catalog/CatalogSource.h"
#include "catalog/CatalogWriter.h"
#include "search/keys/PinyinDictionary.h"
#include "search/keys/SearchKeys.h"
#include "search/keys/SimplifiedChinese.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A source is a few megabytes for thousands of games; anything past this is not one, and reading it
// whole would only take time and memory.
constexpr qint64 kMaxSourceBytes = qint64(256) * 1024 * 1024;

// Appends a newline and writes the text as UTF-8 to the given stream, stderr for problems and
// stdout for results.
void Say(FILE* to, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), to);
}

// Prefixes the tool's name and returns 1, so a command can end with return Fail(...).
int Fail(const QString& text) {
    Say(stderr, QStringLiteral("tembrisk-catalog: ") + text);
    return 1;
}

int Usage() {
    Say(stderr,
        QStringLiteral(
            "usage: tembrisk-catalog build SOURCE.json OUT.ocx [--password P] [--base-url URL]\n"
            "                              [--pinyin-dict FILE | --no-search-table] [--revision N]\n"
            "                              [--files FOLDER | --manifest FILE] [--swf-host URL]\n"
            "       tembrisk-catalog check SOURCE.json [--files FOLDER | --manifest FILE] [--swf-host URL]\n"
            "       tembrisk-catalog hash FOLDER > MANIFEST\n"
            "       tembrisk-catalog dump CATALOG.ocx [--password P]\n"
            "check prints every problem of a source with its line and column; build checks first.\n"
            "--files names the server's folder (an address's path is a file's path in it), --manifest\n"
            "the list `hash` prints of it: each SWF game's file and each web picture must be there, and\n"
            "the catalog records each game file's size and SHA-256, extra files (\"files\") included.\n"
            "A relative game address is taken\n"
            "under --swf-host (default: the box's, http://127.0.0.1:18090/swf).\n"
            "The password defaults to $TEMBRISK_CATALOG_PASSWORD, else to the box's own default.\n"
            "--base-url puts URL in place of http://127.0.0.1:18090/ in game and picture addresses.\n"
            "The search table (pinyin and simplified names) needs a Rime pinyin dictionary, by default\n"
            "/usr/share/rime-data/luna_pinyin.dict.yaml (Debian: rime-data-luna-pinyin), and OpenCC's\n"
            "t2s data (libopencc-data); --no-search-table writes the catalog without it.\n"
            "--revision N (a whole number from 1 to 9223372036854775807) marks a catalog published as an "
            "update: boxes take a\n"
            "signed catalog whose revision is higher than the one they have."));
    // 2 rather than the 1 of a failed command, so a wrong invocation can be told apart from a
    // command that ran and failed.
    return 2;
}

// Options shared by every command, filled by ParseArguments; ok turns false on an unknown option
// or an option missing its value, and main then prints the usage.
struct Arguments {
    QStringList positional;
    QByteArray password;
    QString baseUrl; // empty: addresses as written
    QString pinyinDictionary = PinyinDictionary::kDefaultPath;
    bool searchTable = true;
    qint64 revision = 0; // 0: none written
    QString filesFolder;
    QString manifest;
    // Starts from the application's default settings, so without --swf-host relative game
    // addresses resolve under the box's own host.
    QString swfHostUrl = AppSettings{}.swfHostUrl;
    bool ok = true;
};

// SQLCipher refuses an empty key, but its error text then reads "not an error".
bool PasswordUsable(const QByteArray& password) {
    if (password.isEmpty()) {
        Fail(QStringLiteral("--password is empty; a catalog needs a password (leave the option out to use "
                            "$TEMBRISK_CATALOG_PASSWORD or the box's default)"));
        return false;
    }
    return true;
}

Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    // The environment variable counts only when set and non-empty; --password, read later in the
    // loop, overrides both it and the default.
    if (const char* env = std::getenv("TEMBRISK_CATALOG_PASSWORD"); env && *env) {
        a.password = env;
    } else {
        a.password = AppSettings{}.catalogPassword.toUtf8();
    }
    // Starts at 2 because argv[1] is the command, which main matches only after parsing.
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--password")) {
            if (i + 1 >= argc) {
                a.ok = false;
                return a;
            }
            a.password = QByteArray(argv[++i]);
        } else if (arg == QLatin1String("--base-url")) {
            // A missing value and an address that CatalogBaseUrl::normalized rejects both give
            // nullopt; the cause is said here because the usage text alone would not name it.
            const auto base =
                i + 1 < argc ? CatalogBaseUrl::normalized(QString::fromLocal8Bit(argv[++i])) : std::nullopt;
            if (!base) {
                Say(stderr, QStringLiteral("tembrisk-catalog: --base-url needs an http or https address"));
                a.ok = false;
                return a;
            }
            a.baseUrl = *base;
        } else if (arg == QLatin1String("--pinyin-dict")) {
            if (i + 1 >= argc) {
                a.ok = false;
                return a;
            }
            a.pinyinDictionary = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--revision")) {
            bool number = false;
            // toLongLong leaves number false for text that is not a whole number or is past the
            // qint64 range, so "abc", "1.5" and too large a value fail; the >= 1 test rejects 0
            // and negatives, and a missing value leaves number false.
            a.revision = i + 1 < argc ? QByteArray(argv[++i]).toLongLong(&number) : 0;
            a.ok = number && a.revision >= 1;
            if (!a.ok) {
                Say(stderr, QStringLiteral("tembrisk-catalog: --revision needs a whole number from 1 to %1")
                                .arg(CatalogRevision::kMax));
                return a;
            }
        } else if (arg == QLatin1String("--files") || arg == QLatin1String("--manifest") ||
                   arg == QLatin1String("--swf-host")) {
            if (i + 1 >= argc) {
                a.ok = false;
                return a;
            }
            // One branch serves three options; the conditional picks which field receives the
            // value.
            const QString value = QString::fromLocal8Bit(argv[++i]);
            (arg == QLatin1String("--files")      ? a.filesFolder
             : arg == QLatin1String("--manifest") ? a.manifest
                                                  : a.swfHostUrl) = value;
        } else if (arg == QLatin1String("--no-search-table")) {
            a.searchTable = false;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // An unknown option only marks the arguments as bad and scanning goes on; main prints
            // the usage once parsing ends.
            a.ok = false;
        } else {
            // Everything else is positional; main checks how many each command takes.
            a.positional << arg;
        }
    }
    return a;
}

// The writer's work files beside OUT: the unfinished catalog and its SQLite journal.
QStringList WorkFiles(const QString& out) {
    return {out + QStringLiteral(".part"), out + QStringLiteral(".part-journal")};
}

void RemoveWorkFiles(const QString& out) {
    for (const QString& path : WorkFiles(out)) {
        QFile::remove(path);
    }
}

// Paths the signal handler removes; set once before the build starts, read only by the handler.
QByteArray g_workFiles[2];

// Only unlink and _exit are called, both among the functions POSIX lets a signal handler call, and
// the paths were encoded beforehand so nothing is built here. The status follows the shell
// convention of 128 plus the signal, e.g. 130 for SIGINT.
extern "C" void OnInterrupt(int signal) {
    for (const QByteArray& path : g_workFiles) {
        unlink(path.constData());
    }
    _exit(128 + signal);
}

// An interrupted build must not leave its work files behind either.
void CleanUpOnInterrupt(const QString& out) {
    // The paths are encoded to file-system bytes before any handler is installed, so OnInterrupt
    // only reads them.
    const QStringList files = WorkFiles(out);
    for (int i = 0; i < 2; ++i) {
        g_workFiles[i] = QFile::encodeName(files[i]);
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // No signal is blocked while the handler runs, and no flags are set; the same handler serves
    // all three signals.
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// The search table's rows, or false (said on stderr) when the dictionary or OpenCC is missing.
bool AddSearchKeys(CatalogContents& contents, const QString& dictionaryPath) {
    PinyinDictionary dictionary;
    SimplifiedChinese converter;
    QString error;
    // Either failure leaves its reason in error, and the hint about --pinyin-dict and
    // --no-search-table is appended to it.
    if (!dictionary.load(dictionaryPath, &error) || !converter.open(&error)) {
        Fail(error + QStringLiteral("; install it, name another dictionary with --pinyin-dict, or leave the "
                                    "search table out with --no-search-table"));
        return false;
    }
    // The rows are assigned, not appended, so the table is computed from the games alone.
    contents.search = SearchKeys::rowsFor(contents.games, dictionary, converter);
    return true;
}

// Longer names are no game's name; the box would only have to cut them.
constexpr qsizetype kMaxGameNameLength = 200;

// Whether two paths name one file, through links of either kind.
bool SameFile(const QString& a, const QString& b) {
    // stat follows symbolic links and device plus inode identify the file, so a symlink or a hard
    // link to the source counts as the same file; if either path cannot be stat'ed, for instance
    // an OUT that does not exist yet, the answer is false.
    struct stat first {};
    struct stat second {};
    return stat(QFile::encodeName(a).constData(), &first) == 0 &&
           stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Problems the source's own checks do not cover: names too long to be a game's.
std::vector<CatalogSource::Problem> NameProblems(const CatalogContents& contents) {
    std::vector<CatalogSource::Problem> problems;
    for (size_t i = 0; i < contents.games.size(); ++i) {
        const CatalogGame& game = contents.games[i];
        // Counted in code points through toUcs4, so a character outside the BMP, two UTF-16 units
        // in a QString, counts once: 200 such characters pass although the QString's size is 400.
        const qsizetype length = game.name.toUcs4().size();
        if (length > kMaxGameNameLength) {
            problems.push_back({QStringLiteral("games[%1] (id %2)").arg(i).arg(game.id),
                                QStringLiteral("\"name\" is %1 characters long; at most %2 are allowed")
                                    .arg(length)
                                    .arg(kMaxGameNameLength)});
        }
    }
    return problems;
}

// A box checks every extra file before it keeps it, so each needs its record: from the files
// (--files, --manifest) or written in the source.
std::vector<CatalogSource::Problem> UnrecordedExtraFiles(const CatalogContents& contents) {
    std::vector<CatalogSource::Problem> problems;
    for (size_t i = 0; i < contents.games.size(); ++i) {
        const CatalogGame& game = contents.games[i];
        for (size_t j = 0; j < game.extraFiles.size(); ++j) {
            // Each unrecorded extra file is reported under its own path "games[i].files[j]", so
            // the message lands on that item of the source rather than on the game.
            if (!game.extraFiles[j].expected) {
                problems.push_back({QStringLiteral("games[%1] (id %2)").arg(i).arg(game.id),
                                    QStringLiteral("\"files\": %1 has no size and SHA-256; give --files or "
                                                   "--manifest, or write {\"path\", \"bytes\", \"sha256\"}")
                                        .arg(game.extraFiles[j].path),
                                    QStringLiteral("games[%1].files[%2]").arg(i).arg(j)});
            }
        }
    }
    return problems;
}

// The source read and checked; every problem printed with its place. Nothing when a problem was.
std::optional<CatalogContents> CheckedSource(const QString& source, const Arguments& args) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()));
        return std::nullopt;
    }
    // The size is asked before reading; a pipe or device that says nothing of its size is read up
    // to the bound and no further.
    const qint64 size = file.size();
    // A size over the bound skips reading; otherwise at most one byte past the bound is read, so a
    // stream of unknown size that goes beyond it shows up as json.size() > kMaxSourceBytes without
    // being read whole.
    const QByteArray json = size > kMaxSourceBytes ? QByteArray() : file.read(kMaxSourceBytes + 1);
    if (size > kMaxSourceBytes || json.size() > kMaxSourceBytes) {
        const QString what = size > kMaxSourceBytes
                                 ? QStringLiteral("is %1 bytes").arg(size)
                                 : QStringLiteral("holds more than %1 bytes").arg(kMaxSourceBytes);
        Fail(QStringLiteral("%1 %2; a catalog source may be at most %3 bytes (256 MiB)")
                 .arg(source, what)
                 .arg(kMaxSourceBytes));
        return std::nullopt;
    }
    int count = 0;
    // find yields at most one duplicate, which is printed here with its key and both lines and
    // counted as one problem.
    if (const auto twice = DuplicateKeys::find(json)) {
        Say(stderr, QStringLiteral("%1: line %2: \"%3\" is given twice in one object (first on line %4)")
                        .arg(source)
                        .arg(twice->line)
                        .arg(twice->key)
                        .arg(twice->firstLine));
        ++count;
    }
    // Parsing goes on after a duplicate key, so every other problem is still reported in the same
    // run.
    CatalogSource::Parsed parsed = CatalogSource::parse(json);
    const auto names = NameProblems(parsed.contents);
    parsed.problems.insert(parsed.problems.end(), names.begin(), names.end());
    std::optional<GameFiles> files;
    // A manifest takes precedence over --files when both are given.
    if (!args.manifest.isEmpty()) {
        QFile manifest(args.manifest);
        QString error;
        if (!manifest.open(QIODevice::ReadOnly) ||
            !(files = GameFiles::fromManifest(manifest.readAll(), &error))) {
            Fail(QStringLiteral("cannot read the manifest %1: %2")
                     .arg(args.manifest, error.isEmpty() ? manifest.errorString() : error));
            return std::nullopt;
        }
    } else if (!args.filesFolder.isEmpty()) {
        if (!QFileInfo(args.filesFolder).isDir()) {
            Fail(QStringLiteral("--files %1 is not a folder").arg(args.filesFolder));
            return std::nullopt;
        }
        files = GameFiles::fromFolder(args.filesFolder);
    }
    if (files) {
        // With files given, check also gives records to what has none (fill is true); only without
        // --files or --manifest are unrecorded extra files counted as problems.
        const auto fileProblems = files->check(parsed.contents, args.swfHostUrl, true);
        parsed.problems.insert(parsed.problems.end(), fileProblems.begin(), fileProblems.end());
    } else {
        const auto unrecorded = UnrecordedExtraFiles(parsed.contents);
        parsed.problems.insert(parsed.problems.end(), unrecorded.begin(), unrecorded.end());
    }
    // Positions are scanned only once every problem is gathered; a problem that carries its own
    // line keeps it, the others are placed by their path.
    const SourcePositions positions(json);
    std::vector<std::pair<SourcePositions::Place, const CatalogSource::Problem*>> placed;
    for (const CatalogSource::Problem& p : parsed.problems) {
        placed.emplace_back(p.line > 0 ? SourcePositions::Place{p.line, p.column} : positions.find(p.path),
                            &p);
    }
    // In the order of the text, as an editor walks through them.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        // Stable, so problems at the same place keep the order in which they were gathered.
        return std::pair(a.first.line, a.first.column) < std::pair(b.first.line, b.first.column);
    });
    for (const auto& [place, p] : placed) {
        Say(stderr, QStringLiteral("%1: line %2, column %3: %4")
                        .arg(source)
                        .arg(place.line)
                        .arg(place.column)
                        .arg(p->line > 0 ? p->what : p->text()));
    }
    // The duplicate-key count is added to the parsed problems, so a source whose only problem is a
    // duplicate still fails.
    count += int(parsed.problems.size());
    if (count > 0) {
        Fail(QStringLiteral("%1 problem(s) in %2").arg(count).arg(source));
        return std::nullopt;
    }
    // Moved out, since parsed is not used again.
    return std::move(parsed.contents);
}

int Check(const QString& source, const Arguments& args) {
    const auto contents = CheckedSource(source, args);
    if (!contents) {
        return 1;
    }
    // Counts the games that carry a game-file record, for the summary line.
    const qsizetype hashed = std::count_if(contents->games.begin(), contents->games.end(),
                                           [](const CatalogGame& g) { return g.file.has_value(); });
    Say(stdout, QStringLiteral("%1: no problems (%2 games, %3 with a checked game file)")
                    .arg(source)
                    .arg(contents->games.size())
                    .arg(hashed));
    return 0;
}

int Build(const QString& source, const QString& out, const Arguments& args) {
    // Tested first, while the source is still untouched; writing the catalog to the same file
    // would replace its source.
    if (SameFile(source, out)) {
        return Fail(QStringLiteral("%1 and %2 are the same file; the catalog would replace its source")
                        .arg(out, source));
    }
    std::optional<CatalogContents> contents = CheckedSource(source, args);
    if (!contents) {
        return Fail(QStringLiteral("nothing written"));
    }
    if (!args.baseUrl.isEmpty()) {
        // Rebasing comes after the checks, so file lookups in CheckedSource used the addresses as
        // written in the source.
        CatalogBaseUrl::rebase(*contents, CatalogBaseUrl::kDemoBase, args.baseUrl);
    }
    // 0 when --revision was not given, meaning no revision is written.
    contents->revision = args.revision;
    QString error;
    // The handler is installed before the stale work files are removed and before writing, so an
    // interrupt at any later point removes them too.
    CleanUpOnInterrupt(out);
    // A journal left by an interrupted earlier build belongs to a work file that is thrown away.
    RemoveWorkFiles(out);
    if (!PasswordUsable(args.password)) {
        return 1;
    }
    // --no-search-table clears the path, and an empty --pinyin-dict value likewise leaves the
    // table out.
    const QString pinyinDictionary = args.searchTable ? args.pinyinDictionary : QString();
    if (!pinyinDictionary.isEmpty() && !AddSearchKeys(*contents, pinyinDictionary)) {
        return 1;
    }
    const bool written = CatalogWriter::write(out, args.password, *contents, &error);
    // Removed after the write whatever its outcome, so neither a finished nor a failed build
    // leaves them beside OUT.
    RemoveWorkFiles(out);
    if (!written) {
        return Fail(QStringLiteral("cannot write %1: %2").arg(out, error));
    }
    const qsizetype hashed = std::count_if(contents->games.begin(), contents->games.end(),
                                           [](const CatalogGame& g) { return g.file.has_value(); });
    Say(stdout, QStringLiteral("wrote %1: %2 games, %3 categories, %4 tags, %5 checked game files")
                    .arg(out)
                    .arg(contents->games.size())
                    .arg(contents->categories.size())
                    .arg(contents->tags.size())
                    .arg(hashed));
    return 0;
}

int Hash(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return Fail(QStringLiteral("%1 is not a folder").arg(folder));
    }
    const QByteArray manifest = GameFiles::manifestOf(folder);
    // Written as raw bytes rather than through Say, so the manifest comes out exactly as built,
    // with no newline added.
    std::fwrite(manifest.constData(), 1, size_t(manifest.size()), stdout);
    return 0;
}

int Dump(const QString& catalog, const QByteArray& password) {
    if (!PasswordUsable(password)) {
        return 1;
    }
    QString error;
    const auto contents = CatalogReader::read(catalog, password, &error);
    if (!contents) {
        return Fail(QStringLiteral("cannot open %1: %2").arg(catalog, error));
    }
    // The JSON goes unchanged to stdout, so a dump can be saved as a source and built again.
    const QByteArray json = CatalogSource::toJson(*contents);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    // Options are parsed before the command is matched, so every command accepts every option and
    // ignores the ones it does not use, e.g. --files with dump.
    const Arguments args = ParseArguments(argc, argv);
    if (!args.ok) {
        return Usage();
    }
    if (command == QLatin1String("build") && args.positional.size() == 2) {
        return Build(args.positional[0], args.positional[1], args);
    }
    if (command == QLatin1String("check") && args.positional.size() == 1) {
        return Check(args.positional[0], args);
    }
    if (command == QLatin1String("hash") && args.positional.size() == 1) {
        return Hash(args.positional[0]);
    }
    if (command == QLatin1String("dump") && args.positional.size() == 1) {
        return Dump(args.positional[0], args.password);
    }
    // An unknown command, or a known one with the wrong count of positional arguments, ends at the
    // usage.
    return Usage();
}
