/*
 * Builds the Prometheus text for a scrape. CountRequest files each answered request under a path
 * label and status in requests_, guarded by mutex_. Render writes those counters, then the figures
 * the caller read from their owners. paths_ holds every label handed out so far, which is what
 * caps the number of distinct series.
 */
#include "ServerMetrics.h"

namespace {

// A label value in double quotes: backslash, quote and line feed escaped.
std::string Quoted(const std::string& value) {
    // Escapes follow the text format's label-value rules, e.g. the path a"b\c is written as
    // "a\"b\\c".
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Each family gets its HELP and TYPE lines ahead of its samples.
void Family(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

void Single(std::string& out, const char* name, const char* type, const char* help, qint64 value) {
    Family(out, name, type, help);
    out += std::string(name) + ' ' + std::to_string(value) + '\n';
}

} // namespace

std::string ServerMetrics::PathLabel(const std::string& target) {
    // Drops the query, then writes each space, control character or non-ASCII byte as %XX. E.g.
    // "/a b?x=1" gives "/a%20b". A target that is empty before its "?" is labelled "(none)".
    const std::string path = target.substr(0, target.find('?'));
    std::string out;
    for (const unsigned char c : path) {
        if (c <= 0x20 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out.empty() ? std::string("(none)") : out;
}

void ServerMetrics::CountRequest(const std::string& target, int status) {
    // All 404s share one label, so requests for unknown paths add no series.
    std::string path = status == 404 ? std::string(kNotFoundPath) : PathLabel(target);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!paths_.count(path)) {
        // Once kMaxPaths labels exist, new paths go to kOtherPath, which is then inserted as well,
        // so paths_ can hold one more than kMaxPaths. The 404 label counts toward the cap too.
        if (paths_.size() >= kMaxPaths) {
            path = kOtherPath;
        }
        paths_.insert(path);
    }
    ++requests_[{path, status}];
}

std::string ServerMetrics::Render(const Gauges& gauges) const {
    std::string out;
    Family(out, "tembrisk_http_requests_total", "counter", "Requests answered, by path and status.");
    {
        // The lock covers only the walk over requests_; the other figures come from the caller's
        // Gauges.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [key, count] : requests_) {
            out += "tembrisk_http_requests_total{path=" + Quoted(key.first) + ",status=\"" +
                   std::to_string(key.second) + "\"} " + std::to_string(count) + '\n';
        }
    }
    Single(out, "tembrisk_http_sent_bytes_total", "counter", "Bytes written to clients, headers included.",
           gauges.sentBytes);
    Single(out, "tembrisk_http_open_connections", "gauge",
           "Client connections accepted and not yet closed, waiting for a worker or served.",
           gauges.openConnections);
    Single(out, "tembrisk_http_busy_workers", "gauge", "Workers serving a connection now.",
           gauges.busyWorkers);
    Single(out, "tembrisk_http_workers", "gauge", "Workers started (busy or idle).", gauges.workers);
    Single(out, "tembrisk_http_refused_connections_total", "counter",
           "Connections answered 503 because their address held too many.", gauges.refusedConnections);
    Single(out, "tembrisk_statistics_queued", "gauge", "Page counts in memory, not yet written to the store.",
           gauges.statistics.queued);
    Single(out, "tembrisk_statistics_dropped_total", "counter",
           "Page counts lost because memory for unwritten counts was full.", gauges.statistics.dropped);
    Single(out, "tembrisk_statistics_written_total", "counter", "Page counts written to the store.",
           gauges.statistics.written);
    Single(out, "tembrisk_statistics_database_errors_total", "counter",
           "Failed writes to the statistics store.", gauges.statistics.storeErrors);
    return out;
}
