// How long the view builders take to build one page from a large catalog, next to the bare SQL the
// page runs (count query, page query, reading the page's rows). The grid does nothing, so the
// difference is the builders' own work.
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/CatalogWriter.h"
#include "catalog/PageBuilder.h"
#include "catalog/RecordSet.h"
#include "search/GameSearch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <memory>

namespace {

// TEMBRISK_BENCH_GAMES games (default 100,000) in 50 categories and 200 tags, so a category holds
// a fiftieth of the games and a tag about a hundredth.
int GamesFromEnvironment() {
    const int games = qEnvironmentVariableIntValue("TEMBRISK_BENCH_GAMES");
    return games >= 1000 ? games : 100000;
}
const int kGames = GamesFromEnvironment();
constexpr int kCategories = 50;
constexpr int kTags = 200;
const QByteArray kPassword = QByteArrayLiteral("bench-password");

// Names are four characters from this table and a number, so searches meet polyphones and both
// short and long pinyin the way a real catalog's names do.
struct Syllable {
    const char* character;
    const char* pinyin;
};
constexpr Syllable kSyllables[] = {
    {"二", "er"},    {"十", "shi"},         {"一", "yi"},        {"点", "dian"},   {"长", "chang/zhang"},
    {"城", "cheng"}, {"重", "chong/zhong"}, {"行", "hang/xing"}, {"乐", "le/yue"}, {"大", "da/dai"},
    {"战", "zhan"},  {"消", "xiao"},        {"除", "chu"},       {"连", "lian"},   {"看", "kan"},
    {"猜", "cai"},   {"小", "xiao"},        {"球", "qiu"},       {"车", "che"},    {"棋", "qi"},
};

// Game i's name and its search row.
std::pair<QString, QString> benchName(int i) {
    QString name;
    QStringList pinyin;
    quint32 x = quint32(i) * 2654435761u;
    for (int k = 0; k < 4; ++k) {
        const Syllable& s = kSyllables[(x >> (k * 5)) % std::size(kSyllables)];
        name += QString::fromUtf8(s.character);
        pinyin << QString::fromLatin1(s.pinyin);
    }
    const QString number = QString::number(i % 100);
    for (QChar digit : number) {
        pinyin << QString(digit);
    }
    return {name + number, pinyin.join(QLatin1Char(' '))};
}

struct Catalog {
    QTemporaryDir dir;
    CatalogDatabase catalog;
    PageBuilder pages{catalog, dir.path() + QLatin1Char('/'), QString()};
    double buildSeconds = 0; // CatalogWriter::write alone
    QString file;

    Catalog() {
        CatalogContents c;
        for (int i = 1; i <= kCategories; ++i) {
            c.categories.push_back({i, QStringLiteral("分类%1").arg(i), QString()});
        }
        for (int i = 1; i <= kTags; ++i) {
            c.tags.push_back({i, QStringLiteral("标签%1").arg(i), QString()});
        }
        c.games.reserve(kGames);
        for (int i = 1; i <= kGames; ++i) {
            CatalogGame g;
            g.id = i;
            const auto [name, pinyin] = benchName(i);
            g.name = name;
            c.search.push_back({i, name, pinyin});
            g.category = QString::number((i - 1) % kCategories + 1);
            g.tags = QStringLiteral("/%1/%2/").arg((i - 1) % kTags + 1).arg((i * 7) % kTags + 1);
            g.sizeText = QStringLiteral("%1 KB").arg(100 + i % 900);
            g.description = QStringLiteral("第%1个游戏的简介，一段不太短的文字，像真的目录那样。").arg(i);
            g.introduction = QStringLiteral("介绍%1").arg(i);
            g.instructions = QStringLiteral("操作说明:鼠标点击");
            g.gameAddress = QStringLiteral("/game%1.swf").arg(i);
            g.pictureAddress = QStringLiteral("http://127.0.0.1:1/pictures/g%1.jpg").arg(i);
            c.games.push_back(std::move(g));
        }
        file = dir.filePath(QStringLiteral("Vellorin.ocx"));
        QString error;
        QElapsedTimer timer;
        timer.start();
        const bool written = CatalogWriter::write(file, kPassword, c, &error);
        buildSeconds = double(timer.elapsed()) / 1000.0;
        if (!written || !catalog.open(file, kPassword)) {
            std::fprintf(stderr, "cannot make the catalog: %s\n", qPrintable(error));
            std::abort();
        }
    }
};

Catalog& shared() {
    static Catalog catalog;
    return catalog;
}

struct PageCase {
    const char* name;
    const char* filter;
    qint32 start;
};

// The late pages are the last full page of their list: 160 games before the end of all games, 80
// before the end of a category, about 50 before the end of tag 17's list.
const PageCase kPages[] = {
    {"all_games/first_page", "", 1}, {"all_games/late_page", "", kGames - 159},
    {"category/first_page", "7", 1}, {"category/late_page", "7", kGames / kCategories - 79},
    {"tag/first_page", "/17/", 1},   {"tag/late_page", "/17/", kGames / 100 - 51},
};

void SetCachePages(Catalog& c, int pages) {
    sqlite3_exec(c.catalog.handle(), QStringLiteral("PRAGMA cache_size=%1").arg(pages).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
}

constexpr int kDefaultCache = -2000;     // SQLite's default: about 2 MB
constexpr int kWholeFileCache = -131072; // 128 MB, more than the catalog

void BuildPage(benchmark::State& run, PageCase page, int cachePages) {
    Catalog& c = shared();
    SetCachePages(c, cachePages);
    const QString filter = QString::fromUtf8(page.filter);
    size_t tiles = 0;
    for (auto _ : run) {
        const Page shown = c.pages.games(page.start, filter, QString());
        tiles = shown.entries.size();
        benchmark::DoNotOptimize(tiles);
    }
    run.counters["tiles"] = double(tiles);
    SetCachePages(c, kDefaultCache);
}

// The same page read from a cold file: the catalog reopened (SQLite's cache empty) and its pages
// dropped from the operating system's cache, as on the first page after a reboot. Only building
// the page is timed; opening the catalog (the key derivation) happens once at the box's start.
void BuildPageColdFile(benchmark::State& run, PageCase page) {
    Catalog& c = shared();
    const QString filter = QString::fromUtf8(page.filter);
    const QByteArray path = QFile::encodeName(c.file);
    size_t tiles = 0;
    for (auto _ : run) {
        run.PauseTiming();
        c.catalog.close();
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
            run.SkipWithError("cannot drop the catalog from the file cache");
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (!c.catalog.open(c.file, kPassword)) {
            run.SkipWithError("cannot reopen the catalog");
            break;
        }
        run.ResumeTiming();
        const Page shown = c.pages.games(page.start, filter, QString());
        tiles = shown.entries.size();
        benchmark::DoNotOptimize(tiles);
    }
    run.counters["tiles"] = double(tiles);
}

// The queries of the same page with nothing around them.
void BareQuery(benchmark::State& run, PageCase page) {
    using namespace CatalogSchema;
    Catalog& c = shared();
    const QString text = QString::fromUtf8(page.filter);
    const bool filtered = !text.isEmpty();
    QString where;
    if (!filtered) {
        where = idRangeFilter(page.start, page.start + 31);
    } else if (text.startsWith(QLatin1Char('/'))) {
        where = tagFilter(text.mid(1, text.size() - 2).toLongLong());
    } else {
        where = categoryFilter(text.toLongLong());
    }
    RecordSet rows;
    int read = 0;
    for (auto _ : run) {
        rows.open(filtered ? countGamesWhere(where) : countGames(), c.catalog);
        benchmark::DoNotOptimize(rows.field(0));
        rows.open(selectGamesWhere(where), c.catalog);
        for (int skip = filtered ? page.start - 1 : 0; skip > 0 && !rows.eof(); --skip) {
            rows.moveNext();
        }
        read = 0;
        for (; read < 32 && !rows.eof(); ++read, rows.moveNext()) {
            benchmark::DoNotOptimize(rows.field(kGameName));
            benchmark::DoNotOptimize(rows.field(kGamePicture));
        }
        rows.close();
    }
    run.counters["tiles"] = read;
}

// The count query alone, with SQLite's default page cache and with one that holds the whole file:
// every page of the catalog is decrypted again whenever it leaves the cache.
void CountOnly(benchmark::State& run, int cachePages) {
    Catalog& c = shared();
    SetCachePages(c, cachePages);
    RecordSet rows;
    for (auto _ : run) {
        rows.open(CatalogSchema::countGames(), c.catalog);
        benchmark::DoNotOptimize(rows.field(0));
        rows.close();
    }
    SetCachePages(c, kDefaultCache);
}

// Resident memory of this process in MiB, from /proc/self/status.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// Every page of a list, first to last, as "next batch" does, with the box's own page cache: the
// resident memory before, at its highest after any page, and after the last page. Flat paging
// keeps the three close whatever the number of pages.
void PageThroughAll(benchmark::State& run, const char* filter) {
    Catalog& c = shared();
    SetCachePages(c, -32768); // CatalogDatabase's own setting
    const QString text = QString::fromUtf8(filter);
    double before = 0;
    double peak = 0;
    int pages = 0;
    for (auto _ : run) {
        before = residentMiB();
        peak = before;
        pages = 0;
        qint32 start = 1;
        for (;;) {
            const Page page = c.pages.games(start, text, QString());
            ++pages;
            peak = std::max(peak, residentMiB());
            if (!page.hasNext) {
                break;
            }
            start = page.nextFirstId;
        }
    }
    run.counters["pages"] = pages;
    run.counters["rss_before_MiB"] = before;
    run.counters["rss_peak_MiB"] = peak;
    run.counters["rss_after_MiB"] = residentMiB();
    SetCachePages(c, kDefaultCache);
}

void BuildCategories(benchmark::State& run, qint32 startId) {
    Catalog& c = shared();
    size_t tiles = 0;
    for (auto _ : run) {
        const Page page = c.pages.categories(startId, QString());
        tiles = page.entries.size();
        benchmark::DoNotOptimize(tiles);
    }
    run.counters["tiles"] = double(tiles);
}

// The search a player's typing starts (after the pause): find the matches among all the games and
// build the first page of results. The index is read from the catalog once, at the first search.
GameSearch& loadedSearch() {
    static GameSearch search = [] {
        GameSearch s;
        s.load(shared().catalog);
        return s;
    }();
    return search;
}

void Keystroke(benchmark::State& run, const char* text) {
    Catalog& c = shared();
    GameSearch& search = loadedSearch();
    const QString query = QString::fromUtf8(text);
    size_t matches = 0;
    for (auto _ : run) {
        const std::vector<qint32> found = search.find(query);
        matches = found.size();
        const Page page = c.pages.listedGames(1, found, QString());
        benchmark::DoNotOptimize(page.entries.size());
    }
    run.counters["matches"] = double(matches);
}

// Also how much the resident memory grows while one loaded index is held (the largest growth seen).
void SearchIndexLoad(benchmark::State& run) {
    Catalog& c = shared();
    double growth = 0;
    double held = 0;
    for (auto _ : run) {
        const double before = residentMiB();
        GameSearch search;
        search.load(c.catalog);
        benchmark::DoNotOptimize(search.size());
        growth = std::max(growth, residentMiB() - before);
        held = double(search.memoryBytes()) / (1024.0 * 1024.0);
    }
    run.counters["rss_growth_MiB"] = growth;
    // What the index itself holds: memory freed earlier in the run hides part of the growth.
    run.counters["index_MiB"] = held;
}

const bool kRegistered = [] {
    for (const char* text : {"esyd", "ey", "zhangcheng", "二十", "q", "xyzzy"}) {
        benchmark::RegisterBenchmark((std::string("SearchKeystroke/") + text).c_str(), Keystroke, text)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("SearchIndexLoad", SearchIndexLoad)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    for (const PageCase& p : kPages) {
        benchmark::RegisterBenchmark((std::string("ShowGames/") + p.name).c_str(), BuildPage, p,
                                     kDefaultCache)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BareQuery/") + p.name).c_str(), BareQuery, p)
            ->Unit(benchmark::kMillisecond);
    }
    for (const PageCase& p : kPages) {
        benchmark::RegisterBenchmark((std::string("ShowGames_WholeFileCached/") + p.name).c_str(), BuildPage,
                                     p, kWholeFileCache)
            ->Unit(benchmark::kMillisecond);
    }
    for (const PageCase& p : kPages) {
        benchmark::RegisterBenchmark((std::string("ShowGames_ColdFile/") + p.name).c_str(), BuildPageColdFile, p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("CountQuery/default_cache", CountOnly, kDefaultCache)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CountQuery/whole_file_cached", CountOnly, kWholeFileCache)
        ->Unit(benchmark::kMillisecond);
    for (const char* filter : {"", "7", "/17/"}) {
        benchmark::RegisterBenchmark(
            (std::string("PageThroughAll/") + (*filter ? filter : "all_games")).c_str(), PageThroughAll,
            filter)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("ShowCategories/first_page", BuildCategories, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowCategories/second_page", BuildCategories, 33)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Make the catalog before anything is timed.
    const qint64 bytes = QFileInfo(shared().dir.filePath(QStringLiteral("Vellorin.ocx"))).size();
    std::fprintf(stderr, "catalog: %d games, %lld bytes (%.1f MB), built in %.1f s\n", kGames,
                 qlonglong(bytes), double(bytes) / 1e6, shared().buildSeconds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
