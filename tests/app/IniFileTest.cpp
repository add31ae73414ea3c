/*
 * Tests IniFile, which reads and writes GBK-encoded, sectioned key=value files. Each test binds an
 * IniFile to a file in a TempFolder with specifyIni, then calls readString, readInt or writeString
 * and checks the return value, the bytes on disk and errorMessage. The parameterised suites use
 * case structs registered with TEMBRISK_NAMED_CASE, and the lambda passed to each
 * INSTANTIATE_TEST_SUITE_P turns a case's name into its test name. The override tests bind a
 * second file with specifyOverride: reads look there first, key by key, and fall back to the first
 * file, while writes go only to the first file.
 */
#include "settings/IniFile.h"
#include "platform/Gbk.h"
#include "support/TempFolder.h"

#include <QFile>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// Builds the bytes from the literal's array length minus its terminator, so embedded NULs are
// kept. For example, "\x00\xff" has N = 3 and gives 2 bytes; QByteArray(const char*) would stop at
// the first zero and give an empty array.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

// Encodes the whole file text, so the section names, keys and values on disk are all GBK bytes, as
// the reader expects.
QByteArray Gbk(const QString& s) {
    return Gbk::fromUnicode(s);
}

// The size field is the buffer size handed to readString, and the cases show it holds size − 1
// bytes: size 5 on "abcdefghij" yields "abcd". In GBK "默认" is 4 bytes, so size 4 leaves 3 bytes,
// which fits only the first two-byte character, "默". Size 0 yields "".
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    int size;
    QString expected;
};
TEMBRISK_NAMED_CASE(ReadCase)


class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

// Reading a key, found or not, must leave errorMessage empty; only an unbound instance reports an
// error.
TEST_P(IniReadTest, ReadsLikeThePrivateProfileFunctions) {
    const ReadCase& c = GetParam();
    TempFolder dir;
    IniFile ini;
    ini.specifyIni(dir.write(QStringLiteral("t.ini"), c.file));
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.size), c.expected);
    EXPECT_TRUE(ini.errorMessage.isEmpty());
}

// Of two [Main] sections only the first is searched, so B in the second is not found. The lone
// lead byte 0x81 becomes U+FFFD. Lines before [Main] with control bytes, an empty key or high
// bytes are skipped without hiding the valid section that follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[Main]\r\nSkinName=Blue\r\n", "Main", "SkinName", 100, "Blue"},
        ReadCase{"case_insensitive", "[main]\nskinname=Blue\n", "MAIN", "SKINNAME", 100, "Blue"},
        ReadCase{"trimmed", "[Main]\n  SkinName  =   Blue sky \t\n", "Main", "SkinName", 100, "Blue sky"},
        ReadCase{"gbk_value", Gbk("[Main]\r\nSkinName=默认\r\n"), "Main", "SkinName", 100, QStringLiteral("默认")},
        ReadCase{"gbk_section_and_key", Gbk("[主要]\r\n皮肤=蓝\r\n"), "主要", "皮肤", 100, QStringLiteral("蓝")},
        ReadCase{"cut_by_buffer", "[Main]\nK=abcdefghij\n", "Main", "K", 5, "abcd"},
        ReadCase{"cut_never_splits_a_character", Gbk("[Main]\nK=默认\n"), "Main", "K", 4, QStringLiteral("默")},
        ReadCase{"missing_key", "[Main]\nA=1\n", "Main", "B", 100, ""},
        ReadCase{"missing_section", "[Other]\nA=1\n", "Main", "A", 100, ""},
        ReadCase{"key_in_other_section", "[Other]\nA=1\n[Main]\nB=2\n", "Main", "A", 100, ""},
        ReadCase{"first_duplicate_section_wins", "[Main]\nA=1\n[Main]\nA=2\nB=3\n", "Main", "B", 100, ""},
        ReadCase{"first_duplicate_key_wins", "[Main]\nA=1\nA=2\n", "Main", "A", 100, "1"},
        ReadCase{"line_without_equals_ignored", "[Main]\nA\nA=5\n", "Main", "A", 100, "5"},
        ReadCase{"value_with_equals", "[Main]\nA=b=c\n", "Main", "A", 100, "b=c"},
        ReadCase{"no_final_newline", "[Main]\nA=7", "Main", "A", 100, "7"},
        ReadCase{"invalid_gbk_bytes", Bytes("[Main]\nA=x\x81\n"), "Main", "A", 100, QStringLiteral("x\uFFFD")},
        ReadCase{"binary_garbage", Bytes("\x00\xff[\x01]\n=\n\x80\x80=\xfe\n[Main]\nA=ok\n"), "Main", "A", 100, "ok"},
        ReadCase{"zero_size", "[Main]\nA=1\n", "Main", "A", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// specifyIni only stores the trimmed path. A path that does not exist reads as empty with no
// error, unlike an instance that was never bound.
TEST(IniFileTest, SpecifyIniTrimsSpacesAndNeverTouchesTheFile) {
    IniFile ini;
    ini.specifyIni(QStringLiteral("  /nowhere/x.ini  "));
    EXPECT_EQ(ini.filePath(), QStringLiteral("/nowhere/x.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("A"), 10), QString());
    EXPECT_TRUE(ini.errorMessage.isEmpty());
}

// errorMessage is cleared between the calls, so the second check proves that writeString sets
// kNoFileError itself.
TEST(IniFileTest, UnboundInstanceReportsNoFile) {
    IniFile ini;
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("A"), 10), QString());
    EXPECT_EQ(ini.errorMessage, IniFile::kNoFileError);
    ini.errorMessage.clear();
    EXPECT_FALSE(ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_EQ(ini.errorMessage, IniFile::kNoFileError);
}

struct IntCase {
    const char* name;
    QByteArray file;
    qint32 expected;
    bool error;
};
TEMBRISK_NAMED_CASE(IntCase)


class IniIntTest : public ::testing::TestWithParam<IntCase> {};

// errorMessage is preset to "before" to show that a successful readInt leaves it untouched rather
// than clearing it. A null file means the path points at a file that is never created.
TEST_P(IniIntTest, ReadIntDigitsAndDefault) {
    const IntCase& c = GetParam();
    TempFolder dir;
    IniFile ini;
    ini.specifyIni(c.file.isNull() ? dir.File(QStringLiteral("absent.ini")) : dir.write(QStringLiteral("t.ini"), c.file));
    ini.errorMessage = QStringLiteral("before");
    EXPECT_EQ(ini.readInt(QStringLiteral("Main"), QStringLiteral("N")), c.expected);
    EXPECT_EQ(ini.errorMessage, c.error ? IniFile::kReadIntError : QStringLiteral("before"));
}

// Leading digits are parsed and the rest is ignored ("12abc" gives 12), and "yes" gives 0 without
// an error. Only a missing key, an empty value or a missing file sets kReadIntError.
INSTANTIATE_TEST_SUITE_P(Cases, IniIntTest,
                         ::testing::Values(IntCase{"number", "[Main]\nN=42\n", 42, false},
                                           IntCase{"leading_digits", "[Main]\nN=12abc\n", 12, false},
                                           IntCase{"zero", "[Main]\nN=0\n", 0, false},
                                           IntCase{"text", "[Main]\nN=yes\n", 0, false},
                                           IntCase{"negative", "[Main]\nN=-3\n", -3, false},
                                           IntCase{"one", "[Main]\nN=1\n", 1, false},
                                           IntCase{"missing_key", "[Main]\nM=4\n", 0, true},
                                           IntCase{"empty_value", "[Main]\nN=\n", 0, true},
                                           IntCase{"missing_file", QByteArray(), 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    QByteArray before; // null: no file
    const char* section;
    const char* key;
    QString value;
    QByteArray after;
};
TEMBRISK_NAMED_CASE(WriteCase)


class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

// Checks the exact bytes written and that readString then returns the new value.
TEST_P(IniWriteTest, WritesOnlyWhatChanges) {
    const WriteCase& c = GetParam();
    TempFolder dir;
    const QString path = c.before.isNull() ? dir.File(QStringLiteral("t.ini")) : dir.write(QStringLiteral("t.ini"), c.before);
    IniFile ini;
    ini.specifyIni(path);
    ASSERT_TRUE(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
    EXPECT_EQ(dir.read(QStringLiteral("t.ini")), c.after);
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), 200), c.value);
}

// A replaced value keeps the original key casing, the spaces around "=", comment lines and "\n"
// endings. New lines use "\r\n", and a new key goes after the section's last key, before the blank
// line. A file without a final newline first gets "\r\n", then the new section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"creates_file", QByteArray(), "Main", "A", "1", "[Main]\r\nA=1\r\n"},
        WriteCase{"replaces_value_in_place", "; note\n[Main]\nA = old\nB=2\n", "main", "a", "new",
                  "; note\n[Main]\nA = new\nB=2\n"},
        WriteCase{"adds_key_to_section", "[Main]\nA=1\n\n[Other]\nC=3\n", "Main", "B", "2",
                  "[Main]\nA=1\nB=2\r\n\n[Other]\nC=3\n"},
        WriteCase{"adds_section", "[Main]\nA=1", "Other", "X", "y", "[Main]\nA=1\r\n[Other]\r\nX=y\r\n"},
        WriteCase{"gbk_round_trip", Gbk("[Main]\r\nSkinName=x\r\n"), "Main", "SkinName", QStringLiteral("默认"),
                  Gbk("[Main]\r\nSkinName=默认\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is made readable only by its owner. The test is skipped when it is still writable, for
// example for a superuser, because writeString would then succeed.
TEST(IniFileTest, WriteToReadOnlyFileFails) {
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("ro.ini"), "[Main]\nA=1\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    IniFile ini;
    ini.specifyIni(path);
    if (QFileInfo(path).isWritable()) {
        GTEST_SKIP() << "running as a user who can write read-only files";
    }
    EXPECT_FALSE(ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2")));
    EXPECT_EQ(ini.errorMessage, IniFile::kWriteError);
}

// writeString does not create the folder; it fails and sets kWriteError.
TEST(IniFileTest, WriteIntoMissingFolderFails) {
    IniFile ini;
    ini.specifyIni(QStringLiteral("/nonexistent-folder-xyz/a.ini"));
    EXPECT_FALSE(ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2")));
    EXPECT_EQ(ini.errorMessage, IniFile::kWriteError);
}

// Over 50 MiB of filler lines follow [Main]. The test checks both a key before the filler and a
// key missing from the huge section, which forces a search through all of it. The reserve avoids
// repeated regrowth while the buffer is built.
TEST(IniFileTest, FiftyMegabyteFileIsReadWithoutTrouble) {
    TempFolder dir;
    QByteArray big("[Main]\nSkinName=Blue\n[Filler]\n");
    const QByteArray line("k=0123456789012345678901234567890123456789012345678901234567890123456789\n");
    big.reserve(50 * 1024 * 1024 + line.size());
    while (big.size() < 50 * 1024 * 1024) {
        big += line;
    }
    IniFile ini;
    ini.specifyIni(dir.write(QStringLiteral("big.ini"), big));
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("SkinName"), 100), QStringLiteral("Blue"));
    EXPECT_EQ(ini.readString(QStringLiteral("Filler"), QStringLiteral("absent"), 100), QString());
}

} // namespace

namespace {

// A null user file makes the override path point at a file that does not exist. expectedInt is
// what readInt returns for the same key.
struct OverrideCase {
    const char* name;
    QByteArray user; // null: no file
    const char* key;
    QString expected;
    qint32 expectedInt;
};
TEMBRISK_NAMED_CASE(OverrideCase)

class IniOverrideTest : public ::testing::TestWithParam<OverrideCase> {};

// Reading [Network], which no user file has, shows that an override leaves other sections reading
// from the first file.
TEST_P(IniOverrideTest, TheUsersFileWinsKeyByKey) {
    const OverrideCase& c = GetParam();
    TempFolder dir;
    IniFile ini;
    ini.specifyIni(dir.write(QStringLiteral("shipped.ini"), "[Main]\r\nA=shipped\r\nN=5\r\n[Network]\r\nA=net\r\n"));
    ini.specifyOverride(c.user.isNull() ? dir.File(QStringLiteral("missing.ini"))
                                        : dir.write(QStringLiteral("user.ini"), c.user));
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QString::fromUtf8(c.key), 100), c.expected);
    EXPECT_EQ(ini.readInt(QStringLiteral("Main"), QString::fromUtf8(c.key)), c.expectedInt);
    // Other sections read through as before.
    EXPECT_EQ(ini.readString(QStringLiteral("Network"), QStringLiteral("A"), 100), QStringLiteral("net"));
}

// The user's "a = user " matches A despite case and spaces. An empty user value still wins, giving
// "" and 0. An A under the user's [Other] does not count for [Main].
INSTANTIATE_TEST_SUITE_P(
    Cases, IniOverrideTest,
    ::testing::Values(OverrideCase{"no_user_file", QByteArray(), "A", "shipped", 0},
                      OverrideCase{"key_only_shipped", "[Main]\nB=user\n", "A", "shipped", 0},
                      OverrideCase{"key_in_both", "[main]\na = user \n", "A", "user", 0},
                      OverrideCase{"number_in_both", "[Main]\nN=12\n", "N", "12", 12},
                      OverrideCase{"number_only_shipped", "[Main]\nA=x\n", "N", "5", 5},
                      OverrideCase{"key_only_user", "[Main]\nC=7\n", "C", "7", 7},
                      OverrideCase{"empty_user_value_wins", "[Main]\nA=\n", "A", "", 0},
                      OverrideCase{"key_in_other_user_section", "[Other]\nA=user\n", "A", "shipped", 0},
                      OverrideCase{"gbk_user_value", Gbk::fromUnicode(QStringLiteral("[Main]\r\nA=默认\r\n")), "A",
                                   QStringLiteral("默认"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After the write, the first file holds 3 but readString still returns 2, because the override
// file is consulted first.
TEST(IniOverrideTest, WritesGoToTheFirstFileOnly) {
    TempFolder dir;
    IniFile ini;
    ini.specifyIni(dir.write(QStringLiteral("shipped.ini"), "[Main]\r\nA=1\r\n"));
    ini.specifyOverride(dir.write(QStringLiteral("user.ini"), "[Main]\r\nA=2\r\n"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("3")));
    EXPECT_EQ(dir.read(QStringLiteral("shipped.ini")), QByteArray("[Main]\r\nA=3\r\n"));
    EXPECT_EQ(dir.read(QStringLiteral("user.ini")), QByteArray("[Main]\r\nA=2\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("A"), 10), QStringLiteral("2"));
}

} // namespace
