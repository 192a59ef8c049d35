// Wrong logins at this workstation: after five in a row every further attempt waits, twice as
// long each time, so that passwords cannot be tried at the till's speed.
#pragma once

#include "core/Clock.h"

#include <QDateTime>

namespace velmora {

class LoginThrottle
{
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr int kFirstWaitSeconds = 5;
    static constexpr int kLongestWaitSeconds = 300;

    explicit LoginThrottle(const Clock& clock) : m_clock(clock) {}

    // Seconds before the next attempt may be checked; 0 when it may be now.
    int SecondsToWait() const;
    // A wrong password, an unknown user or a card of no worker.
    void Failed();
    void Succeeded();
    int FailuresInARow() const { return m_failures; }

private:
    const Clock& m_clock;
    int m_failures = 0;
    QDateTime m_waitUntil;
};

} // namespace velmora
