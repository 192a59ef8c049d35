// The bill printer and the cash drawer of the workstation, and the operations the order screen,
// the payment window and the main window run with them: Open Cash Drawer, printing a finished
// bill text, and Print Bill.
#pragma once

#include "printing/TPOSCashDrawer.h"
#include "printing/TPOSPrinter.h"

#include <functional>

namespace velmora {

class Db;
class Prompter;
class TBrenloMemIniFile;
class TPrefs;
struct TBillConfig;
struct TGlobals;

// The objects of the workstation, made on first use; ReleaseBillDevices() closes their devices
// (main window destruction).
TPOSPrinter& AppBillPrinter();
TPOSCashDrawer& AppCashDrawer();
void ReleaseBillDevices();

// The printer keys of section "frmBillConfig" as they are in the settings store now.
TBillConfig LoadPrinterSettings(const TBrenloMemIniFile& store);

// Open Cash Drawer. openBillConfig shows the bill configuration window (when the drawer has no
// device name). True when the drawer was opened.
bool OpenCashDrawer(TPOSCashDrawer& drawer, const TBillConfig& config, Prompter& prompter,
                    const std::function<void()>& openBillConfig = {});

// Prints a finished bill text (plain or HTML) with the printer settings and the property's logo:
// hands them to the printer, opens the drawer first when CashDrawerMode is 0, then prints. True
// when printed.
bool PrintBillText(const QString& text, const TBillConfig& config, const QString& logoPath,
                   TPOSPrinter& printer, const std::function<void()>& openCashDrawer, Prompter& prompter);

// What Print Bill needs from the order screen.
struct PrintBillSteps
{
    int orderId = 0; // 0: no order loaded
    std::function<void()> savePendingChanges;
    std::function<bool()> printBill; // expands the bill and prints it (PrintBillText)
    std::function<void()> openCashDrawer;
    std::function<void()> closeOrder;
};

// The settings Print Bill reads. The answer to the close-order question changes
// CloseOrderAfterPrint, and its ticked box clears AskForCloseOrder: the caller keeps them.
struct PrintBillSettings
{
    bool AskForPrintBill = false;
    bool PrintBillsForCashOrders = false;
    int CashDrawerMode = 0; // of the bill configuration
    bool AskForCloseOrder = true;
    bool CloseOrderAfterPrint = true;
    bool PrintBillBeforeCloseOrder = false;
};
PrintBillSettings LoadPrintBillSettings(const TPrefs& prefs, const TGlobals& globals);

// Print Bill. True when the bill was printed.
bool PrintBill(const PrintBillSteps& steps, PrintBillSettings& settings, const Db& db, Prompter& prompter);

// Rows of the order paid in cash, as PrintBillsForCashOrders counts them.
int CashPaymentRows(const Db& db, int orderId);

} // namespace velmora
