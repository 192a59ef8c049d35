/*
 * Supplies the process-wide device clock: a timer-backed default that really sleeps, replaceable
 * through a global pointer.
 */
#include "devices/DeviceClock.h"

#include <QElapsedTimer>
#include <QThread>

namespace velmora {

namespace {

class SteadyClock : public DeviceClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 elapsedMs() const override { return m_timer.elapsed(); }
    // Negative waits are clamped to zero.
    void pause(int ms) override { QThread::msleep(ulong(qMax(0, ms))); }

private:
    QElapsedTimer m_timer;
};

SteadyClock g_steady;
DeviceClock* g_clock = &g_steady;

} // namespace

DeviceClock& AppDeviceClock()
{
    return *g_clock;
}

void SetAppDeviceClock(DeviceClock* clock)
{
    g_clock = clock ? clock : &g_steady;
}

} // namespace velmora
