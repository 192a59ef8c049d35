// A clock that runs work the first time it is read: what another workstation does while an
// operation is under way, at the point where the operation asks for the time.
#pragma once

#include "core/Clock.h"

#include <functional>
#include <utility>

namespace velmora::test {

class MeanwhileClock : public Clock
{
public:
    MeanwhileClock(QDateTime t, std::function<void()> work) : m_now(std::move(t)), m_work(std::move(work)) {}
    QDateTime now() const override
    {
        if (m_work) std::exchange(m_work, nullptr)();
        return m_now;
    }

private:
    QDateTime m_now;
    mutable std::function<void()> m_work;
};

} // namespace velmora::test
