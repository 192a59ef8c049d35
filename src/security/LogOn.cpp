#include "security/LogOn.h"

namespace velmora {

// One process-wide LogOnValues, made on the first call and shared by every caller.
LogOnValues& LogOn()
{
    static LogOnValues v;
    return v;
}

} // namespace velmora
