#include "devices/SimDevices.h"

#include <QQueue>
#include <cmath>
#include <variant>

namespace velmora {

std::shared_ptr<SimState> SimulatorBank::state(DeviceKind kind, const QString& logicalName)
{
    const QString key = DeviceSection(kind) + u'/' + logicalName.toLower();
    auto& s = m_states[key];
    if (!s) s = std::make_shared<SimState>();
    return s;
}

SimulatorBank& AppSimulators()
{
    static SimulatorBank bank;
    return bank;
}

namespace {

QString flag(bool b)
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

class SimPrinter : public SimBase<OposPosPrinter>
{
public:
    using SimBase::SimBase;
    bool capTransaction() const override { return m_s->capTransaction; }
    OposResult transactionPrint(PrinterStation station, TransactionControl control) override
    {
        return operate(QStringLiteral("transaction %1 %2").arg(int(station)).arg(int(control)));
    }
    OposResult printNormal(PrinterStation station, const QString& text) override
    {
        const OposResult r = operate(QStringLiteral("print %1").arg(int(station)));
        if (ok(r) && station == PrinterStation::Receipt) m_s->printed += text;
        return r;
    }
    OposResult cutPaper(int percentage) override
    {
        const OposResult r = operate(QStringLiteral("cut %1").arg(percentage));
        if (ok(r)) ++m_s->cuts;
        return r;
    }
};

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

class SimScanner : public SimEventSource<OposScanner, QString>
{
public:
    using SimEventSource::SimEventSource;

protected:
    void fire(const QString& label) override
    {
        if (onData) onData(label);
    }
};

using MsrItem = std::variant<MsrData, MsrError>;

class SimMsr : public SimEventSource<OposMsr, MsrItem>
{
public:
    using SimEventSource::SimEventSource;
    void setParseDecodeData(bool parse) override
    {
        m_s->calls << QStringLiteral("parse ") + flag(parse);
        m_parse = parse;
    }

protected:
    void fire(const MsrItem& item) override
    {
        if (const auto* e = std::get_if<MsrError>(&item)) {
            if (onError) onError(*e);
            return;
        }
        MsrData d = std::get<MsrData>(item);
        if (!m_decode || !m_parse) {
            // Without parsing the reader delivers the tracks only.
            const MsrData raw{d.track1, d.track2, d.track3, {}, {}, {}, {}, {}, {}, {}, {}};
            d = raw;
        }
        if (onData) onData(d);
    }

private:
    bool m_parse = false;
};

class SimFiscal : public SimBase<OposFiscalPrinter>
{
public:
    using SimBase::SimBase;
    OposResult beginFiscalReceipt(bool header) override
    {
        return operate(QStringLiteral("beginFiscalReceipt ") + flag(header));
    }
    OposResult endFiscalReceipt(bool trailer) override
    {
        return operate(QStringLiteral("endFiscalReceipt ") + flag(trailer));
    }
    OposResult printRecItem(const QString& d, qint64 price, int qty, int vat, qint64 unit,
                            const QString& un) override
    {
        return operate(QStringLiteral("printRecItem %1|%2|%3|%4|%5|%6")
                           .arg(d)
                           .arg(price)
                           .arg(qty)
                           .arg(vat)
                           .arg(unit)
                           .arg(un));
    }
    OposResult printRecItemRefund(const QString& d, qint64 amount, int qty, int vat, qint64 unit,
                                  const QString& un) override
    {
        return operate(QStringLiteral("printRecItemRefund %1|%2|%3|%4|%5|%6")
                           .arg(d)
                           .arg(amount)
                           .arg(qty)
                           .arg(vat)
                           .arg(unit)
                           .arg(un));
    }
    OposResult printRecSubtotal(qint64 amount) override
    {
        return operate(QStringLiteral("printRecSubtotal %1").arg(amount));
    }
    OposResult printRecSubtotalAdjustment(int type, const QString& d, qint64 amount) override
    {
        return operate(QStringLiteral("printRecSubtotalAdjustment %1|%2|%3").arg(type).arg(d).arg(amount));
    }
    OposResult printRecTotal(qint64 total, qint64 payment, const QString& d) override
    {
        return operate(QStringLiteral("printRecTotal %1|%2|%3").arg(total).arg(payment).arg(d));
    }
};

template <class T> T* liveAs(DeviceKind kind, const QString& name)
{
    return dynamic_cast<T*>(AppSimulators().state(kind, name)->live);
}

} // namespace

std::unique_ptr<OposDevice> MakeSimDevice(DeviceKind kind, std::shared_ptr<SimState> state)
{
    switch (kind) {
    case DeviceKind::Printer:
        return std::make_unique<SimPrinter>(std::move(state));
    case DeviceKind::CashDrawer:
        return std::make_unique<SimDrawer>(std::move(state));
    case DeviceKind::LineDisplay:
        return std::make_unique<SimDisplay>(std::move(state));
    case DeviceKind::Scanner:
        return std::make_unique<SimScanner>(std::move(state));
    case DeviceKind::Msr:
        return std::make_unique<SimMsr>(std::move(state));
    case DeviceKind::FiscalPrinter:
        return std::make_unique<SimFiscal>(std::move(state));
    }
    return nullptr;
}

bool SimFeedLabel(const QString& name, const QString& label)
{
    auto* s = liveAs<SimScanner>(DeviceKind::Scanner, name);
    if (s) s->feed(label);
    return s;
}

bool SimFeedCard(const QString& name, const MsrData& data)
{
    auto* m = liveAs<SimMsr>(DeviceKind::Msr, name);
    if (m) m->feed(data);
    return m;
}

bool SimFeedCardError(const QString& name, const MsrError& error)
{
    auto* m = liveAs<SimMsr>(DeviceKind::Msr, name);
    if (m) m->feed(error);
    return m;
}

void SimCloseDrawer(const QString& name)
{
    AppSimulators().state(DeviceKind::CashDrawer, name)->drawerOpen = false;
}

qint64 ToOposCurrency(double amount)
{
    return qint64(std::llround(amount * 10000.0));
}

} // namespace velmora
