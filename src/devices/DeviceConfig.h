// The workstation's device configuration, "devices.cfg" in the data folder: the logical device
// names of each kind with the service that drives them, the raw printers by name, and the device
// paths of the serial port names the settings use ("COM1" ...).
//
//   [POSPrinter]                      one section per kind (see DeviceSection)
//   Receipt=escpos tcp:127.0.0.1:9100 logical name = service and its address
//   Bar=escpos serial:COM2 codepage=CP858  ... and the printer's code page
//   Test=simulator
//   [RawPrinters]
//   Kitchen=tcp:10.0.0.5:9100         printer name = raw address
//   [SerialPorts]
//   COM1=/dev/ttyUSB0
#pragma once

#include "devices/OposTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmora {

class DeviceConfig
{
public:
    // Parses ini text; unknown sections are kept and ignored.
    static DeviceConfig fromText(const QString& text);
    // Reads path; a missing file gives an empty configuration.
    static DeviceConfig fromFile(const QString& path);
    QString toText() const;
    bool save(const QString& path) const;

    // The value of key in section; names compare without regard to case.
    QString value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    QStringList keys(const QString& section) const;

    // Logical device names of a kind, in file order.
    QStringList logicalNames(DeviceKind kind) const { return keys(DeviceSection(kind)); }
    // "service address" of a logical name, or empty when it is not configured.
    QString service(DeviceKind kind, const QString& logicalName) const
    {
        return value(DeviceSection(kind), logicalName);
    }
    // The raw address of a printer name, empty when not configured.
    QString rawPrinter(const QString& printerName) const
    {
        return value(QStringLiteral("RawPrinters"), printerName);
    }
    // The device path of a serial port name: the configured one, a path as it is, else COMn ->
    // /dev/ttyS(n-1).
    QString serialDevicePath(const QString& portName) const;

private:
    struct Section
    {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;
    QList<Section> m_sections;
};

// The process configuration: loaded from DataDir() + "devices.cfg" on first use.
DeviceConfig& AppDeviceConfig();
void SetAppDeviceConfig(const DeviceConfig& config);
QString DeviceConfigPath();

} // namespace velmora
