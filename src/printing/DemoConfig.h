// The demonstration configuration of a workstation: a receipt printer "Receipt" with its cash
// drawer "Drawer", both reached over ESC/POS at the printer simulator's TCP port, the kitchen's
// ticket printer "Kitchen" at a second simulator's port (the demonstration database's first
// notification printer), and the
// workstation settings that print bills on it and open the drawer after each bill, with the
// demonstration property (name, address, taxes) that the bills show. Files that
// already exist are the user's and are left as they are.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

constexpr quint16 DemoPrinterPort = 9100;
constexpr quint16 DemoKitchenPort = 9102;
inline QString DemoPrinterName()
{
    return QStringLiteral("Receipt");
}
inline QString DemoKitchenPrinterName()
{
    return QStringLiteral("Kitchen");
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
DemoConfigResult WriteDemoConfig(const QString& dataDir, quint16 printerPort = DemoPrinterPort,
                                 quint16 kitchenPort = DemoKitchenPort);

} // namespace velmora
