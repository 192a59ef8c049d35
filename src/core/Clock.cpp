/*
 * Routes every request for the time through one swappable pointer, so tests can fix the time.
 */
#include "core/Clock.h"

namespace velmora {

namespace {
SystemClock g_system;
Clock* g_clock = &g_system;
} // namespace

Clock& AppClock()
{
    return *g_clock;
}
void SetAppClock(Clock* clock)
{
    g_clock = clock ? clock : &g_system;
}

} // namespace velmora
