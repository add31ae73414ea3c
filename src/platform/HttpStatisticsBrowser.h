#pragma once

#include "platform/StatisticsBrowser.h"

#include <QNetworkAccessManager>

// StatisticsBrowser as one plain HTTP GET whose reply is dropped unread. Earlier requests are left to
// finish: each one is a count on the server.
class HttpStatisticsBrowser final : public StatisticsBrowser {
  public:
    void navigate(const QString& address) override;

  private:
    QNetworkAccessManager manager_;
};
