/*
 * Checks how ServerOptions::parse turns a command line into options, given the folder of the
 * executable. A table of rows runs through one parameterized test. Each row holds a name, the
 * arguments, whether parsing must succeed and a piece of text that a refusal's error must contain.
 * The rows cover plain serving, the stats and migrate-statistics commands and the options each
 * allows, port and revision ranges, a '#' in values, the paired catalog options, and the
 * statistics and metrics addresses. A separate test pins the defaults derived from the
 * executable's folder and shows how a relative folder is resolved.
 */
#include "ServerOptions.h"
#include "support/NamedCase.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One row of the table: name labels the generated test, and ok says whether parse must return
// options.
struct OptionsCase {
    const char* name;
    QStringList arguments;
    bool ok;
    const char* error; // part of the error text when !ok
};
TEMBRISK_NAMED_CASE(OptionsCase)

} // namespace

class ServerOptionsParse : public ::testing::TestWithParam<OptionsCase> {};

// Parses against a fixed executable folder. The error text is streamed on any mismatch, so a
// wrongly refused row shows why. For a refused row, the expected fragment may occur anywhere in
// the error.
TEST_P(ServerOptionsParse, AcceptsOnlyWhatItCanServe) {
    QString error;
    const auto options = ServerOptions::parse(GetParam().arguments, QStringLiteral("/opt/box/bin"), &error);
    EXPECT_EQ(options.has_value(), GetParam().ok) << error.toStdString();
    if (!GetParam().ok) {
        EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().error))) << error.toStdString();
    }
}

// Each row's name becomes its test's name, so names must be unique and use only letters, digits
// and underscores, as gtest requires. On ranges, 70000 lies above the largest port, 65535.
// 9223372036854775807 is the largest qint64 and is accepted; one more is refused. A catalog
// revision of 0 is refused with the same message as a catalog file given alone. --add is accepted
// only after migrate-statistics.
INSTANTIATE_TEST_SUITE_P(
    Rows, ServerOptionsParse,
    ::testing::Values(
        OptionsCase{"no_arguments", {}, true, ""},
        OptionsCase{"all_options",
                    {"--port", "0", "--content", "s", "--data", "d", "--web-base", "http://h/web/",
                     "--revision", "2.0.0", "--installer", "setup.bin"},
                    true,
                    ""},
        OptionsCase{"stats_with_data", {"stats", "--data", "d"}, true, ""},
        OptionsCase{"unknown_option", {"--bogus", "1"}, false, "unknown option --bogus"},
        OptionsCase{"missing_value", {"--port"}, false, "--port needs a value"},
        OptionsCase{"port_not_a_number", {"--port", "http"}, false, "not a port number"},
        OptionsCase{"port_too_large", {"--port", "70000"}, false, "not a port number"},
        OptionsCase{"hash_in_revision", {"--revision", "1.0#UpdateSteup=evil.exe"}, false, "may not contain"},
        OptionsCase{"hash_in_web_base", {"--web-base", "http://h/#x"}, false, "may not contain"},
        OptionsCase{"stats_with_port", {"stats", "--port", "1"}, false, "stats takes only --data"},
        OptionsCase{"catalog", {"--catalog-revision", "2", "--catalog-file", "catalog/V2.ocx"}, true, ""},
        OptionsCase{"catalog_file_alone", {"--catalog-file", "V2.ocx"}, false, "go together"},
        OptionsCase{"catalog_revision_zero",
                    {"--catalog-revision", "0", "--catalog-file", "V.ocx"},
                    false,
                    "go together"},
        OptionsCase{"catalog_revision_largest",
                    {"--catalog-revision", "9223372036854775807", "--catalog-file", "V.ocx"},
                    true,
                    ""},
        OptionsCase{"catalog_revision_past_the_range",
                    {"--catalog-revision", "9223372036854775808", "--catalog-file", "V.ocx"},
                    false,
                    "1 to 9223372036854775807"},
        OptionsCase{"hash_in_catalog_file",
                    {"--catalog-revision", "2", "--catalog-file", "V.ocx#Revision=9"},
                    false,
                    "may not contain"},
        OptionsCase{
            "statistics_in_postgres", {"--statistics", "postgresql://stats@db.example/tembrisk"}, true, ""},
        OptionsCase{"statistics_elsewhere",
                    {"--statistics", "mysql://db.example/t"},
                    false,
                    "must start with postgresql://"},
        OptionsCase{"statistics_unreadable",
                    {"--statistics", "postgresql://h/db?bogus=1"},
                    false,
                    "cannot read the statistics address"},
        OptionsCase{"backlog_zero", {"--statistics-backlog", "0"}, false, "not a number of counts"},
        OptionsCase{"metrics_address", {"--metrics", "127.0.0.1:9464"}, true, ""},
        OptionsCase{"metrics_v6_address", {"--metrics", "[::1]:9464"}, true, ""},
        OptionsCase{"metrics_without_host", {"--metrics", "9464"}, false, "is not HOST:PORT"},
        OptionsCase{"stats_from_postgres", {"stats", "--statistics", "postgresql://h/db"}, true, ""},
        OptionsCase{"migrate",
                    {"migrate-statistics", "--data", "d", "--statistics", "postgresql://h/db", "--add"},
                    true,
                    ""},
        OptionsCase{
            "migrate_without_database", {"migrate-statistics", "--data", "d"}, false, "needs --statistics"},
        OptionsCase{"migrate_with_port",
                    {"migrate-statistics", "--port", "1", "--statistics", "postgresql://h/db"},
                    false,
                    "migrate-statistics takes only"},
        OptionsCase{"add_outside_migrate", {"--add"}, false, "unknown option --add"}),
    [](const auto& info) { return std::string(info.param.name); });

// With /opt/box/bin as the executable's folder, the defaults sit beside it under its parent:
// /opt/box/site for content and /opt/box/server-data for data. The port is 18090, the revision
// 1.0.0, and there is no web base.
TEST(ServerOptions, DefaultsLieBesideTheExecutableAndAnnounceTheOwnVersion) {
    QString error;
    const auto o = ServerOptions::parse({}, QStringLiteral("/opt/box/bin"), &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->port, 18090);
    EXPECT_EQ(o->contentDir, QStringLiteral("/opt/box/site"));
    EXPECT_EQ(o->dataDir, QStringLiteral("/opt/box/server-data"));
    EXPECT_EQ(o->revision, QStringLiteral("1.0.0"));
    EXPECT_TRUE(o->webBase.isEmpty());
    // With no executable folder, a relative --content such as s is resolved against the current
    // directory and cleaned, so it equals the absolute path of ./s.
    const auto relative =
        ServerOptions::parse({QStringLiteral("--content"), QStringLiteral("s")}, QString(), &error);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->contentDir, QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("s"))));
}
