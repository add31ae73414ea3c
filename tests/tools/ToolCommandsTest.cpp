/*
 * Runs the built catalog and signing command-line tools as child processes and checks their exit
 * codes, output streams and the files they leave. Tool starts one program from the build folder
 * and returns its exit code, standard output and standard error. Each test uses its own
 * TempFolder, so no run sees another's files. Catalog tests cover build, dump, check and hash,
 * including refused inputs, damaged catalogs, size bounds and revision ranges; signing tests cover
 * keygen, sign and verify with fresh and demo keys. The check suite edits kSmallSource by text
 * replacement, so reported line and column numbers trace back to its lines.
 */
#include "support/NamedCase.h"
#include "support/QtPrinters.h"
#include "support/FixtureCatalog.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// exitCode keeps -1 unless a finished run sets it, so a run that ended abnormally never looks like
// a success or like a specific failure code.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the named program from the build's binary folder and waits up to 60 seconds. A timeout is
// recorded as a test failure without stopping the caller, which still gets whatever output there
// is.
ToolRun Tool(const char* tool, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(TEMBRISK_BIN_DIR "/") + QString::fromLatin1(tool), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << tool;
    // exitCode is only meaningful after a normal exit; a crash is mapped to -1, which no test
    // expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The demo source in the source tree. Builds read it, and tests that need an altered copy write
// that copy into their own folder.
const QString kDemoSource = QStringLiteral(TEMBRISK_SOURCE_DIR "/content/catalog/catalog.json");

} // namespace

TEST(CatalogTool, BuildThenDumpGivesTheSourceBack) {
    TempFolder dir;
    const QString out = dir.File(QStringLiteral("Vellorin.ocx"));
    // No password option is given to either command, so dump has to read with the same default
    // that build used.
    const ToolRun build = Tool("tembrisk-catalog", {QStringLiteral("build"), kDemoSource, out});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    // The demo's counts as build reports them in its summary on standard output.
    EXPECT_TRUE(build.out.contains("80 games, 12 categories, 40 tags")) << build.out.toStdString();
    const ToolRun dump = Tool("tembrisk-catalog", {QStringLiteral("dump"), out});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    QFile source(kDemoSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.out, source.readAll());
}

TEST(CatalogTool, InvalidSourceIsReportedPerEntryAndWritesNothing) {
    TempFolder dir;
    QFile source(kDemoSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray json = source.readAll();
    // QByteArray::replace changes every occurrence. The id becomes 50 (reported at games[4], the
    // fifth game, which should be 5), and every category 3 becomes 33, so one run must report two
    // kinds of problem.
    json.replace("\"id\": 5,\n", "\"id\": 50,\n");
    json.replace("\"category\": 3,", "\"category\": 33,");
    const QString src = dir.write(QStringLiteral("bad.json"), json);
    const QString out = dir.File(QStringLiteral("out.ocx"));
    const ToolRun build = Tool("tembrisk-catalog", {QStringLiteral("build"), src, out});
    // An invalid source gives exit 1, and no output file may be created, not even a partial one.
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_TRUE(build.err.contains("games[4] (id 50): \"id\" is 50 but must be 5"))
        << build.err.toStdString();
    EXPECT_TRUE(build.err.contains("\"category\" 33 is not a category number")) << build.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

TEST(CatalogTool, WrongPasswordIsAClearError) {
    TempFolder dir;
    const QString out = dir.File(QStringLiteral("c.ocx"));
    // The build must succeed first, so the dump's failure can only come from the password.
    ASSERT_EQ(Tool("tembrisk-catalog", {QStringLiteral("build"), kDemoSource, out}).exitCode, 0);
    const ToolRun dump = Tool("tembrisk-catalog", {QStringLiteral("dump"), out, QStringLiteral("--password"),
                                                   QStringLiteral("Nope-123")});
    EXPECT_EQ(dump.exitCode, 1);
    // Nothing goes to standard output. The error names the cause without echoing the password that
    // was tried.
    EXPECT_TRUE(dump.out.isEmpty());
    EXPECT_TRUE(dump.err.contains("wrong password")) << dump.err.toStdString();
    EXPECT_FALSE(dump.err.contains("Nope-123"));
}

TEST(SignTool, KeygenSignVerifyAndATamperedFile) {
    TempFolder dir;
    const QString pub = dir.File(QStringLiteral("k.pub"));
    const QString key = dir.File(QStringLiteral("k.key"));
    ASSERT_EQ(Tool("tembrisk-sign", {QStringLiteral("keygen"), pub, key}).exitCode, 0);
    // The secret key must not be readable by group or others.
    EXPECT_EQ(QFile(key).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // A second keygen onto the existing files must fail rather than replace the key.
    EXPECT_NE(Tool("tembrisk-sign", {QStringLiteral("keygen"), pub, key}).exitCode, 0) << "overwrote a key";

    // 5000 bytes of 'z'. sign writes its signature beside the file as setup.bin.sig.
    const QString file = dir.write(QStringLiteral("setup.bin"), QByteArray(5000, 'z'));
    const ToolRun sign = Tool("tembrisk-sign", {QStringLiteral("sign"), file, key});
    ASSERT_EQ(sign.exitCode, 0) << sign.err.toStdString();
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".sig")));
    // Standard output must not contain the secret key file's contents.
    EXPECT_FALSE(sign.out.contains(dir.read(QStringLiteral("k.key")).trimmed()));
    EXPECT_EQ(Tool("tembrisk-sign", {QStringLiteral("verify"), file, pub}).exitCode, 0);
    // Not signed by the built-in demo key.
    EXPECT_EQ(Tool("tembrisk-sign", {QStringLiteral("verify"), file}).exitCode, 1);

    // Same length with only the last byte changed: verify must fail with exit 1 and say BAD.
    dir.write(QStringLiteral("setup.bin"), QByteArray(4999, 'z') + 'y');
    const ToolRun tampered = Tool("tembrisk-sign", {QStringLiteral("verify"), file, pub});
    EXPECT_EQ(tampered.exitCode, 1);
    EXPECT_TRUE(tampered.err.contains("BAD")) << tampered.err.toStdString();

    // Without the .sig file, verify has nothing to check against and also exits 1.
    QFile::remove(file + QStringLiteral(".sig"));
    EXPECT_EQ(Tool("tembrisk-sign", {QStringLiteral("verify"), file, pub}).exitCode, 1);
}

// A file signed with the demo secret key from the source tree must pass verify with no key
// argument, so verify's default key must match the demo key.
TEST(SignTool, DemoKeySignsWhatTheBoxAcceptsByDefault) {
    TempFolder dir;
    const QString file = dir.write(QStringLiteral("tembrisk-setup.bin"), "demo installer");
    ASSERT_EQ(Tool("tembrisk-sign", {QStringLiteral("sign"), file,
                                     QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/demo-update.key")})
                  .exitCode,
              0);
    EXPECT_EQ(Tool("tembrisk-sign", {QStringLiteral("verify"), file}).exitCode, 0);
}

// outIsAFolder makes the output path an existing directory; extra is appended after the source and
// output arguments; says is a substring the error must contain.
struct FailedBuildCase {
    const char* name;
    bool outIsAFolder;
    QStringList extra;
    const char* says;
};
TEMBRISK_NAMED_CASE(FailedBuildCase)

class CatalogToolFailedBuild : public ::testing::TestWithParam<FailedBuildCase> {};

TEST_P(CatalogToolFailedBuild, SaysWhyAndLeavesNoWorkFilesBehind) {
    TempFolder dir;
    const QString out = dir.File(QStringLiteral("c.ocx"));
    if (GetParam().outIsAFolder) {
        // The output path becomes a directory, which the build must refuse to replace.
        ASSERT_TRUE(QDir().mkpath(out));
    }
    // An interrupted earlier build left its journal.
    dir.write(QStringLiteral("c.ocx.part-journal"), "journal of an interrupted build");
    // Every row must fail with exit 1 and a reason, and no message may contain the phrase "not an
    // error".
    const ToolRun build =
        Tool("tembrisk-catalog", QStringList{QStringLiteral("build"), kDemoSource, out} + GetParam().extra);
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_TRUE(build.err.contains(GetParam().says)) << build.err.toStdString();
    EXPECT_FALSE(build.err.contains("not an error")) << build.err.toStdString();
    // The expected listing has no journal, so a failed build must also remove the stale journal
    // left beside the output. In the folder case only that folder itself remains.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, GetParam().outIsAFolder ? QStringList{QStringLiteral("c.ocx")} : QStringList{});
}

// Rows: an empty --password value, an output path that is a folder, and a dictionary path that
// does not exist, whose error has to mention --no-search-table.
INSTANTIATE_TEST_SUITE_P(Rows, CatalogToolFailedBuild,
                         ::testing::Values(FailedBuildCase{"empty_password",
                                                           false,
                                                           {QStringLiteral("--password"), QString()},
                                                           "--password is empty"},
                                           FailedBuildCase{"out_is_a_folder", true, {}, "cannot replace"},
                                           FailedBuildCase{"missing_pinyin_dictionary",
                                                           false,
                                                           {QStringLiteral("--pinyin-dict"),
                                                            QStringLiteral("/nonexistent/pinyin.dict.yaml")},
                                                           "--no-search-table"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fresh keys carry labels that the tool reads: the public file must contain "public key" and the
// secret file "secret key".
TEST(SignTool, PublicKeyIsRefusedForSigningAndTheGoodSignatureStays) {
    TempFolder dir;
    const QString pub = dir.File(QStringLiteral("k.pub"));
    const QString key = dir.File(QStringLiteral("k.key"));
    ASSERT_EQ(Tool("tembrisk-sign", {QStringLiteral("keygen"), pub, key}).exitCode, 0);
    EXPECT_TRUE(dir.read(QStringLiteral("k.pub")).contains("public key"));
    EXPECT_TRUE(dir.read(QStringLiteral("k.key")).contains("secret key"));
    const QString file = dir.write(QStringLiteral("setup.bin"), "installer");
    ASSERT_EQ(Tool("tembrisk-sign", {QStringLiteral("sign"), file, key}).exitCode, 0);
    const QByteArray goodSignature = dir.read(QStringLiteral("setup.bin.sig"));

    // A labelled public key, and the unlabelled demo one in the older form.
    for (const QString& publicKey :
         {pub, QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/demo-update.pub")}) {
        // Both the labelled public key and the older unlabelled demo public key must be refused as
        // signing keys, and each refusal must leave the earlier good signature byte for byte
        // unchanged.
        const ToolRun sign = Tool("tembrisk-sign", {QStringLiteral("sign"), file, publicKey});
        EXPECT_EQ(sign.exitCode, 1) << publicKey.toStdString();
        EXPECT_TRUE(sign.err.contains("is a public key")) << sign.err.toStdString();
        EXPECT_EQ(dir.read(QStringLiteral("setup.bin.sig")), goodSignature);
    }
    // The untouched signature still verifies.
    EXPECT_EQ(Tool("tembrisk-sign", {QStringLiteral("verify"), file, pub}).exitCode, 0);

    // Passing the secret key where verify wants a public key is refused by name.
    const ToolRun swapped = Tool("tembrisk-sign", {QStringLiteral("verify"), file, key});
    EXPECT_EQ(swapped.exitCode, 1);
    EXPECT_TRUE(swapped.err.contains("is a secret key")) << swapped.err.toStdString();
}

TEST(SignTool, UnlabelledDemoKeysStillSignAndVerify) {
    TempFolder dir;
    const QString file = dir.write(QStringLiteral("setup.bin"), "installer");
    const QString keys = QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/");
    // The demo pair has no labels, yet it still signs and verifies as a matching pair.
    ASSERT_EQ(Tool("tembrisk-sign", {QStringLiteral("sign"), file, keys + QStringLiteral("demo-update.key")})
                  .exitCode,
              0);
    EXPECT_EQ(
        Tool("tembrisk-sign", {QStringLiteral("verify"), file, keys + QStringLiteral("demo-update.pub")})
            .exitCode,
        0);
}

TEST(CatalogTool, DumpOfADamagedCatalogFailsInsteadOfPrintingPartOfIt) {
    TempFolder dir;
    const QString out = dir.File(QStringLiteral("Vellorin.ocx"));
    ASSERT_EQ(Tool("tembrisk-catalog", {QStringLiteral("build"), kDemoSource, out}).exitCode, 0);
    // Damages the games table of the built file in place.
    FixtureCatalog::damageGamesTable(out);

    const ToolRun dump = Tool("tembrisk-catalog", {QStringLiteral("dump"), out});
    // dump must fail, print nothing on standard output and say the file is damaged.
    EXPECT_NE(dump.exitCode, 0);
    EXPECT_TRUE(dump.out.isEmpty()) << "nothing half-read may look like a catalog";
    EXPECT_TRUE(dump.err.contains("damaged")) << dump.err.toStdString();
}

namespace {

// A build that must refuse its input: `out` is made from the folder and the source's path.
struct RefusedBuildCase {
    // out receives the folder and the written source path and returns the output path to build;
    // source transforms the demo bytes before they are written.
    const char* name;
    QString (*out)(TempFolder& dir, const QString& source);
    QByteArray (*source)(QByteArray demo);
    const char* says;
};
TEMBRISK_NAMED_CASE(RefusedBuildCase)

QString NewFile(TempFolder& dir, const QString&) {
    // A fresh path in the folder, for rows whose problem lies in the source text.
    return dir.File(QStringLiteral("out.ocx"));
}
QString SamePath(TempFolder&, const QString& source) {
    // The output path is the source path itself.
    return source;
}
QString SymbolicLink(TempFolder& dir, const QString& source) {
    // A symbolic link to the source: the two paths differ but name the same file.
    const QString link = dir.File(QStringLiteral("link.ocx"));
    QFile::link(source, link);
    return link;
}
QString HardLink(TempFolder& dir, const QString& source) {
    const QString link = dir.File(QStringLiteral("hard.ocx"));
    // A hard link gives the source a second name in the same folder. The link call must succeed,
    // or the row would not test a shared file.
    EXPECT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()), 0);
    return link;
}
QByteArray Unchanged(QByteArray demo) {
    return demo;
}
QByteArray GamesTwice(QByteArray demo) {
    // An empty list after the real one: the parser keeps the later, so nothing would be built.
    return demo.replace("  \"games\": [", "  \"games\": [],\n  \"games\": [");
}
QByteArray LongName(QByteArray demo) {
    // Replaces that game name (reported as games[0]) with 201 characters, one over the 200 the
    // tool allows.
    return demo.replace("\"name\": \"经典二十一点\"", "\"name\": \"" + QByteArray(201, 'x') + "\"");
}

class CatalogToolRefusedBuild : public ::testing::TestWithParam<RefusedBuildCase> {};

TEST_P(CatalogToolRefusedBuild, SaysWhyAndKeepsTheSource) {
    TempFolder dir;
    QFile demo(kDemoSource);
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // The source is written from the transformed demo bytes, so json is the exact content the
    // build must leave in place.
    const QByteArray json = GetParam().source(demo.readAll());
    const QString source = dir.write(QStringLiteral("catalog.json"), json);
    const QString out = GetParam().out(dir, source);
    const ToolRun build =
        Tool("tembrisk-catalog", {QStringLiteral("build"), source, out, QStringLiteral("--no-search-table")});
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_TRUE(build.err.contains(GetParam().says)) << build.err.toStdString();
    QFile after(source);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The source must be unchanged after the refused build, which matters most for the rows where
    // the output path names the source file.
    EXPECT_EQ(after.readAll(), json);
    // out.ocx must not exist, whichever way the output path was made.
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("out.ocx"))));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogToolRefusedBuild,
    ::testing::Values(RefusedBuildCase{"out_is_source", SamePath, Unchanged, "are the same file"},
                      RefusedBuildCase{"out_links_to_source", SymbolicLink, Unchanged, "are the same file"},
                      RefusedBuildCase{"out_is_a_hard_link", HardLink, Unchanged, "are the same file"},
                      RefusedBuildCase{"top_level_key_twice", NewFile, GamesTwice,
                                       "line 59: \"games\" is given twice in one object (first on line 58)"},
                      RefusedBuildCase{"name_too_long", NewFile, LongName,
                                       "games[0] (id 1): \"name\" is 201 characters long; at most 200"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// One game whose address and picture name files in a server's folder; each line below is numbered
// by the checks' output.
const QByteArray kSmallSource = R"({
  "categories": [
    {"id": 1, "name": "扑克牌", "picture": "category/1.png"}
  ],
  "tags": [
    {"id": 1, "name": "纸牌", "picture": ""}
  ],
  "games": [
    {
      "id": 1,
      "name": "二十一点",
      "category": 1,
      "tags": [1],
      "size": null,
      "description": null,
      "introduction": null,
      "instructions": null,
      "address": "/blackjack.swf",
      "picture": "http://127.0.0.1:18090/pictures/1.jpg"
    }
  ]
}
)";
// 15 bytes long: "has 15 bytes" in the size row and in hash's output come from this length.
const QByteArray kGameFile = "FWS\x0a-small-game";
// 10 bytes long, matching "has 10 bytes" in the extra-file rows.
const QByteArray kLevelFile = "LEVEL-ONE\n"; // an extra file beside the game's
// Any row that gives this as "sha256" therefore fails the hash comparison.
const char* const kGameFileSha =
    "2c1d0b4e0c0c9a9e0b3f1a8b4b9e3a1c4d2e6f7a8b9c0d1e2f3a4b5c6d7e8f9a"; // not its hash

// replace pairs are applied to kSmallSource in order. says holds the message tails expected after
// "SOURCE: ", one per problem, and an empty list means a clean check.
struct CheckCase {
    const char* name;
    std::vector<std::pair<QByteArray, QByteArray>> replace; // in kSmallSource, in order
    std::vector<const char*> says;                          // every line must be there
};
TEMBRISK_NAMED_CASE(CheckCase)

class CatalogToolCheck : public ::testing::TestWithParam<CheckCase> {
protected:
    // The address "/blackjack.swf" resolves to swf/blackjack.swf, and a picture path resolves from
    // the folder root, as the expected messages show. Extra files resolve under swf/ as well.
    void SetUp() override {
        site = dir.File(QStringLiteral("site"));
        dir.write(QStringLiteral("site/swf/blackjack.swf"), kGameFile);
        dir.write(QStringLiteral("site/pictures/1.jpg"), "jpeg");
        dir.write(QStringLiteral("site/swf/levels/one.txt"), kLevelFile);
    }
    // Each from must occur in the text, so a row whose pattern no longer matches fails instead of
    // quietly testing the unedited source.
    QString Source(const CheckCase& c) {
        QByteArray json = kSmallSource;
        for (const auto& [from, to] : c.replace) {
            EXPECT_TRUE(json.contains(from)) << from.toStdString();
            json.replace(from, to);
        }
        return dir.write(QStringLiteral("catalog.json"), json);
    }
    TempFolder dir;
    QString site;
};

TEST_P(CatalogToolCheck, ReportsEveryProblemWithItsPlace) {
    const QString source = Source(GetParam());
    const ToolRun check =
        Tool("tembrisk-catalog", {QStringLiteral("check"), source, QStringLiteral("--files"), site});
    // Exit 0 only for a row that expects no problems.
    EXPECT_EQ(check.exitCode, GetParam().says.empty() ? 0 : 1) << check.err.toStdString();
    for (const char* line : GetParam().says) {
        EXPECT_TRUE(check.err.contains(source.toUtf8() + ": " + line)) << line << "\n"
                                                                       << check.err.toStdString();
    }
    // Every problem line starts with the source path. Counting the path after each newline, plus
    // one if the output starts with it, therefore counts problems, and equality means no
    // unexpected lines.
    EXPECT_EQ(check.err.count("\n" + source.toUtf8()) + (check.err.startsWith(source.toUtf8()) ? 1 : 0),
              qsizetype(GetParam().says.size()))
        << "one line per problem, nothing else:\n"
        << check.err.toStdString();
    // The build checks the same way first and writes nothing then.
    const QString out = dir.File(QStringLiteral("c.ocx"));
    // Given the same files, build must pass or fail exactly as check did, create its output only
    // on success, and report the same messages.
    const ToolRun build =
        Tool("tembrisk-catalog", {QStringLiteral("build"), source, out, QStringLiteral("--files"), site,
                                  QStringLiteral("--no-search-table")});
    EXPECT_EQ(build.exitCode, check.exitCode);
    EXPECT_EQ(QFile::exists(out), check.exitCode == 0);
    for (const char* line : GetParam().says) {
        EXPECT_TRUE(build.err.contains(line)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogToolCheck,
    ::testing::Values(
        CheckCase{"clean", {}, {}},
        CheckCase{"unknown_key",
                  {{"\"size\": null,", "\"size\": null, \"colour\": 1,"}},
                  {"line 14, column 21: games[0] (id 1): \"colour\" is not a known field"}},
        CheckCase{"missing_name",
                  {{"      \"name\": \"二十一点\",\n", ""}},
                  {"line 9, column 5: games[0] (id 1): \"name\" is missing",
                   "line 9, column 5: games[0] (id 1): \"name\" is empty"}},
        CheckCase{"empty_picture_and_unused_tag",
                  {{"\"picture\": \"http://127.0.0.1:18090/pictures/1.jpg\"", "\"picture\": \"\""},
                   {"\"tags\": [1],", "\"tags\": [],"}},
                  {"line 6, column 5: tags[0]: tag 1 is used by no game",
                   "line 19, column 7: games[0] (id 1): \"picture\" is empty"}},
        CheckCase{"duplicate_id",
                  {{"\"category/1.png\"}",
                    "\"category/1.png\"},\n    {\"id\": 1, \"name\": \"麻将\", \"picture\": \"\"}"}},
                  {"line 4, column 6: categories[1]: \"id\" 1 is given twice (first at categories[0])"}},
        CheckCase{"unused_category",
                  {{"\"category/1.png\"}",
                    "\"category/1.png\"},\n    {\"id\": 2, \"name\": \"麻将\", \"picture\": \"\"}"}},
                  {"line 4, column 5: categories[1]: category 2 is used by no game"}},
        CheckCase{"address_not_http",
                  {{"\"/blackjack.swf\"", "\"file:///etc/blackjack.swf\""}},
                  {"line 18, column 7: games[0] (id 1): \"address\" must begin with \"/\""}},
        CheckCase{"files_missing_from_the_folder",
                  {{"/blackjack.swf", "/nothere.swf"}, {"pictures/1.jpg", "pictures/9.jpg"}},
                  {"line 18, column 7: games[0] (id 1): \"address\": the game file swf/nothere.swf is not in",
                   "line 19, column 7: games[0] (id 1): \"picture\" pictures/9.jpg is not in"}},
        CheckCase{"size_does_not_match",
                  {{"\"size\": null,",
                    "\"size\": null, \"bytes\": 3, \"sha256\": \"" + QByteArray(kGameFileSha) + "\","}},
                  {"line 14, column 21: games[0] (id 1): \"bytes\" is 3 but swf/blackjack.swf has 15 bytes"}},
        CheckCase{"hash_does_not_match",
                  {{"\"size\": null,",
                    "\"size\": null, \"bytes\": 15, \"sha256\": \"" + QByteArray(kGameFileSha) + "\","}},
                  {"line 14, column 34: games[0] (id 1): \"sha256\" does not match swf/blackjack.swf"}},
        CheckCase{"player_settings_refused",
                  {{"\"size\": null,",
                    "\"size\": null, \"player\": {\"fps\": 30, \"frameRate\": 0, \"network\": \"no\"},"}},
                  {"line 14, column 32: games[0] (id 1): \"player\": \"fps\" is not a known player setting",
                   "line 14, column 43: games[0] (id 1): \"player\": \"frameRate\" must be a number of "
                   "frames per second",
                   "line 14, column 59: games[0] (id 1): \"player\": \"network\" must be true or false"}},
        CheckCase{"extra_files_found", {{"\"size\": null,", "\"size\": null, \"files\": [\"levels/one.txt\"],"}}, {}},
        CheckCase{"extra_file_missing",
                  {{"\"size\": null,", "\"size\": null, \"files\": [\"levels/one.txt\", \"levels/two.txt\"],"}},
                  {"line 14, column 49: games[0] (id 1): \"files\": swf/levels/two.txt is not in"}},
        CheckCase{"extra_files_leave_the_folder",
                  {{"\"size\": null,", "\"size\": null, \"files\": [\"../secret.txt\", \"/etc/passwd\", \"a\\\\b\"],"}},
                  {"line 14, column 31: games[0] (id 1): \"files\": \"../secret.txt\" leaves the game's folder",
                   "line 14, column 48: games[0] (id 1): \"files\": \"/etc/passwd\" must be relative",
                   "line 14, column 63: games[0] (id 1): \"files\": \"a\\b\" must use \"/\" between folders"}},
        CheckCase{"extra_file_size_does_not_match",
                  {{"\"size\": null,", "\"size\": null, \"files\": [{\"path\": \"levels/one.txt\", \"bytes\": 3, "
                                     "\"sha256\": \"" + QByteArray(kGameFileSha) + "\"}],"}},
                  {"line 14, column 58: games[0] (id 1): \"files\": \"bytes\" of levels/one.txt is 3 but "
                   "swf/levels/one.txt has 10 bytes"}},
        CheckCase{"extra_file_hash_does_not_match",
                  {{"\"size\": null,", "\"size\": null, \"files\": [{\"path\": \"levels/one.txt\", \"bytes\": 10, "
                                     "\"sha256\": \"" + QByteArray(kGameFileSha) + "\"}],"}},
                  {"line 14, column 71: games[0] (id 1): \"files\": \"sha256\" of levels/one.txt does not match "
                   "swf/levels/one.txt"}},
        CheckCase{
            "not_json", {{"\"tags\": [1],", "\"tags\": [1]"}}, {"line 14, column 8: unterminated object"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The build records each game file's size and SHA-256, from the folder or from the manifest `hash`
// prints of it, with the game's player settings; dump gives them back.
TEST(CatalogTool, BuildRecordsGameFilesFromAFolderOrAManifest) {
    TempFolder dir;
    dir.write(QStringLiteral("site/swf/blackjack.swf"), kGameFile);
    dir.write(QStringLiteral("site/pictures/1.jpg"), "jpeg");
    QByteArray json = kSmallSource;
    json.replace("\"size\": null,", "\"size\": null, \"player\": {\"frameRate\": 12, \"quality\": \"low\"},");
    const QString source = dir.write(QStringLiteral("catalog.json"), json);
    // hash prints one "SHA256 SIZE PATH" line per file, with the path relative to the given
    // folder.
    const ToolRun hash = Tool("tembrisk-catalog", {QStringLiteral("hash"), dir.File(QStringLiteral("site"))});
    ASSERT_EQ(hash.exitCode, 0) << hash.err.toStdString();
    // The real SHA-256 of the 15-byte game file, in lowercase hex as hash prints it.
    const QByteArray sha = QCryptographicHash::hash(kGameFile, QCryptographicHash::Sha256).toHex();
    EXPECT_TRUE(hash.out.contains(sha + " 15 swf/blackjack.swf\n")) << hash.out.toStdString();
    const QString manifest = dir.write(QStringLiteral("manifest.txt"), hash.out);

    // Supplying file records from the folder or from the manifest must give the same result.
    for (const QStringList& files : {QStringList{QStringLiteral("--files"), dir.File(QStringLiteral("site"))},
                                     QStringList{QStringLiteral("--manifest"), manifest}}) {
        // Both rounds reuse one output path, and the second build must succeed although the file
        // already exists.
        const QString out = dir.File(QStringLiteral("c.ocx"));
        const ToolRun build = Tool(
            "tembrisk-catalog",
            QStringList{QStringLiteral("build"), source, out, QStringLiteral("--no-search-table")} + files);
        ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
        // The summary counts the game files it checked: one here.
        EXPECT_TRUE(build.out.contains("1 checked game files")) << build.out.toStdString();
        const ToolRun dump = Tool("tembrisk-catalog", {QStringLiteral("dump"), out});
        // The dump gives the size and hash, then the player settings as a single compact JSON
        // object on one line.
        EXPECT_TRUE(dump.out.contains("\"bytes\": 15,\n      \"sha256\": \"" + sha +
                                      "\",\n      \"player\": "
                                      "{\"frameRate\":12,\"quality\":\"low\"}\n"))
            << dump.out.toStdString();
    }
    // The second line is malformed, and the error names its line number.
    dir.write(QStringLiteral("bad-manifest.txt"), sha + " 15 swf/blackjack.swf\nnot a line\n");
    const ToolRun bad =
        Tool("tembrisk-catalog", {QStringLiteral("check"), source, QStringLiteral("--manifest"),
                                  dir.File(QStringLiteral("bad-manifest.txt"))});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains("line 2 is not \"SHA256 SIZE PATH\"")) << bad.err.toStdString();
}

// A game's extra files are recorded with the size and SHA-256 of each, in a table of their own that
// dump reads back; without the files to hash, a path alone is no record and the source is refused.
TEST(CatalogTool, BuildRecordsEveryExtraFileOfAGame) {
    TempFolder dir;
    dir.write(QStringLiteral("site/swf/blackjack.swf"), kGameFile);
    dir.write(QStringLiteral("site/swf/levels/one.txt"), kLevelFile);
    dir.write(QStringLiteral("site/pictures/1.jpg"), "jpeg");
    QByteArray json = kSmallSource;
    // Extra paths are relative to the game's folder, so levels/one.txt is checked as
    // swf/levels/one.txt.
    json.replace("\"size\": null,", "\"size\": null, \"files\": [\"levels/one.txt\"],");
    const QString source = dir.write(QStringLiteral("catalog.json"), json);
    const QString out = dir.File(QStringLiteral("c.ocx"));
    const ToolRun build = Tool("tembrisk-catalog", {QStringLiteral("build"), source, out, QStringLiteral("--files"),
                                                    dir.File(QStringLiteral("site")),
                                                    QStringLiteral("--no-search-table")});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    const ToolRun dump = Tool("tembrisk-catalog", {QStringLiteral("dump"), out});
    const QByteArray sha = QCryptographicHash::hash(kLevelFile, QCryptographicHash::Sha256).toHex();
    // In the dump, each extra file becomes an object with its path, its 10 bytes and its real
    // hash.
    EXPECT_TRUE(dump.out.contains("\"files\": [\n        {\"path\": \"levels/one.txt\", \"bytes\": 10, \"sha256\": \"" +
                                  sha + "\"}\n      ]"))
        << dump.out.toStdString();
    // The dump is a source that builds again, without the folder: every record is in it.
    const QString again = dir.write(QStringLiteral("again.json"), dump.out);
    // The rebuild has no --files, because every record already carries its size and hash. It must
    // succeed, and its dump must equal the first dump exactly.
    const ToolRun rebuild = Tool("tembrisk-catalog", {QStringLiteral("build"), again, dir.File(QStringLiteral("d.ocx")),
                                                      QStringLiteral("--no-search-table")});
    EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err.toStdString();
    EXPECT_EQ(Tool("tembrisk-catalog", {QStringLiteral("dump"), dir.File(QStringLiteral("d.ocx"))}).out, dump.out);

    const ToolRun unhashed = Tool("tembrisk-catalog", {QStringLiteral("check"), source});
    EXPECT_EQ(unhashed.exitCode, 1);
    EXPECT_TRUE(unhashed.err.contains("line 14, column 31: games[0] (id 1): \"files\": levels/one.txt has no size "
                                      "and SHA-256"))
        << unhashed.err.toStdString();
}

} // namespace

// A source past the bound is refused before it is read, with its size: a sparse 1 GiB file costs
// neither time nor memory.
TEST(CatalogTool, ASourcePastTheBoundIsRefusedUnread) {
    TempFolder dir;
    const QString src = dir.File(QStringLiteral("huge.json"));
    // truncate grows the one-byte file to 2^30 = 1073741824 bytes without writing data. The bound
    // in the message, 268435456 bytes, is 256 MiB.
    ASSERT_EQ(
        ::truncate(dir.write(QStringLiteral("huge.json"), "{").toLocal8Bit().constData(), qint64(1) << 30),
        0);
    // check and build must both refuse from the size alone with exit 1; build takes the extra
    // output argument.
    for (const char* command : {"check", "build"}) {
        QStringList args{QString::fromLatin1(command), src};
        if (QByteArray(command) == "build") {
            args << dir.File(QStringLiteral("out.ocx"));
        }
        const ToolRun run = Tool("tembrisk-catalog", args);
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(run.err.contains("is 1073741824 bytes; a catalog source may be at most 268435456 bytes"))
            << command << ": " << run.err.toStdString();
    }
    // The refused build must not create its output.
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("out.ocx"))));
}

// Revisions run from 1 to 2^63 - 1 here as on the server and in the box; another is a usage error.
TEST(CatalogTool, RevisionsRunFromOneToTheLargest64BitNumber) {
    // Boundaries: 1 and 2^63 - 1 are accepted. 0, 2^63 (one past the largest signed 64-bit value)
    // and a negative number are refused.
    const std::pair<const char*, bool> cases[] = {{"1", true},
                                                  {"9223372036854775807", true},
                                                  {"0", false},
                                                  {"9223372036854775808", false},
                                                  {"-3", false}};
    for (const auto& [revision, taken] : cases) {
        // A fresh folder per case, so an earlier case's output cannot make QFile::exists pass.
        TempFolder dir;
        const QString out = dir.File(QStringLiteral("V.ocx"));
        const ToolRun build =
            Tool("tembrisk-catalog", {QStringLiteral("build"), kDemoSource, out, QStringLiteral("--revision"),
                                      QString::fromLatin1(revision)});
        // A refused revision exits with 2, distinct from the 1 used for a bad source, and the
        // build writes no output.
        EXPECT_EQ(build.exitCode, taken ? 0 : 2) << revision << ": " << build.err.toStdString();
        EXPECT_EQ(QFile::exists(out), taken) << revision;
        if (!taken) {
            // The message states the allowed range.
            EXPECT_TRUE(build.err.contains("from 1 to 9223372036854775807")) << build.err.toStdString();
        }
    }
}
