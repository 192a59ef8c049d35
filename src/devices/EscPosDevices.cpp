#include "devices/EscPosDevices.h"

#include "core/Translation.h"
#include "devices/CodePage.h"
#include "devices/DeviceClock.h"
#include "devices/DeviceConfig.h"
#include "devices/EscPos.h"
#include "devices/RawPort.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace velmora {

namespace {

struct EscPosOptions
{
    QString address;
    PrinterCodePage page = DefaultCodePage();
    int statusTimeoutMs = kEscPosStatusTimeoutMs;
    QString error;
};

EscPosOptions parseOptions(const QString& deviceLine)
{
    EscPosOptions o;
    QStringList address;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : deviceLine.split(blanks, Qt::SkipEmptyParts)) {
        const qsizetype eq = word.indexOf(u'=');
        const QString key = eq < 0 ? QString() : word.left(eq).toLower();
        const QString value = word.mid(eq + 1);
        if (key == QLatin1String("codepage")) {
            if (const auto page = FindCodePage(value))
                o.page = *page;
            else
                o.error = QStringLiteral("Unknown code page \"%1\"").arg(value);
        } else if (key == QLatin1String("statustimeout")) {
            bool ok = false;
            o.statusTimeoutMs = value.toInt(&ok);
            if (!ok || o.statusTimeoutMs <= 0)
                o.error = QStringLiteral("Bad status timeout \"%1\"").arg(value);
        } else {
            address << word;
        }
    }
    o.address = address.join(u' ');
    return o;
}

// The steps shared by printer and drawer: open connects to the device, claim is exclusive by the
// connection itself, enable initialises the printer.
template <class Interface> class EscPosBase : public Interface
{
public:
    EscPosBase(const QString& deviceLine, const DeviceConfig& config)
        : m_options(parseOptions(deviceLine)), m_config(config)
    {
    }
    OposResult open(const QString&) override
    {
        if (!m_options.error.isEmpty()) {
            m_error = m_options.error;
            return OposResult::NoService;
        }
        QString error;
        m_port = MakeRawPort(m_options.address, m_config, error);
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
        const QByteArray init = initialization();
        m_enabled = init.isEmpty() || m_port->write(init);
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
    // What the device is sent whenever it is (re)connected.
    virtual QByteArray initialization() const = 0;
    OposResult ready() const
    {
        if (!m_port) return OposResult::Closed;
        if (!m_claimed) return OposResult::NotClaimed;
        if (!m_enabled) return OposResult::Disabled;
        return OposResult::Success;
    }
    OposResult send(const QByteArray& bytes)
    {
        if (const OposResult r = ready(); !ok(r)) return r;
        if (m_port->write(bytes)) return OposResult::Success;
        m_error = m_port->errorString();
        return OposResult::Offline;
    }
    // Sends the requests and collects up to expected answer bytes within the status timeout.
    QByteArray ask(const QByteArray& requests, qsizetype expected)
    {
        m_port->flush();
        if (!m_port->write(requests)) return {};
        QByteArray answer;
        const QDeadlineTimer deadline(m_options.statusTimeoutMs);
        while (answer.size() < expected && !deadline.hasExpired()) {
            const QByteArray got = m_port->read(int(qMax<qint64>(1, deadline.remainingTime())));
            if (got.isEmpty() && !m_port->isOpen()) break;
            answer += got;
        }
        return answer;
    }
    escpos::PrinterProblem status()
    {
        return escpos::ReadPrinterStatus(ask(escpos::printerStatusRequests(), 3));
    }

    // A printer that was switched off or restarted closed the old connection and forgot its
    // settings: connect again and initialise it again.
    bool reconnect()
    {
        m_port->close();
        if (!m_port->open()) return false;
        const QByteArray init = initialization();
        return init.isEmpty() || m_port->write(init);
    }

    OposResult fail(escpos::PrinterProblem problem)
    {
        switch (problem) {
        case escpos::PrinterProblem::NoAnswer:
            m_error = Translate(9550, QStringLiteral("does not answer"));
            return OposResult::Timeout;
        case escpos::PrinterProblem::Offline:
            m_error = Translate(9551, QStringLiteral("is offline"));
            return OposResult::Offline;
        case escpos::PrinterProblem::CoverOpen:
            m_error = Translate(9552, QStringLiteral("has its cover open"));
            return OposResult::Extended;
        case escpos::PrinterProblem::PaperOut:
            m_error = Translate(9553, QStringLiteral("is out of paper"));
            return OposResult::Extended;
        case escpos::PrinterProblem::Error:
            m_error = Translate(9554, QStringLiteral("reports an error"));
            return OposResult::Failure;
        case escpos::PrinterProblem::None:
            break;
        }
        return OposResult::Success;
    }

    EscPosOptions m_options;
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
    QByteArray initialization() const override { return escpos::initialize(m_options.page); }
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
        return bytes.isEmpty() ? OposResult::Success : deliver(bytes);
    }
    OposResult printNormal(PrinterStation station, const QString& text) override
    {
        if (station != PrinterStation::Receipt) return OposResult::Illegal;
        return queue(escpos::text(text, m_options.page));
    }
    OposResult cutPaper(int percentage) override { return queue(escpos::cut(percentage)); }

private:
    OposResult queue(const QByteArray& bytes)
    {
        if (!m_inTransaction) return deliver(bytes);
        if (!m_enabled) return OposResult::Disabled;
        m_buffer += bytes;
        return OposResult::Success;
    }

    // One job: the printer must be ready before it, and must answer after it, which it does only
    // once every byte of the job reached it.
    OposResult deliver(const QByteArray& bytes)
    {
        m_error.clear();
        if (const OposResult r = ready(); !ok(r)) return r;
        if (!m_port->canAnswer()) {
            const OposResult r = send(bytes);
            if (!ok(r))
                m_error = Translate(9555, QStringLiteral("cannot be written to")) + QStringLiteral(" (") +
                          m_error + u')';
            return r;
        }
        escpos::PrinterProblem problem = status();
        if (problem == escpos::PrinterProblem::NoAnswer && reconnect()) problem = status();
        if (problem != escpos::PrinterProblem::None) return fail(problem);
        if (!m_port->write(bytes)) return fail(escpos::PrinterProblem::NoAnswer);
        problem = status();
        if (problem != escpos::PrinterProblem::None) return fail(problem);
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
    // The drawer shares the printer: resetting it here would undo the printer's settings.
    QByteArray initialization() const override { return {}; }
    // A printer switched off and on again since the last opening gets a new connection first.
    OposResult openDrawer() override
    {
        m_error.clear();
        if (const OposResult r = ready(); !ok(r)) return r;
        if (m_port->canAnswer() && !answers() && !(reconnect() && answers()))
            return fail(escpos::PrinterProblem::NoAnswer);
        return send(escpos::drawerKick());
    }
    bool drawerOpened() const override { return const_cast<EscPosDrawer*>(this)->askOpen(); }
    // Waits until the drawer is shut, at most the beep timeout: then the printer beeps once and the
    // wait ends with Timeout, so a drawer left open never holds the till.
    OposResult waitForDrawerClose(int beepTimeoutMs, int, int beepDurationMs, int) override
    {
        if (const OposResult r = ready(); !ok(r)) return r;
        DeviceClock& clock = AppDeviceClock();
        const qint64 start = clock.elapsedMs();
        while (askOpen()) {
            if (clock.elapsedMs() - start >= beepTimeoutMs) {
                send(escpos::beep(1, beepDurationMs));
                return OposResult::Timeout;
            }
            clock.pause(kPollMs);
        }
        return OposResult::Success;
    }

private:
    static constexpr int kPollMs = 100;
    bool answers()
    {
        const QByteArray answer = ask(escpos::drawerStatusRequest(), 1);
        return !answer.isEmpty() &&
               (quint8(answer.back()) & escpos::kStatusFixedMask) == escpos::kStatusFixedBits;
    }
    bool askOpen()
    {
        if (!m_port || !m_enabled || !m_port->canAnswer()) return false;
        const QByteArray answer = ask(escpos::drawerStatusRequest(), 1);
        return !answer.isEmpty() && (quint8(answer.back()) & escpos::kDrawerOpenBit);
    }
};

} // namespace

std::unique_ptr<OposPosPrinter> MakeEscPosPrinter(const QString& deviceLine, const DeviceConfig& config)
{
    return std::make_unique<EscPosPrinter>(deviceLine, config);
}

std::unique_ptr<OposCashDrawer> MakeEscPosDrawer(const QString& deviceLine, const DeviceConfig& config)
{
    return std::make_unique<EscPosDrawer>(deviceLine, config);
}

} // namespace velmora
