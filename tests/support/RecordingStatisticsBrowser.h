#pragma once

#include "platform/StatisticsBrowser.h"

#include <QStringList>

// Test double: records every address it was asked to load.
class RecordingStatisticsBrowser final : public StatisticsBrowser {
  public:
    void navigate(const QString& address) override { addresses.append(address); }
    QStringList addresses;
};
