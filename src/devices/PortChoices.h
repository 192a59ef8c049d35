// What the device fields of the settings windows offer: the serial port names with the ports
// this machine has, and the printers of the print system beside those devices.cfg configures.
#pragma once

#include "devices/DeviceConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

struct PortChoice
{
    QString name;  // what the setting holds: "COM1" or a device path
    QString label; // what the list shows
};

// COM1 to COM<comCount>, each with the device it opens here, then every serial port this
// machine has by its device path (with its description when it has one).
QList<PortChoice> SerialPortChoices(const DeviceConfig& config, int comCount = 24);

// The print system's queues, then the raw printers and receipt printers of devices.cfg; each
// name once.
QStringList PrinterChoices(const DeviceConfig& config);

} // namespace velmora
