/*
 * Prints one bill or one notification ticket from a template. A bill uses the bill template file
 * and the caller's bill config; a ticket uses its printer row's template and parameters, with
 * device name and connection type taken from that row. The order is then loaded as a snapshot and
 * the template expanded. The text goes to the POS printer, or the fiscal receipt is ended. Hooks
 * let the caller drive the customer display, the cash drawer and the bill printer setup.
 */
#include "printing/PrintTemplate.h"

#include "core/AppValues.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "printing/BillLoader.h"
#include "printing/TPOSPrinter.h"
#include "printing/TemplateEngine.h"
#include "printing/TemplateStore.h"

#include <QFileInfo>

namespace velmora {

namespace {

// CashDrawerMode 0 opens the drawer before printing.
constexpr int kDrawerBeforePrint = 0;

bool noPrinter(const TBillConfig& c)
{
    return c.BillPrinterName.trimmed().isEmpty();
}

} // namespace

TBillConfig LoadBillPrintSettings(const TBrenloMemIniFile& store)
{
    TBillConfig c;
    c.readPole(store);
    c.readPrinter(store);
    return c;
}

bool PrintTemplate(const Db& db, const PrintTemplateRequest& request, TPOSPrinter& printer,
                   Prompter& prompter, const PrintTemplateHooks& hooks)
{
    const bool bill = request.mode == PrintMode::Bill;
    const QString dataDir = request.dataDir.isEmpty() ? DataDir() : request.dataDir;
    QString tmpl;
    TBillConfig cfg;
    if (bill) {
        tmpl = LoadBillTemplate(dataDir);
        cfg = request.billConfig;
    } else {
        const NotificationPrinter& n = request.nprinter;
        // A printer without a template of its own uses the default ticket template.
        tmpl = n.templ.isEmpty() ? DefaultTicketTemplate() : n.templ;
        cfg = NotificationParamsFrom(n.params);
        cfg.BillPrinterName = n.ldn.trimmed();
        // PrinterType counts one higher than cntype: SystemPrinter 0 becomes 1.
        cfg.PrinterType = n.cntype + 1;
        // Tickets never go through the fiscal printer.
        cfg.IsFiscalPrinter = false;
    }
    TraceMark(QStringLiteral("PrintTemplate.printer: ") + cfg.BillPrinterName);
    const QString& logoPath = request.settings.property.LogoPath;
    printer.applySettings(cfg, logoPath);
    if (bill && cfg.IsFiscalPrinter) printer.setFiscalInterface(cfg.FiscPrinterInterface);

    BillLoadOptions options;
    options.workerId = request.workerId;
    // A bill loads every line; a ticket loads only the lines of its own printer.
    options.nprinterId = bill ? 0 : request.nprinter.id;
    options.onlyNewItems = !bill && cfg.PrintOnlyNewItems;
    options.newLines = request.newLines;
    options.showCategories = cfg.ShowCategories;
    options.inOrderWindow = request.inOrderWindow;
    const BillSnapshot s = LoadBillSnapshot(db, request.orderId, options, request.settings);
    // A ticket with no lines counts as printed.
    if (!bill && s.lines.isEmpty()) return true; // nothing of this order for that printer

    const TemplateOutput out = ExpandTemplate(tmpl, s, bill ? TemplateKind::Bill : TemplateKind::Ticket, cfg);
    // A script stopped at a limit leaves a partial document: nothing of it is printed.
    if (out.scriptLimitReached) {
        const QString name =
            bill ? QFileInfo(BillTemplateFile(dataDir)).fileName() : request.nprinter.ldn.trimmed();
        prompter.error(
            Translate(43001,
                      QStringLiteral("The template %1 was stopped at a limit: %2. Nothing was printed."))
                .arg(name, out.scriptError));
        return false;
    }

    if (bill) {
        if (hooks.customerDisplay) hooks.customerDisplay(QStringLiteral("OnPrintBill"));
        // The drawer opens before the printer check below, so it opens even when no printer is
        // set.
        if (cfg.CashDrawerMode == kDrawerBeforePrint && hooks.openCashDrawer) hooks.openCashDrawer();
    }
    // The user is asked to choose a printer, then the hook's new settings are applied; still no
    // printer means false.
    if (bill && noPrinter(cfg) && !cfg.IsFiscalPrinter) {
        prompter.error(Translate(
            1560,
            QStringLiteral("You did not select yet a printer for printing bills.\r\nPlease choose a printer "
                           "on the Printer tab and press Save.")));
        if (hooks.openBillConfig) {
            cfg = hooks.openBillConfig();
            printer.applySettings(cfg, logoPath);
        }
        if (noPrinter(cfg)) return false;
    }
    // On a fiscal printer the expanded text is not printed; only the receipt is ended.
    if (bill && cfg.IsFiscalPrinter) {
        printer.fiscalDriver().endReceipt();
        return true;
    }
    // A ticket printer without a name prints nothing rather than on some other printer.
    if (noPrinter(cfg)) return false;
    // The printer's result is the result of the whole call.
    return printer.printText(out.text, prompter);
}

} // namespace velmora
