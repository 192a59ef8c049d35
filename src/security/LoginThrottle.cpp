/*
 * Counts failed logins in a row against an injected clock and sets the earliest time the next
 * attempt may be checked. A success clears both.
 */
#include "security/LoginThrottle.h"

#include <algorithm>

namespace velmora {

int LoginThrottle::SecondsToWait() const
{
    if (!m_waitUntil.isValid()) return 0;
    const qint64 ms = m_clock.now().msecsTo(m_waitUntil);
    // The wait rounds up. For example, 1500 ms left gives 2 seconds, and 1 ms gives 1.
    return ms <= 0 ? 0 : int((ms + 999) / 1000);
}

void LoginThrottle::Failed()
{
    ++m_failures;
    if (m_failures < kFreeAttempts) return;
    // Capping the doublings at 16 keeps the shift within int range even after many failures.
    const int doublings = std::min(m_failures - kFreeAttempts, 16);
    // The 5th failure waits 5 s, the 6th 10 s, the 7th 20 s, and so on to 160 s at the 10th. The
    // 11th would be 320 s and is cut to 300.
    const int wait = std::min(kFirstWaitSeconds << doublings, kLongestWaitSeconds);
    m_waitUntil = m_clock.now().addSecs(wait);
}

void LoginThrottle::Succeeded()
{
    m_failures = 0;
    m_waitUntil = {};
}

} // namespace velmora
