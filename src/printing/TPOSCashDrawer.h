// The cash drawer of the workstation: opened through a drawer device, by a command to a serial
// port, or by the same command sent raw to the bill printer.
#pragma once

#include "devices/OposOpen.h"
#include "printing/TPOSPrinter.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace velmora {

class DeviceConfig;
class Prompter;
class RawPort;
struct TCashDrawerSettings;

class TPOSCashDrawer
{
public:
    explicit TPOSCashDrawer(const DeviceConfig* config = nullptr);
    ~TPOSCashDrawer();

    // Until settings are loaded the drawer sends the ESC/POS kick in decimal.
    QString ConMethod = QStringLiteral("opos"); // "opos", "com", "winprinter"
    QString CommandText = QStringLiteral("27;112;0;25;250");
    QString CommandFormat = QStringLiteral("dec");
    QString LDN;
    QString ComPort = QStringLiteral("COM1");

    void loadSettings(const TCashDrawerSettings& settings);
    void saveSettings(TCashDrawerSettings& settings) const;

    enum class Verdict { Valid, BadCommand, NoDeviceName, BadMethod };
    // Shows "Please verify command syntax" for a malformed command.
    Verdict verifySettings(Prompter& prompter) const;
    bool valid(Prompter& prompter) const { return verifySettings(prompter) == Verdict::Valid; }

    // Opens the drawer; failures are shown. True when the command went out.
    bool openDrawer(Prompter& prompter);

    // The printer object used for raw sending ("winprinter").
    TPOSPrinter& printer() { return m_printer; }
    // Set when the fiscal device opens the drawer itself; it then replaces every method.
    std::function<bool(Prompter&)> fiscalDrawer;

private:
    bool openSerial(const QByteArray& bytes, Prompter& prompter);
    bool openOpos(Prompter& prompter);
    std::optional<QByteArray> commandBytes() const;
    const DeviceConfig& config() const;
    DeviceFactory& factory();

    const DeviceConfig* m_config;
    std::unique_ptr<ConfiguredDeviceFactory> m_factory;
    TPOSPrinter m_printer;
    std::unique_ptr<RawPort> m_serial;
    QString m_serialPath;
    OposHandle<OposCashDrawer> m_opos{DeviceKind::CashDrawer};
};

} // namespace velmora
