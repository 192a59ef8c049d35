// Monotonic time for the waits of device back ends (a drawer left open, a status answer that does
// not come). Tests put a clock here that jumps ahead instead of sleeping.
#pragma once

#include <QtGlobal>

namespace velmora {

class DeviceClock
{
public:
    virtual ~DeviceClock() = default;
    virtual qint64 elapsedMs() const = 0;
    virtual void pause(int ms) = 0;
};

DeviceClock& AppDeviceClock();
void SetAppDeviceClock(DeviceClock* clock); // nullptr restores the steady clock

} // namespace velmora
