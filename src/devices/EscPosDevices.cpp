#include "devices/EscPosDevices.h"

#include "devices/DeviceConfig.h"
#include "devices/EscPos.h"
#include "devices/RawPort.h"

#include <QDeadlineTimer>

namespace velmora {

namespace {

// The steps shared by printer and drawer: open connects to the device, claim is exclusive by the
// connection itself, enable initialises the printer.
template <class Interface> class EscPosBase : public Interface
{
public:
    EscPosBase(QString address, const DeviceConfig& config) : m_address(std::move(address)), m_config(config)
    {
    }
    OposResult open(const QString&) override
    {
        QString error;
        m_port = MakeRawPort(m_address, m_config, error);
        if (!m_port) {
            m_error = error;
            return OposResult::NoService;
        }
        if (!m_port->open()) {
            m_error = m_port->errorString();
            m_port.reset();
            return OposResult::NoHardware;
        }
        return OposResult::Success;
    }
    OposResult claimDevice(int) override
    {
        if (!m_port) return OposResult::Closed;
        m_claimed = true;
        return OposResult::Success;
    }
    void setDeviceEnabled(bool enabled) override
    {
        if (!enabled || !m_claimed) {
            m_enabled = false;
            return;
        }
        m_enabled = m_port->write(escpos::initialize());
        if (!m_enabled) m_error = m_port->errorString();
    }
    bool deviceEnabled() const override { return m_enabled; }
    OposResult releaseDevice() override
    {
        const bool was = m_claimed;
        m_claimed = m_enabled = false;
        return was ? OposResult::Success : OposResult::NotClaimed;
    }
    OposResult close() override
    {
        if (m_port) m_port->close();
        m_port.reset();
        m_claimed = m_enabled = false;
        return OposResult::Success;
    }
    QString lastErrorText() const override { return m_error; }

protected:
    OposResult send(const QByteArray& bytes)
    {
        if (!m_port) return OposResult::Closed;
        if (!m_claimed) return OposResult::NotClaimed;
        if (!m_enabled) return OposResult::Disabled;
        if (m_port->write(bytes)) return OposResult::Success;
        m_error = m_port->errorString();
        return OposResult::Offline;
    }
    QString m_address;
    DeviceConfig m_config;
    std::unique_ptr<RawPort> m_port;
    bool m_claimed = false, m_enabled = false;
    QString m_error;
};

class EscPosPrinter : public EscPosBase<OposPosPrinter>
{
public:
    using EscPosBase::EscPosBase;
    bool capTransaction() const override { return true; }
    // A transaction is collected and sent in one write, so a cut never splits a receipt.
    OposResult transactionPrint(PrinterStation, TransactionControl control) override
    {
        if (control == TransactionControl::Transaction) {
            m_inTransaction = true;
            m_buffer.clear();
            return m_enabled ? OposResult::Success : OposResult::Disabled;
        }
        m_inTransaction = false;
        const QByteArray bytes = m_buffer;
        m_buffer.clear();
        return bytes.isEmpty() ? OposResult::Success : send(bytes);
    }
    OposResult printNormal(PrinterStation station, const QString& text) override
    {
        if (station != PrinterStation::Receipt) return OposResult::Illegal;
        return queue(escpos::text(text));
    }
    OposResult cutPaper(int percentage) override { return queue(escpos::cut(percentage)); }

private:
    OposResult queue(const QByteArray& bytes)
    {
        if (!m_inTransaction) return send(bytes);
        if (!m_enabled) return OposResult::Disabled;
        m_buffer += bytes;
        return OposResult::Success;
    }
    bool m_inTransaction = false;
    QByteArray m_buffer;
};

// A drawer on the printer's kick connector. Its state is read with the real-time status request
// when the address answers; one that cannot answer counts as closed.
class EscPosDrawer : public EscPosBase<OposCashDrawer>
{
public:
    using EscPosBase::EscPosBase;
    OposResult openDrawer() override { return send(escpos::drawerKick()); }
    bool drawerOpened() const override { return const_cast<EscPosDrawer*>(this)->askOpen(); }
    // Waits until the drawer is shut. Past the beep timeout the printer beeps (ESC B) every delay.
    OposResult waitForDrawerClose(int beepTimeoutMs, int, int beepDurationMs, int beepDelayMs) override
    {
        if (!m_enabled) return OposResult::Disabled;
        QDeadlineTimer beepAt(beepTimeoutMs);
        QDeadlineTimer giveUp(kMaxWaitMs);
        while (askOpen()) {
            if (giveUp.hasExpired()) return OposResult::Timeout;
            if (beepAt.hasExpired()) {
                send(QByteArray("\x1B"
                                "B\x01",
                                3) +
                     char(qBound(1, beepDurationMs / 100, 9)));
                beepAt.setRemainingTime(beepDelayMs);
            }
        }
        return OposResult::Success;
    }

private:
    // A drawer left open does not keep the till waiting for ever.
    static constexpr int kMaxWaitMs = 5 * 60 * 1000;
    static constexpr int kStatusWaitMs = 300;
    bool askOpen()
    {
        if (!m_port || !m_enabled) return false;
        m_port->flush();
        if (!m_port->write(escpos::drawerStatusRequest())) return false;
        const QByteArray answer = m_port->read(kStatusWaitMs);
        return !answer.isEmpty() && (answer.back() & escpos::kDrawerOpenBit);
    }
};

} // namespace

std::unique_ptr<OposPosPrinter> MakeEscPosPrinter(const QString& address, const DeviceConfig& config)
{
    return std::make_unique<EscPosPrinter>(address, config);
}

std::unique_ptr<OposCashDrawer> MakeEscPosDrawer(const QString& address, const DeviceConfig& config)
{
    return std::make_unique<EscPosDrawer>(address, config);
}

} // namespace velmora
