/*
 * Builds the lists that the device fields offer: serial ports from Qt's port enumeration, and
 * printers from the CUPS destinations merged with names from the device configuration.
 */
#include "devices/PortChoices.h"

#include <QSerialPortInfo>
#include <cups/cups.h>

namespace velmora {

QList<PortChoice> SerialPortChoices(const DeviceConfig& config, int comCount)
{
    QList<PortChoice> out;
    // COM names are listed even where no such port exists, each labelled with the path the
    // configuration maps it to.
    for (int i = 1; i <= comCount; ++i) {
        const QString name = QStringLiteral("COM%1").arg(i);
        out << PortChoice{name, QStringLiteral("%1 (%2)").arg(name, config.serialDevicePath(name))};
    }
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        const QString path = p.systemLocation();
        const QString about = p.description().isEmpty() ? p.manufacturer() : p.description();
        out << PortChoice{path, about.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, about)};
    }
    return out;
}

QStringList PrinterChoices(const DeviceConfig& config)
{
    QStringList out;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    // The check ignores case, so a configured "receipt" is skipped when CUPS already lists
    // "Receipt".
    for (const QString& name :
         config.keys(QStringLiteral("RawPrinters")) + config.logicalNames(DeviceKind::Printer))
        if (!out.contains(name, Qt::CaseInsensitive)) out << name;
    return out;
}

} // namespace velmora
