#pragma once

#include "platform/StatisticsBrowser.h"

// A StatisticsBrowser that passes requests on to another only while it is on. Off, nothing reaches
// the network at all: the box's reports of views and launches simply do not happen.
class StatisticsSwitch final : public StatisticsBrowser {
public:
    StatisticsSwitch(StatisticsBrowser& target, bool on) : target_(target), on_(on) {}

    void navigate(const QString& address) override;
    void setOn(bool on) { on_ = on; }
    bool isOn() const { return on_; }

private:
    StatisticsBrowser& target_;
    bool on_;
};
