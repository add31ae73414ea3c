#pragma once

#include "StatisticsQueue.h"

#include <QtGlobal>

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

// What the server has done since it started, rendered in the Prometheus text format for GET /metrics.
// Requests are counted by path and status. Paths come from anyone, so only those of replies other than
// 404 get their own label, as written in the request with bytes outside printable ASCII as %XX; past
// kMaxPaths distinct paths, further ones share "(other)". Safe to call from any thread.
class ServerMetrics final {
  public:
    static constexpr size_t kMaxPaths = 1000;
    static constexpr const char* kNotFoundPath = "(not found)";
    static constexpr const char* kOtherPath = "(other)";

    // Figures read from their owners at the moment of a scrape.
    struct Gauges {
        qint64 sentBytes = 0;
        qint64 openConnections = 0;
        qint64 busyWorkers = 0;
        qint64 workers = 0;
        qint64 refusedConnections = 0;
        StatisticsQueue::Figures statistics;
    };

    // `target` is the request target as sent; its query is left out.
    void CountRequest(const std::string& target, int status);
    std::string Render(const Gauges& gauges) const;

    static std::string PathLabel(const std::string& target);

  private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, qint64> requests_;
    std::set<std::string> paths_;
};
