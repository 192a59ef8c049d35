/*
 * Writes a demonstration workstation setup. A device file names a receipt printer, a kitchen
 * printer and a cash drawer, all reached over ESC/POS on the local host. A settings file holds a
 * sample property with its taxes and tips, bill printing and drawer settings, and the menu view
 * types. WriteDemoConfig handles the device file first, then the settings file, and writes each
 * only when it is absent. The result lists the paths written and kept, or the first error.
 */
#include "printing/DemoConfig.h"

#include "devices/CodePage.h"
#include "devices/DeviceConfig.h"
#include "settings/BrenloMemIniFile.h"
#include "settings/Prefs.h"
#include "settings/SettingsFile.h"

#include <QFileInfo>

namespace velmora {

namespace {

constexpr int kOposPrinterType = 2;
constexpr int kDrawerAfterPrint = 1;

QString simulatorAddress(quint16 port)
{
    // Every device is on the local host; only the port tells the receipt simulator from the
    // kitchen one.
    return QStringLiteral("escpos tcp:127.0.0.1:%1").arg(port);
}

// The printer's code page is written out, so the setting is there to be changed.
QString simulatorPrinter(quint16 port)
{
    // The default code page's name is appended, so the setting appears in the file.
    return simulatorAddress(port) + QStringLiteral(" codepage=") + DefaultCodePage().name;
}

bool writeDevices(const QString& path, quint16 port, quint16 kitchenPort)
{
    DeviceConfig config;
    config.setValue(DeviceSection(DeviceKind::Printer), DemoPrinterName(), simulatorPrinter(port));
    config.setValue(DeviceSection(DeviceKind::Printer), DemoKitchenPrinterName(),
                    simulatorPrinter(kitchenPort));
    // The drawer shares the receipt printer's port and carries no code page.
    config.setValue(DeviceSection(DeviceKind::CashDrawer), DemoDrawerName(), simulatorAddress(port));
    return config.save(path);
}

// The property the demonstration prints on its bills: name, address and taxes of section
// "PropSettings", as the property settings window would store them.
TPropSettings demoProperty()
{
    TPropSettings g;
    g.Name = QStringLiteral("Harbour View Hotel");
    g.Adr = QStringLiteral("12 Harbour Road");
    g.ZIP = QStringLiteral("4021");
    g.City = QStringLiteral("Lakeport");
    g.Phone = QStringLiteral("+1 555 0142");
    g.Fax = QStringLiteral("+1 555 0143");
    // -1 leaves country and state unset, so the bill loader looks up no country name.
    g.CountryId = -1;
    g.StateId = -1;
    g.CalcTax = true;
    g.TaxName = QStringLiteral("Sales tax");
    g.TaxRate = 8;
    g.CalcTips = true;
    g.TipsName = QStringLiteral("Service charge");
    g.TipsRate = 10;
    g.CurrencySign = QStringLiteral("$");
    g.CurrencyAlign = 1;
    g.CurrencyFormat = QStringLiteral("0.00");
    // Derived from the country and currency sign set above, so those must be assigned first.
    g.CurrencyDenominations = DefaultCurrencyDenominations(g.CountryId, g.CurrencySign);
    return g;
}

bool writeSettings(const QString& path, QString& error)
{
    TBillConfig bill;
    bill.BillPrinterName = DemoPrinterName();
    bill.PrinterType = kOposPrinterType;
    bill.UseCashDrawer = true;
    bill.CashDrawerLDN = DemoDrawerName();
    bill.CashDrawerMode = kDrawerAfterPrint;
    bill.AutocutBill = true;
    bill.CuttingRate = 100;
    bill.CharsCount = 42;  // an 80 mm roll in the printer's standard font
    bill.ShowLogo = false; // the receipt printer prints text only

    TCashDrawerSettings drawer;
    drawer.ConMethod = QStringLiteral("opos");
    drawer.LDN = DemoDrawerName();

    // Values gather in this store and reach the file only through SaveSettingsFile, which fills
    // error when it fails.
    TBrenloMemIniFile store(path);
    SavePropSettings(store, demoProperty());
    bill.write(store);
    drawer.write(store);
    // The order screen shows the menu as buttons, as on a till's touch screen.
    store.writeInteger(QStringLiteral("Main"), QStringLiteral("OrderItemCatsViewsType"), 3);
    store.writeInteger(QStringLiteral("Main"), QStringLiteral("OrderItemsViewsType"), 3);
    return SaveSettingsFile(store, &error);
}

} // namespace

DemoConfigResult WriteDemoConfig(const QString& dataDir, quint16 printerPort, quint16 kitchenPort)
{
    DemoConfigResult r;
    // dataDir is joined without a separator, so it must end with "/".
    const QString devices = dataDir + QStringLiteral("devices.cfg");
    if (QFileInfo::exists(devices)) {
        // An existing device file is recorded as kept, and the settings file is still handled.
        r.kept << devices;
    } else if (writeDevices(devices, printerPort, kitchenPort)) {
        r.written << devices;
    } else {
        // A failed device file ends the run; the settings file is not tried.
        r.error = QStringLiteral("Cannot write ") + devices;
        return r;
    }
    const QString settings = dataDir + QStringLiteral("default.cfg");
    if (QFileInfo::exists(settings)) {
        r.kept << settings;
        // An existing settings file is kept as is, so the run ends without an error.
        return r;
    }
    QString error;
    if (!writeSettings(settings, error)) {
        r.error = QStringLiteral("Cannot write ") + settings + QStringLiteral(": ") + error;
        return r;
    }
    r.written << settings;
    return r;
}

} // namespace velmora
