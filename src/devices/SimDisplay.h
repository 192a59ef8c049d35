// The simulated line display: the texts it shows.
#pragma once

#include "devices/SimBase.h"

namespace velmora::sim {

// Line display whose texts are recorded in the shared state: each call is logged through operate,
// and only on success does clearText empty the displayed list or a text get appended, while row,
// column and attribute go into the call log alone.
class SimDisplay : public SimBase<OposLineDisplay>
{
public:
    using SimBase::SimBase;
    OposResult clearText() override
    {
        const OposResult r = operate(QStringLiteral("clearText"));
        if (ok(r)) m_s->displayed.clear();
        return r;
    }
    OposResult displayText(const QString& text, DisplayAttribute a) override
    {
        const OposResult r = operate(QStringLiteral("displayText %1 ").arg(int(a)) + text);
        if (ok(r)) m_s->displayed << text;
        return r;
    }
    OposResult displayTextAt(int row, int column, const QString& text, DisplayAttribute a) override
    {
        const OposResult r =
            operate(QStringLiteral("displayTextAt %1 %2 %3 ").arg(row).arg(column).arg(int(a)) + text);
        if (ok(r)) m_s->displayed << text;
        return r;
    }
};

} // namespace velmora::sim
