/*
 * One shared FrontDeskHooks, created on first use and returned by reference to every caller.
 */
#include "hotel/FrontDeskHooks.h"

namespace velmora {

FrontDeskHooks& AppFrontDeskHooks()
{
    static FrontDeskHooks hooks;
    return hooks;
}

} // namespace velmora
