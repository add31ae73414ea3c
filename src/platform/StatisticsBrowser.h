#pragma once

#include <QString>
#include <QUrl>

// The hidden browser that reports views to the server: loading a statistics page is the report.
// Nothing it loads is read back; a new request replaces the one before it.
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
