// What every simulated device does: open, claim, enable, release and close recorded in its state,
// and the data events of the scanner and the card reader.
#pragma once

#include "devices/SimDevices.h"

#include <QQueue>

namespace velmora::sim {

inline QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The steps every kind shares.
template <class Interface> class SimBase : public Interface
{
public:
    explicit SimBase(std::shared_ptr<SimState> s) : m_s(std::move(s)) {}
    ~SimBase() override
    {
        if (m_s->live == this) m_s->live = nullptr;
    }
    int controlObjectVersion() const override { return m_s->version; }
    OposResult open(const QString& name) override
    {
        m_s->calls << QStringLiteral("open ") + name;
        if (m_s->openResult == OposResult::Success) {
            m_opened = true;
            m_s->live = this;
        }
        return m_s->openResult;
    }
    OposResult claimDevice(int timeoutMs) override
    {
        m_s->calls << QStringLiteral("claim %1").arg(timeoutMs);
        if (!m_opened) return OposResult::Closed;
        m_claimed = m_s->claimResult == OposResult::Success;
        return m_s->claimResult;
    }
    void setDeviceEnabled(bool enabled) override
    {
        m_s->calls << QStringLiteral("enable ") + flag(enabled);
        m_enabled = enabled && m_claimed && !m_s->enableFails;
    }
    bool deviceEnabled() const override { return m_enabled; }
    OposResult releaseDevice() override
    {
        m_s->calls << QStringLiteral("release");
        const bool was = m_claimed;
        m_claimed = false;
        m_enabled = false;
        return was ? OposResult::Success : OposResult::NotClaimed;
    }
    OposResult close() override
    {
        m_s->calls << QStringLiteral("close");
        m_opened = m_claimed = m_enabled = false;
        if (m_s->live == this) m_s->live = nullptr;
        return OposResult::Success;
    }

protected:
    // Result of an operation of the device: it must be enabled, then the configured result holds.
    OposResult operate(const QString& call)
    {
        m_s->calls << call;
        if (!m_opened) return OposResult::Closed;
        if (!m_claimed) return OposResult::NotClaimed;
        if (!m_enabled) return OposResult::Disabled;
        return m_s->operationResult;
    }
    std::shared_ptr<SimState> m_s;
    bool m_opened = false, m_claimed = false, m_enabled = false;
};

// Data events of the scanner and the card reader: queued until enabled, one per enabling.
template <class Interface, class Item> class SimEventSource : public SimBase<Interface>
{
public:
    using SimBase<Interface>::SimBase;
    void setDataEventEnabled(bool enabled) override
    {
        this->m_s->calls << QStringLiteral("dataEvents ") + flag(enabled);
        m_dataEvents = enabled;
        deliver();
    }
    bool dataEventEnabled() const override { return m_dataEvents; }
    void setDecodeData(bool decode) override
    {
        this->m_s->calls << QStringLiteral("decode ") + flag(decode);
        m_decode = decode;
    }
    void feed(const Item& item)
    {
        if (!this->m_enabled) return; // a disabled device reads nothing
        m_waiting.enqueue(item);
        deliver();
    }

protected:
    virtual void fire(const Item& item) = 0;
    bool m_decode = false;

private:
    void deliver()
    {
        if (!m_dataEvents || !this->m_enabled || m_waiting.isEmpty()) return;
        m_dataEvents = false;
        fire(m_waiting.dequeue());
    }
    bool m_dataEvents = false;
    QQueue<Item> m_waiting;
};

} // namespace velmora::sim
