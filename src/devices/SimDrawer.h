// The simulated cash drawer; its cashier shuts it at once.
#pragma once

#include "devices/SimBase.h"

namespace velmora::sim {

class SimDrawer : public SimBase<OposCashDrawer>
{
public:
    using SimBase::SimBase;
    OposResult openDrawer() override
    {
        const OposResult r = operate(QStringLiteral("openDrawer"));
        if (ok(r)) {
            ++m_s->drawerOpenings;
            m_s->drawerOpen = true;
        }
        return r;
    }
    bool drawerOpened() const override { return m_s->drawerOpen; }
    // The simulated cashier shuts the drawer at once, so waiting never blocks.
    OposResult waitForDrawerClose(int timeoutMs, int frequency, int durationMs, int delayMs) override
    {
        const OposResult r = operate(QStringLiteral("waitForDrawerClose %1 %2 %3 %4")
                                         .arg(timeoutMs)
                                         .arg(frequency)
                                         .arg(durationMs)
                                         .arg(delayMs));
        if (ok(r)) m_s->drawerOpen = false;
        return r;
    }
};

} // namespace velmora::sim
