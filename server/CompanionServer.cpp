#include "CompanionServer.h"

#include "ElasticTaskQueue.h"
#include "FileReply.h"
#include "PostgresStatisticsStore.h"
#include "StatisticsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const kHtml = "text/html; charset=utf-8";

const char* const kStatisticsPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>ok</title></head><body></body></html>\n";

void NoStore(httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
}

// Bytes from the network go into the log with control characters written as %XX, so a request
// cannot forge or break log lines.
std::string Printable(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// Connections served at once before a new one must wait. Most are idle keep-alives or slow readers
// that cost a sleeping thread each.
constexpr size_t kCoreWorkers = 8;
constexpr size_t kMaxWorkers = 256;

// The library listens with a backlog of 5, so a page that asks for its pictures all at once has
// connections dropped and retried a second later, and a burst of slow clients fills it before a
// normal request gets in. Listening again on the bound socket raises it to what the system allows.
constexpr int kListenBacklog = SOMAXCONN;

// The library only says that binding failed; a plain bind of our own tells why.
QString WhyCannotListen(int port) {
    const QString generic = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return generic;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int result = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    close(probe);
    if (result == 0) {
        return generic;
    }
    if (error == EADDRINUSE) {
        return QStringLiteral("port %1 is in use").arg(port);
    }
    if (error == EACCES) {
        return QStringLiteral("port %1 is not allowed for this user").arg(port);
    }
    return generic + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

bool Inside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

CompanionServer::CompanionServer(ServerOptions options, LogSink log, LogSink warn)
    : options_(std::move(options)), log_(std::move(log)), warn_(warn ? std::move(warn) : log_) {}

CompanionServer::~CompanionServer() {
    Stop();
    if (metricsThread_.joinable()) {
        metricsThread_.join();
    }
    statistics_.reset();
}

std::string CompanionServer::MetricsReply() const {
    ServerMetrics::Gauges g;
    g.sentBytes = http_.SentBytes();
    g.openConnections = http_.ConnectionsInProcess() + workers_->waiting;
    g.busyWorkers = workers_->busy;
    g.workers = workers_->workers;
    g.refusedConnections = http_.RefusedConnections();
    if (statistics_) {
        g.statistics = statistics_->figures();
    }
    return metrics_.Render(g);
}

bool CompanionServer::BindMetrics(QString* error) {
    // The site's own server class: the library's plain one writes no reply to a client that has
    // half-closed its side after its request, as some scrapers and probes do.
    metricsHttp_ = std::make_unique<GuardedHttpServer>();
    metricsHttp_->setHeaderDeadline(std::chrono::milliseconds(options_.headerDeadlineMs));
    metricsHttp_->new_task_queue = [] { return new ElasticTaskQueue(1, 4); };
    metricsHttp_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        NoStore(res);
        res.set_content(MetricsReply(), "text/plain; version=0.0.4; charset=utf-8");
    });
    const auto onlyGet = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET");
    };
    metricsHttp_->Post("/metrics", onlyGet);
    metricsHttp_->Put("/metrics", onlyGet);
    metricsHttp_->Patch("/metrics", onlyGet);
    metricsHttp_->Delete("/metrics", onlyGet);
    const std::string host = options_.metricsHost.toStdString();
    if (options_.metricsPort == 0) {
        metricsPort_ = metricsHttp_->bind_to_any_port(host);
    } else if (metricsHttp_->bind_to_port(host, options_.metricsPort)) {
        metricsPort_ = options_.metricsPort;
    }
    if (metricsPort_ <= 0) {
        *error = QStringLiteral("cannot listen for the metrics on %1:%2")
                     .arg(options_.metricsHost)
                     .arg(options_.metricsPort);
        metricsPort_ = 0;
        metricsHttp_.reset();
        return false;
    }
    return true;
}

bool CompanionServer::OpenStatistics(const QString& dataDir, QString* error) {
    std::unique_ptr<StatisticsSink> sink;
    QString storeError;
    if (options_.statistics.isEmpty()) {
        auto store = std::make_unique<StatisticsStore>();
        if (!store->open(StatisticsStore::FileIn(dataDir), false, &storeError)) {
            *error = QStringLiteral("cannot open the statistics in %1: %2").arg(dataDir, storeError);
            return false;
        }
        sink = std::move(store);
    } else {
        auto store = std::make_unique<PostgresStatisticsStore>(options_.statistics);
        const QString where = PostgresStatisticsStore::Describe(options_.statistics);
        if (!store->Open(&storeError)) {
            if (store->NewerLayout()) {
                *error = QStringLiteral("cannot use the statistics in %1: %2").arg(where, storeError);
                return false;
            }
            if (warn_) {
                warn_("tembrisk-server: statistics: " + where.toStdString() + " cannot be used yet (" +
                      storeError.toStdString() + "); counting in memory until it can");
            }
        }
        sink = std::move(store);
    }
    const LogSink warn = warn_;
    statistics_ = std::make_unique<StatisticsQueue>(std::move(sink), options_.statisticsBacklog,
                                                    [warn](const std::string& line) {
                                                        if (warn) {
                                                            warn(line);
                                                        }
                                                    });
    return true;
}

QString CompanionServer::WebBase() const {
    return options_.webBase.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/web/").arg(port_)
                                      : options_.webBase;
}

std::string CompanionServer::DiscoveryReply() const {
    return ("#sever=#" + WebBase() + QStringLiteral("#")).toStdString();
}

std::string CompanionServer::VersionReply() const {
    QString reply = QStringLiteral("Revision=%1#UpdateSteup=%2#").arg(options_.revision, options_.installer);
    // After "Revision=": boxes without catalog updates read the first "Revision=", which this key holds too.
    if (!options_.catalogFile.isEmpty()) {
        reply += QStringLiteral("CatalogRevision=%1#CatalogFile=%2#")
                     .arg(options_.catalogRevision, options_.catalogFile);
    }
    return reply.toStdString();
}

bool CompanionServer::Bind(QString* error) {
    const QFileInfo content(options_.contentDir);
    if (!content.isDir()) {
        *error = QStringLiteral("the content folder %1 does not exist").arg(options_.contentDir);
        return false;
    }
    if (!QDir().mkpath(options_.dataDir)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(options_.dataDir);
        return false;
    }
    const QString contentReal = content.canonicalFilePath();
    const QString dataReal = QFileInfo(options_.dataDir).canonicalFilePath();
    if (Inside(dataReal, contentReal)) {
        *error =
            QStringLiteral("the data folder %1 lies inside the content folder %2; the statistics would be "
                           "served to everyone")
                .arg(dataReal, contentReal);
        return false;
    }
    if (!statistics_ && !OpenStatistics(dataReal, error)) {
        return false;
    }
    files_ = std::make_unique<SiteFiles>(contentReal);
    Route();
    // The library's default socket options also set SO_REUSEPORT, which lets a second server bind
    // the same port and take half of its connections. SO_REUSEADDR alone still allows a quick restart.
    int listening = -1;
    http_.set_socket_options([&listening](int sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    if (options_.port == 0) {
        port_ = http_.bind_to_any_port("127.0.0.1");
    } else if (http_.bind_to_port("127.0.0.1", options_.port)) {
        port_ = options_.port;
    }
    if (port_ <= 0) {
        *error = WhyCannotListen(options_.port);
        port_ = 0;
        return false;
    }
    listen(listening, kListenBacklog);
    if (!options_.metricsHost.isEmpty() && !metricsHttp_ && !BindMetrics(error)) {
        http_.stop();
        return false;
    }
    return true;
}

void CompanionServer::Run() {
    if (metricsHttp_ && !metricsThread_.joinable()) {
        metricsThread_ = std::thread([this] {
            metricsHttp_->listen_after_bind();
            metricsEnded_ = true;
        });
        // A stop that came before the metrics listened would not reach them.
        while (!metricsHttp_->is_running() && !metricsEnded_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    http_.listen_after_bind();
    if (metricsHttp_) {
        metricsHttp_->stop();
    }
}

void CompanionServer::Stop() {
    http_.stop();
    if (metricsHttp_) {
        metricsHttp_->stop();
    }
}

void CompanionServer::Route() {
    http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) { Log(req, res); });
    http_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        const std::string text = std::to_string(res.status) + (res.status == 404 ? " Not Found" : " Error");
        res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + text +
                            "</title></head><body><h1>" + text + "</h1></body></html>\n",
                        kHtml);
    });
    http_.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    // Idle keep-alive connections hold up a stop for this long.
    http_.set_keep_alive_timeout(2);
    http_.setHeaderDeadline(std::chrono::milliseconds(options_.headerDeadlineMs));
    http_.setConnectionsPerAddress(size_t(options_.connectionsPerAddress));
    http_.new_task_queue = [this] { return new ElasticTaskQueue(kCoreWorkers, kMaxWorkers, 30, workers_); };

    http_.Get("/",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/web/webgame.html"); });
    http_.Get("/Sever.html", [this](const httplib::Request&, httplib::Response& res) {
        NoStore(res);
        res.set_content(DiscoveryReply(), kHtml);
    });
    http_.Get("/web/update.xml", [this](const httplib::Request&, httplib::Response& res) {
        NoStore(res);
        res.set_content(VersionReply(), "text/plain; charset=utf-8");
    });
    http_.Get("/web/xyxtj.html", [this](const httplib::Request& req, httplib::Response& res) {
        const size_t mark = req.target.find('?');
        if (mark != std::string::npos && mark + 1 < req.target.size()) {
            const QByteArray raw = QByteArray::fromStdString(req.target.substr(mark + 1));
            statistics_->Count(QString::fromUtf8(QByteArray::fromPercentEncoding(raw)));
        }
        NoStore(res);
        res.set_content(kStatisticsPage, kHtml);
    });
    http_.Get(R"(/(swf|cards|pictures|web)/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<QString> file = files_->resolve(req.target);
        // The library cuts the reply by the request's ranges after this handler returns and hands
        // handlers only a const view; the request itself is a mutable local of the library.
        auto& ranges = const_cast<httplib::Request&>(req).ranges;
        if (!file || !FileReply::Stream(*file, SiteFiles::MimeType(*file), ranges, res)) {
            res.status = 404;
            return;
        }
        // The player page in the box loads SWF files across origins; everything here is public.
        res.set_header("Access-Control-Allow-Origin", "*");
    });
}

void CompanionServer::Log(const httplib::Request& req, const httplib::Response& res) {
    metrics_.CountRequest(req.target, res.status);
    if (!log_) {
        return;
    }
    const std::string time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    log_(time + " " + req.remote_addr + " " + Printable(req.method) + " " + Printable(req.target) + " " +
         std::to_string(res.status) + " " +
         std::to_string(res.body.empty() ? res.content_length_ : res.body.size()));
}
