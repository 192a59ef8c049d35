// The demonstration configuration of a workstation: a receipt printer "Receipt" with its cash
// drawer "Drawer", both reached over ESC/POS at the printer simulator's TCP port, and the
// workstation settings that print bills on it and open the drawer after each bill, with the
// demonstration property (name, address, taxes) that the bills show. Files that
// already exist are the user's and are left as they are.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

constexpr quint16 DemoPrinterPort = 9100;
inline QString DemoPrinterName()
{
    return QStringLiteral("Receipt");
}
inline QString DemoDrawerName()
{
    return QStringLiteral("Drawer");
}

struct DemoConfigResult
{
    QStringList written; // paths
    QStringList kept;    // paths that existed already
    QString error;       // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Writes "devices.cfg" and the settings file "default.cfg" into dataDir (which ends with "/"),
// each only when it does not exist yet.
DemoConfigResult WriteDemoConfig(const QString& dataDir, quint16 printerPort = DemoPrinterPort);

} // namespace velmora
