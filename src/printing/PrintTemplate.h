// Printing a document of an order: the customer bill on the workstation's bill printer, or the
// ticket of one notification printer. The template and its settings are read, the order is
// loaded and expanded, and the text goes to the printer.
#pragma once

#include "core/Db.h"
#include "printing/BillLoader.h"
#include "printing/TemplateStore.h"

#include <functional>

namespace velmora {

class Prompter;
class TPOSPrinter;

enum class PrintMode { Bill, Notification };

struct PrintTemplateRequest
{
    PrintMode mode = PrintMode::Bill;
    int orderId = 0;
    int workerId = 0;                  // the logged-in worker
    bool inOrderWindow = true;         // the order is loaded in the order window
    NotificationPrinter nprinter;      // notification mode: the printer row
    std::optional<QSet<int>> newLines; // notification mode: the new lines read for the ticket
    QString dataDir;                   // where "billtemp.cfg" is; empty: the data folder
    BillSettings settings;             // the property and formats of the document
    TBillConfig billConfig;            // bill mode: the bill printer keys as stored (LoadBillPrintSettings)
};

// The printer and pole display keys of section "frmBillConfig" as they are in the store now.
TBillConfig LoadBillPrintSettings(const TBrenloMemIniFile& store);

// What the bill steps reach outside printing; each may be empty.
struct PrintTemplateHooks
{
    std::function<void(const QString& event)> customerDisplay; // "OnPrintBill"
    std::function<void()> openCashDrawer;                      // CashDrawerMode 0
    // Shows the bill configuration window when no printer is chosen and returns the bill
    // printer keys as stored after it closed.
    std::function<TBillConfig()> openBillConfig;
};

// True when printed, and for a notification printer that has no items of the order (nothing to
// print). Every failure has been shown through prompter.
bool PrintTemplate(const Db& db, const PrintTemplateRequest& request, TPOSPrinter& printer,
                   Prompter& prompter, const PrintTemplateHooks& hooks = {});

} // namespace velmora
