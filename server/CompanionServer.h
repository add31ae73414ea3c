#pragma once

#include "ElasticTaskQueue.h"
#include "GuardedHttpServer.h"
#include "ServerOptions.h"
#include "SiteFiles.h"
#include "ServerMetrics.h"
#include "StatisticsQueue.h"

#include <QString>

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The box's web server on 127.0.0.1: the discovery page, the version reply, the statistics pages
// and the static files of the content folder. Bind() then Run() on one thread; Stop() from any
// other thread (a signal watcher, a test) makes Run() return.
class CompanionServer final {
  public:
    using LogSink = std::function<void(const std::string& line)>;

    // `log` hears the request log, `warn` (or `log` when empty) the troubles of the statistics store.
    CompanionServer(ServerOptions options, LogSink log, LogSink warn = nullptr);
    ~CompanionServer(); // writes the counts still waiting
    CompanionServer(const CompanionServer&) = delete;
    CompanionServer& operator=(const CompanionServer&) = delete;

    // Checks the folders, opens the statistics and binds the port. A PostgreSQL database that does
    // not answer yet is only warned about: the counts wait in memory until it does. False with `error` in
    // words an operator understands; nothing is left listening then.
    bool Bind(QString* error);
    int Port() const { return port_; }
    // The port of GET /metrics; 0 when the metrics are off.
    int MetricsPort() const { return metricsPort_; }
    QString WebBase() const;
    void Run();
    void Stop();
    bool IsRunning() const { return http_.is_running(); }

    // The reply bodies, also used by the tests.
    std::string DiscoveryReply() const;
    std::string VersionReply() const;
    std::string MetricsReply() const;

  private:
    bool OpenStatistics(const QString& dataDir, QString* error);
    bool BindMetrics(QString* error);
    void Route();
    void Log(const httplib::Request& req, const httplib::Response& res);

    ServerOptions options_;
    LogSink log_;
    GuardedHttpServer http_;
    std::unique_ptr<SiteFiles> files_;
    LogSink warn_;
    std::unique_ptr<StatisticsQueue> statistics_;
    int port_ = 0;
    ServerMetrics metrics_;
    const std::shared_ptr<ElasticTaskQueue::Gauges> workers_ = std::make_shared<ElasticTaskQueue::Gauges>();
    // The metrics listen apart, so that they can be kept from the public and still answer when
    // every worker of the site is busy.
    std::unique_ptr<GuardedHttpServer> metricsHttp_;
    std::thread metricsThread_;
    std::atomic<bool> metricsEnded_{false};
    int metricsPort_ = 0;
};
