#pragma once

#include <QString>
#include <QUrl>

// Reports views to the server: requesting a statistics page is the report. Nothing that comes back
// is read, and every request counts: a new one leaves those before it to finish.
class StatisticsBrowser {
  public:
    virtual ~StatisticsBrowser() = default;
    // `address` is ServerUrl + page name, e.g. ".../xyxtj.html?new" or ".../xyxtj.html?" + a game name.
    virtual void navigate(const QString& address) = 0;

    // The address as sent: the text after "?" percent-encoded (UTF-8), so a game name cannot add
    // parameters or cut the address. Invalid (loads nothing) unless the address is absolute http(s),
    // as when ServerUrl is empty.
    static QUrl requestUrl(const QString& address);
};
