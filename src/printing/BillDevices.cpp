/*
 * Holds the workstation's single bill printer and cash drawer and runs the printing sequences on
 * them. The two objects sit in function-local static slots, are created on first request and are
 * emptied together by ReleaseBillDevices. OpenCashDrawer copies the bill configuration onto the
 * drawer, checks it, and either opens it or reports why not. PrintBill drives a caller-supplied
 * set of steps in a fixed order: confirm, save, check the cash-payment rule, print, open the
 * drawer after printing when configured, ask about closing the order, then close. The settings
 * object is written back with the user's answers.
 */
#include "printing/BillDevices.h"

#include "core/Db.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "settings/Prefs.h"

#include <QSqlRecord>
#include <memory>

namespace velmora {

namespace {
// The slot is a function-local static, so the pointer exists from the first call; the device
// object itself is made only on demand.
std::unique_ptr<TPOSPrinter>& printerSlot()
{
    static std::unique_ptr<TPOSPrinter> p;
    return p;
}
std::unique_ptr<TPOSCashDrawer>& drawerSlot()
{
    static std::unique_ptr<TPOSCashDrawer> d;
    return d;
}

// Cash is media type 1; paidforid 0 and 1 are the order's own payments.
const QString kCashPaymentRowsSql = QStringLiteral(
    "SELECT count(*) FROM OrderPmnt INNER JOIN PayOption ON OrderPmnt.payoptionid =  PayOption.payoptionid "
    "WHERE OrderPmnt.orderid=:orderid and PayOption.mediatype=:mediatype and (OrderPmnt.paidforid=0 or "
    "OrderPmnt.paidforid=1)");
constexpr int kCashMediaType = 1;
// CashDrawerMode 0 opens the drawer in PrintBillText, before printing; 1 opens it in PrintBill,
// after a successful print. Any other value opens it in neither place.
constexpr int kDrawerBeforePrint = 0, kDrawerAfterPrint = 1;
} // namespace

TPOSPrinter& AppBillPrinter()
{
    auto& p = printerSlot();
    // Built on first use, and built again after ReleaseBillDevices has emptied the slot.
    if (!p) p = std::make_unique<TPOSPrinter>();
    return *p;
}

TPOSCashDrawer& AppCashDrawer()
{
    auto& d = drawerSlot();
    if (!d) d = std::make_unique<TPOSCashDrawer>();
    return *d;
}

void ReleaseBillDevices()
{
    // Both slots are emptied, so the next AppBillPrinter or AppCashDrawer call constructs a new
    // object.
    drawerSlot().reset();
    printerSlot().reset();
}

TBillConfig LoadPrinterSettings(const TBrenloMemIniFile& store)
{
    TBillConfig c;
    c.readPrinter(store);
    return c;
}

PrintBillSettings LoadPrintBillSettings(const TPrefs& prefs, const TGlobals& globals)
{
    PrintBillSettings s;
    s.AskForPrintBill = prefs.AskForPrintBill;
    s.PrintBillsForCashOrders = prefs.PrintBillsForCashOrders;
    s.CashDrawerMode = globals.BillConfig.CashDrawerMode;
    s.AskForCloseOrder = globals.AskForCloseOrder;
    s.CloseOrderAfterPrint = globals.CloseOrderAfterPrint;
    s.PrintBillBeforeCloseOrder = globals.PrintBillBeforeCloseOrder;
    return s;
}

bool OpenCashDrawer(TPOSCashDrawer& drawer, const TBillConfig& config, Prompter& prompter,
                    const std::function<void()>& openBillConfig)
{
    TraceMark(QStringLiteral("inside ocd"));
    // Without UseCashDrawer the drawer is not touched and nothing is reported.
    if (!config.UseCashDrawer) return false;
    TraceMark(QStringLiteral("ucd: ") + config.BillPrinterName + QStringLiteral(", ") + config.CashDrawerLDN);
    // Printer name, type and device name are copied onto the drawer on every call, so
    // configuration changes take effect without rebuilding the drawer.
    drawer.printer().setPrinterName(config.BillPrinterName);
    drawer.printer().setPrinterType(config.PrinterType);
    drawer.LDN = config.CashDrawerLDN;
    switch (drawer.verifySettings(prompter)) {
    case TPOSCashDrawer::Verdict::Valid: {
        TraceMark(QStringLiteral("cd.open"));
        const bool opened = drawer.openDrawer(prompter);
        TraceMark(QStringLiteral("exiting ocd"));
        return opened;
    }
    case TPOSCashDrawer::Verdict::BadCommand:
        return false; // already told
    // A missing device name and a bad method get the same message and, when the callback was
    // given, the configuration window.
    case TPOSCashDrawer::Verdict::NoDeviceName:
    case TPOSCashDrawer::Verdict::BadMethod:
        prompter.error(
            Translate(9520, QStringLiteral("Logical Device Name for Cash Drawer is not specified.")));
        if (openBillConfig) openBillConfig();
        return false;
    }
    // Reached only for a verdict value outside the listed cases.
    return false;
}

bool PrintBillText(const QString& text, const TBillConfig& config, const QString& logoPath,
                   TPOSPrinter& printer, const std::function<void()>& openCashDrawer, Prompter& prompter)
{
    printer.applySettings(config, logoPath);
    printer.setFiscalInterface(config.FiscPrinterInterface);
    // In mode 0 the drawer opens before printing, so it stays open even if printText then fails.
    if (config.CashDrawerMode == kDrawerBeforePrint && openCashDrawer) openCashDrawer();
    return printer.printText(text, prompter);
}

int CashPaymentRows(const Db& db, int orderId)
{
    return db
        .scalar(kCashPaymentRowsSql,
                Params{{QStringLiteral("orderid"), orderId}, {QStringLiteral("mediatype"), kCashMediaType}})
        .toInt();
}

bool PrintBill(const PrintBillSteps& steps, PrintBillSettings& settings, const Db& db, Prompter& prompter)
{
    // Without a loaded order nothing is asked and nothing is printed.
    if (steps.orderId == 0) return false;
    PrintBillSettings& g = settings;
    if (g.AskForPrintBill && !prompter.yesNo(Translate(9521, QStringLiteral("Print Bill confirmation")),
                                             Translate(9522, QStringLiteral("Do you want to print bill?"))))
        return false;
    try {
        // Pending changes are saved before the cash check and the printing, so both see the saved
        // order.
        if (steps.savePendingChanges) steps.savePendingChanges();
        TraceMark(QStringLiteral("PrintBill: begin"));
        // With PrintBillsForCashOrders set, printing goes ahead only with exactly one cash payment
        // row. Zero or two rows return false without a message.
        if (g.PrintBillsForCashOrders && CashPaymentRows(db, steps.orderId) != 1) return false;
        // A missing printBill step counts as not printed, and nothing after it runs.
        const bool printed = steps.printBill && steps.printBill();
        TraceMark(QStringLiteral("PrintBill: end"));
        if (!printed) return false;

        if (g.CashDrawerMode == kDrawerAfterPrint && steps.openCashDrawer) steps.openCashDrawer();
        if (g.AskForCloseOrder) {
            // dontShowAgain starts true and is passed by reference; a ticked box ends future
            // asking by clearing AskForCloseOrder in the caller's settings.
            bool dontShowAgain = true;
            // The answer overwrites CloseOrderAfterPrint in the caller's settings, so it can
            // change later Print Bill calls that reuse the same object.
            g.CloseOrderAfterPrint = prompter.yesNoDontShow(
                Translate(9523, QStringLiteral("Confirmation")),
                Translate(
                    9524,
                    QStringLiteral(
                        "You just printed the bill. Do you want immediately close the order?\r\nIt might be "
                        "useful automatically close the order if you are working in fast food restaurant. "
                        "You can always change this option in main menu - Configuration - "
                        "Preferences.\r\n\r\nPlease press Yes for closing the order or No in opposite "
                        "case.")),
                dontShowAgain);
            if (dontShowAgain) g.AskForCloseOrder = false;
        }
        // The order is closed here only when PrintBillBeforeCloseOrder is off and a closeOrder
        // step was supplied.
        if (g.CloseOrderAfterPrint && !g.PrintBillBeforeCloseOrder && steps.closeOrder) steps.closeOrder();
        return true;
    } catch (const std::exception& e) {
        // Traced as before, and told: an order whose bill did not print must not look printed.
        TraceMark(QStringLiteral("Error2: ") + QString::fromUtf8(e.what()));
        prompter.error(Translate(9525, QStringLiteral("The bill was not printed: ")) +
                       QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace velmora
