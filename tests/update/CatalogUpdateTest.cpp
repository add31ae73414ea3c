/*
 * Tests CatalogUpdate against a LoopbackServer that serves a version reply, a catalog file and its
 * signature, each route built from the case at hand. Each test starts check with the server's web/
 * URL and runs the event loop until finished reports an Outcome. It then looks at which paths the
 * server logged and at what CatalogStore holds in the data folder. The parameterized test covers
 * newer, equal, tampered, mislabelled and missing downloads. A second test starts several updates
 * on one data folder to show that a refused announcement is remembered between starts. A third
 * passes a callback for the revision in use and checks that it is asked only when a catalog is
 * offered.
 */
#include "update/CatalogStore.h"
#include "update/CatalogUpdate.h"
#include "CatalogFixtures.h"
#include "support/FixtureCatalog.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace CatalogFixtures;

// What the server offers: the version reply names revision `announced` at "cat/V.ocx"; the file and
// its signature are served as made by `publish` (a null signature is a 404).
struct UpdateCase {
    const char* name;
    // Revision written into the version reply; it may differ from the revision signed into the
    // served file, which is how a mislabelled catalog is built.
    qint64 announced;
    // Fills the served file and signature. Leaving either as a null QByteArray makes its route
    // answer 404; an empty but non-null array would still be served with 200.
    std::function<void(QByteArray& file, QByteArray& signature)> publish;
    CatalogUpdate::Outcome outcome;
    // Whether any request reached the catalog file's route, whatever its status or the outcome.
    bool fileFetched;
};
TEMBRISK_NAMED_CASE(UpdateCase)

// A signed catalog of `revision`, as bytes.
void publishRevision(qint64 revision, QByteArray& file, QByteArray& signature) {
    // Both files are read into the arrays while dir is still in scope.
    TempFolder dir;
    const QString path = dir.File(QStringLiteral("V.ocx"));
    makeSigned(path, CatalogFixtures::revision(revision), demoSecretKey());
    file = readAll(path);
    // The signature sits beside the catalog under the same name with .sig appended, the same
    // suffix as the route it is served from.
    signature = readAll(path + QStringLiteral(".sig"));
}

class CatalogUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(CatalogUpdateTest, StoresOnlyAVerifiedNewerCatalog) {
    const UpdateCase& c = GetParam();
    QByteArray file;
    QByteArray signature;
    c.publish(file, signature);

    LoopbackServer server;
    // Version reply as '#'-terminated Key=Value pairs. Only the announced revision varies, and the
    // file is named relative to the web/ base, so it is fetched from /web/cat/V.ocx.
    const std::string reply =
        QStringLiteral("Revision=1.0.0#UpdateSteup=setup.bin#CatalogRevision=%1#CatalogFile=cat/V.ocx#")
            .arg(c.announced)
            .toStdString();
    // Each handler captures its bytes by value, so what the server answers does not depend on this
    // test's locals.
    server.Http().Get("/web/update.xml", [reply](const httplib::Request&, httplib::Response& res) {
        res.set_content(reply, "text/plain");
    });
    server.Http().Get("/web/cat/V.ocx", [file](const httplib::Request&, httplib::Response& res) {
        // The status is chosen per request from the captured array: a null array gives 404 with an
        // empty body.
        res.status = file.isNull() ? 404 : 200;
        res.set_content(file.toStdString(), "application/octet-stream");
    });
    server.Http().Get("/web/cat/V.ocx.sig", [signature](const httplib::Request&, httplib::Response& res) {
        res.status = signature.isNull() ? 404 : 200;
        res.set_content(signature.toStdString(), "text/plain");
    });
    server.Start();

    TempFolder data;
    // The part file of a box that ended mid-download.
    data.write(QStringLiteral("catalog/download/.V.ocx.part-4711"), "half a catalog");
    // Revision 1 is installed as the catalog in use, matching the revision 1 given to the
    // constructor; every case is judged against it.
    makeSigned(CatalogStore::fileFor(data.path(), 1), revision(1), demoSecretKey());
    // The last argument is the revision currently in use; the third test passes a callback in its
    // place.
    CatalogUpdate update(data.path(), demoPublicKey(), FixtureCatalog::kPassword, 1);
    std::optional<CatalogUpdate::Outcome> outcome;
    // finished is the only thing that ends the wait below; the lambda records the outcome it
    // carried.
    QObject::connect(&update, &CatalogUpdate::finished, [&](CatalogUpdate::Outcome o) { outcome = o; });
    update.check(server.Url(QStringLiteral("web/")));
    // ASSERT rather than EXPECT, because *outcome below would read an empty optional if finished
    // never came within the limit.
    ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }, 20000));
    EXPECT_EQ(*outcome, c.outcome);

    bool fetched = false;
    // The server logs every request. The file counts as fetched if any logged path equals its
    // route, even one that was answered with 404.
    for (const auto& request : server.Requests()) {
        fetched = fetched || request.path == "/web/cat/V.ocx";
    }
    EXPECT_EQ(fetched, c.fileFetched);
    // Installed, the new revision replaces the old; otherwise the store is as it was and nothing
    // downloaded stays behind.
    const qint64 kept = c.outcome == CatalogUpdate::Outcome::Installed ? c.announced : 1;
    // Exactly one entry: an installed revision replaces revision 1 rather than sitting beside it.
    EXPECT_EQ(CatalogStore::revisions(data.path()), std::vector<qint64>{kept});
    // QDir::Hidden is needed because the leftover part file starts with a dot; without it this
    // check would pass even if that file stayed behind.
    EXPECT_TRUE(QDir(CatalogStore::downloadFolderIn(data.path()))
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

using Outcome = CatalogUpdate::Outcome;

// NineteenDigits announces 10^18, which still fits qint64 and must parse and compare like any
// other revision. NotNewer announces the revision in use and is refused without requesting the
// file. OlderSignedCatalogAnnouncedAsNewer serves a correctly signed revision 1 under an
// announcement of 5, so a valid signature alone is not enough to install.
INSTANTIATE_TEST_SUITE_P(
    Servers, CatalogUpdateTest,
    ::testing::Values(
        UpdateCase{"Newer", 2, [](QByteArray& f, QByteArray& s) { publishRevision(2, f, s); },
                   Outcome::Installed, true},
        UpdateCase{"NineteenDigits", 1000000000000000000,
                   [](QByteArray& f, QByteArray& s) { publishRevision(1000000000000000000, f, s); },
                   Outcome::Installed, true},
        UpdateCase{"NotNewer", 1, [](QByteArray& f, QByteArray& s) { publishRevision(1, f, s); },
                   Outcome::NoUpdate, false},
        UpdateCase{"Tampered", 2,
                   [](QByteArray& f, QByteArray& s) {
                       publishRevision(2, f, s);
                       // Flips one bit (0x20) of the middle byte after signing, so the signature
                       // no longer matches even though the file downloads.
                       f[f.size() / 2] = char(f[f.size() / 2] ^ 0x20);
                   },
                   Outcome::NotVerified, true},
        UpdateCase{"OlderSignedCatalogAnnouncedAsNewer", 5,
                   [](QByteArray& f, QByteArray& s) { publishRevision(1, f, s); }, Outcome::NotVerified,
                   true},
        UpdateCase{"NoSignature", 2,
                   [](QByteArray& f, QByteArray& s) {
                       publishRevision(2, f, s);
                       // With the signature answering 404 the file is never requested, so a failed
                       // signature stops the update before the file is fetched.
                       s = QByteArray();
                   },
                   Outcome::DownloadFailed, false},
        UpdateCase{"NoFile", 2,
                   [](QByteArray& f, QByteArray& s) {
                       publishRevision(2, f, s);
                       // The signature is served but the file answers 404. Its request is still
                       // logged, so fileFetched is true.
                       f = QByteArray();
                   },
                   Outcome::DownloadFailed, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalog refused as not newer than the one in use is not fetched again at the next start while
// the server announces the same revision and file; a changed announcement is fetched.
TEST(CatalogUpdateRefusalTest, ARefusedAnnouncementIsNotFetchedAgain) {
    QByteArray file;
    QByteArray signature;
    publishRevision(1, file, signature);
    LoopbackServer server;
    // The announced revision sits in a shared atomic because the handler holds its own copy of the
    // pointer and may run on the server's thread while the test changes the value.
    auto announced = std::make_shared<std::atomic<int>>(5);
    server.Http().Get("/web/update.xml", [announced](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            QStringLiteral("CatalogRevision=%1#CatalogFile=cat/V.ocx#").arg(announced->load()).toStdString(),
            "text/plain");
    });
    // The file and signature routes always answer 200 with the signed revision 1. Against an
    // announcement of 5 this fails verification, as in the mislabelled case above.
    server.Http().Get("/web/cat/V.ocx", [file](const httplib::Request&, httplib::Response& res) {
        res.set_content(file.toStdString(), "application/octet-stream");
    });
    server.Http().Get("/web/cat/V.ocx.sig", [signature](const httplib::Request&, httplib::Response& res) {
        res.set_content(signature.toStdString(), "text/plain");
    });
    server.Start();
    TempFolder data;
    // Each call builds a fresh CatalogUpdate on the same data folder. Anything remembered between
    // calls must therefore come from that folder.
    auto start = [&] {
        CatalogUpdate update(data.path(), demoPublicKey(), FixtureCatalog::kPassword, 1);
        std::optional<CatalogUpdate::Outcome> outcome;
        QObject::connect(&update, &CatalogUpdate::finished, [&](CatalogUpdate::Outcome o) { outcome = o; });
        // Counting starts after the requests already logged by earlier calls, so each call reports
        // only its own fetches.
        const auto before = server.Requests().size();
        update.check(server.Url(QStringLiteral("web/")));
        EXPECT_TRUE(runEventsUntil([&] { return outcome.has_value(); }, 20000));
        int fetches = 0;
        const auto requests = server.Requests();
        for (size_t i = before; i < requests.size(); ++i) {
            fetches += requests[i].path == "/web/cat/V.ocx" ? 1 : 0;
        }
        // If finished never arrived, the EXPECT above has already failed; NoUpdate only gives the
        // pair a value to compare.
        return std::make_pair(outcome.value_or(Outcome::NoUpdate), fetches);
    };
    // First start: announcement 5 is fetched once and refused as NotVerified.
    EXPECT_EQ(start(), std::make_pair(Outcome::NotVerified, 1));
    // Second start with the same announcement: it ends as NoUpdate and the file is not fetched.
    EXPECT_EQ(start(), std::make_pair(Outcome::NoUpdate, 0)) << "the same announcement is not fetched again";
    // Changing the announced revision means the remembered refusal no longer matches the
    // announcement.
    announced->store(6);
    EXPECT_EQ(start(), std::make_pair(Outcome::NotVerified, 1)) << "a new announcement is";
}

// The revision in use is read (which may open the catalog) only when the server offers a catalog,
// and an answer that comes later from the event loop is waited for.
TEST(CatalogUpdateRevision, IsAskedForOnlyWhenACatalogIsOffered) {
    // Each pass gets its own server and data folder, so asks and requests are counted per pass.
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        LoopbackServer server;
        const std::string reply = offered ? "Revision=1.0.0#CatalogRevision=3#CatalogFile=cat/V.ocx#"
                                          : "Revision=1.0.0#UpdateSteup=setup.bin#";
        server.Http().Get("/web/update.xml", [reply](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply, "text/plain");
        });
        server.Start();
        TempFolder data;
        int asked = 0;
        // A callback replaces the fixed revision. It counts each ask and replies 3 ten
        // milliseconds later from a QTimer, so the answer reaches CatalogUpdate only through the
        // event loop.
        CatalogUpdate update(data.path(), demoPublicKey(), FixtureCatalog::kPassword,
                             [&asked](std::function<void(qint64)> answer) {
                                 ++asked;
                                 QTimer::singleShot(10, [answer] { answer(3); }); // as new as the offer
                             });
        std::optional<CatalogUpdate::Outcome> outcome;
        QObject::connect(&update, &CatalogUpdate::finished, [&](CatalogUpdate::Outcome o) { outcome = o; });
        update.check(server.Url(QStringLiteral("web/")));
        ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }, 10000));
        // An offer of 3 against an answer of 3 is not newer, and without an offer there is nothing
        // to install; both passes end as NoUpdate.
        EXPECT_EQ(*outcome, CatalogUpdate::Outcome::NoUpdate);
        EXPECT_EQ(asked, offered ? 1 : 0);
        // The server has no routes for the catalog or its signature, so only the logged paths show
        // whether they were tried.
        for (const auto& request : server.Requests()) {
            EXPECT_NE(request.path, "/web/cat/V.ocx.sig") << "a catalog no newer than the one in use was fetched";
        }
    }
}

} // namespace
