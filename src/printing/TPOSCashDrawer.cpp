/*
 * Opens the cash drawer by one of three routes chosen from ConMethod: a drawer device found by its
 * LDN, a command written to a serial port, or the same command bytes handed to the owned
 * TPOSPrinter for raw sending. The five public settings fields are copied to and from
 * TCashDrawerSettings as a block. CommandText and CommandFormat are parsed into bytes on each use,
 * not cached. A fiscalDrawer callback, when set, takes over before any setting is read. The serial
 * port and the drawer device stay open between calls and are dropped after the failures that leave
 * them unusable.
 */
#include "printing/TPOSCashDrawer.h"

#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "devices/DeviceConfig.h"
#include "devices/RawPort.h"
#include "printing/DrawerCommand.h"
#include "settings/Prefs.h"

namespace velmora {

namespace {
// Drawer wait values of the drawer devices: beep after 10 s at 2000 Hz for 1 s, every 100 ms.
constexpr int kBeepTimeoutMs = 10000, kBeepFrequency = 2000, kBeepDurationMs = 1000, kBeepDelayMs = 100;
// Serial line of a directly connected drawer.
constexpr int kDrawerBaud = 9600;
} // namespace

// The drawer and its printer share one configuration pointer, so the serial path and the raw
// printer name resolve against the same configuration.
TPOSCashDrawer::TPOSCashDrawer(const DeviceConfig* config) : m_config(config), m_printer(config) {}

TPOSCashDrawer::~TPOSCashDrawer()
{
    // Only a port that was opened and kept is closed; a drawer that never used the serial route
    // holds none.
    if (m_serial) m_serial->close();
}

const DeviceConfig& TPOSCashDrawer::config() const
{
    // A null configuration pointer falls back to the process configuration on every call.
    return m_config ? *m_config : AppDeviceConfig();
}

DeviceFactory& TPOSCashDrawer::factory()
{
    // With no configuration the application factory is used and m_factory stays empty.
    if (!m_config) return AppDeviceFactory();
    // Built on first use and kept for the object's lifetime, so each OPOS open after the first
    // reuses the same factory.
    if (!m_factory) m_factory = std::make_unique<ConfiguredDeviceFactory>(m_config);
    return *m_factory;
}

void TPOSCashDrawer::loadSettings(const TCashDrawerSettings& s)
{
    ConMethod = s.ConMethod;
    CommandText = s.CommandText;
    CommandFormat = s.CommandFormat;
    LDN = s.LDN;
    ComPort = s.ComPort;
}

void TPOSCashDrawer::saveSettings(TCashDrawerSettings& s) const
{
    s.ConMethod = ConMethod;
    s.CommandText = CommandText;
    s.CommandFormat = CommandFormat;
    s.LDN = LDN;
    s.ComPort = ComPort;
}

// Empty when either the format name is not recognised or the text does not parse under that
// format. The bytes are rebuilt from the current fields on each call, so edited settings take
// effect on the next open.
std::optional<QByteArray> TPOSCashDrawer::commandBytes() const
{
    const auto format = ParseDrawerCommandFormat(CommandFormat);
    if (!format) return std::nullopt;
    return ParseDrawerCommand(CommandText, *format);
}

TPOSCashDrawer::Verdict TPOSCashDrawer::verifySettings(Prompter& prompter) const
{
    // The match ignores surrounding spaces and case, so " COM " selects the serial route.
    const QString method = ConMethod.trimmed().toLower();
    if (method == QLatin1String("com") || method == QLatin1String("winprinter")) {
        if (commandBytes()) return Verdict::Valid;
        // A command that cannot be built would send nothing useful: the settings are not valid.
        prompter.error(Translate(9510, QStringLiteral("Please verify command syntax")));
        return Verdict::BadCommand;
    }
    // The device route needs only a non-blank LDN; no device is opened here. Only BadCommand shows
    // a message; NoDeviceName and BadMethod are left to the caller.
    if (method == QLatin1String("opos"))
        return LDN.trimmed().isEmpty() ? Verdict::NoDeviceName : Verdict::Valid;
    return Verdict::BadMethod;
}

bool TPOSCashDrawer::openDrawer(Prompter& prompter)
{
    TraceMark(QStringLiteral("inside cd.open"));
    // The callback bypasses ConMethod entirely, so even an invalid method opens the drawer this
    // way.
    if (fiscalDrawer) return fiscalDrawer(prompter);
    const QString method = ConMethod.trimmed().toLower();
    // The device route is taken before the command is parsed, so a malformed CommandText never
    // blocks a device drawer.
    if (method == QLatin1String("opos")) return openOpos(prompter);
    const auto bytes = commandBytes();
    if (!bytes) {
        prompter.error(Translate(9510, QStringLiteral("Please verify command syntax")));
        return false;
    }
    // An unknown method is only reached after the command parsed; with a bad command it shows the
    // syntax message instead of the setup error.
    if (method == QLatin1String("com")) return openSerial(*bytes, prompter);
    if (method == QLatin1String("winprinter")) return m_printer.sendRaw(*bytes, prompter);
    prompter.error(Translate(9511, QStringLiteral("Error in Cash Drawer setup. Please correct Params.")));
    return false;
}

bool TPOSCashDrawer::openSerial(const QByteArray& bytes, Prompter& prompter)
{
    const QString path = config().serialDevicePath(ComPort);
    // The held port is reused only while it is still open and ComPort still maps to the same path;
    // otherwise it is closed and rebuilt.
    if (m_serial && (!m_serial->isOpen() || path != m_serialPath)) {
        m_serial->close();
        m_serial.reset();
    }
    if (!m_serial) {
        // The new port is kept only after open succeeds, so a failed attempt leaves no port and
        // the next call tries again.
        auto port = MakeSerialPort(path, kDrawerBaud);
        if (!port->open()) {
            TraceMark(QStringLiteral("cash drawer port ") + path + QStringLiteral(": ") +
                      port->errorString());
            prompter.error(
                Translate(9512, QStringLiteral("Could not connect to Cash Drawer via serial port.")) + u'\n' +
                Translate(9513, QStringLiteral("Please check settings and try again.")));
            return false;
        }
        m_serial = std::move(port);
        m_serialPath = path;
    }
    m_serial->flush();
    // A failed write drops the port so the next call opens it afresh rather than reusing a broken
    // handle.
    if (m_serial->write(bytes)) return true;
    prompter.error(Translate(9514, QStringLiteral("Error during openning Cash Drawer")));
    m_serial->close();
    m_serial.reset();
    return false;
}

bool TPOSCashDrawer::openOpos(Prompter& prompter)
{
    // ensureOpen receives the prompter and the factory; a null result ends the call with false and
    // no further message here.
    OposCashDrawer* drawer = m_opos.ensureOpen(LDN, prompter, factory());
    if (!drawer) return false;
    const OposResult r = drawer->openDrawer();
    if (ok(r)) {
        // The drawer is open once the command went out; a drawer left open only ends the wait.
        const OposResult waited =
            drawer->waitForDrawerClose(kBeepTimeoutMs, kBeepFrequency, kBeepDurationMs, kBeepDelayMs);
        // A failed or timed-out wait is only traced; the call still reports success because the
        // open command succeeded.
        if (!ok(waited)) TraceMark(QStringLiteral("cash drawer wait: %1").arg(code(waited)));
        return true;
    }
    prompter.error(Translate(9514, QStringLiteral("Error during openning Cash Drawer")) +
                   QStringLiteral(" (") + DeviceCaption(DeviceKind::CashDrawer) +
                   Translate(9409, QStringLiteral(" returned an error with code ")) +
                   QString::number(code(r)) + u')');
    // Only these three results release the handle so the next call reopens the device; any other
    // error keeps it open for a retry.
    if (r == OposResult::Offline || r == OposResult::Closed || r == OposResult::NoHardware) m_opos.release();
    return false;
}

} // namespace velmora
