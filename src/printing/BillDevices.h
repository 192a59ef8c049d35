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
struct TBillConfig;

// The objects of the workstation, made on first use; ReleaseBillDevices() closes their devices
// (main window destruction).
TPOSPrinter& AppBillPrinter();
TPOSCashDrawer& AppCashDrawer();
void ReleaseBillDevices();

// The printer keys of section "frmBillConfig" as they are in the settings store now.
TBillConfig LoadPrinterSettings();

// Open Cash Drawer. openBillConfig shows the bill configuration window (when the drawer has no
// device name). True when the drawer was opened.
bool OpenCashDrawer(TPOSCashDrawer& drawer, const TBillConfig& config, Prompter& prompter,
                    const std::function<void()>& openBillConfig = {});

// Prints a finished bill text (plain or HTML) with the printer settings: hands them to the
// printer, opens the drawer first when CashDrawerMode is 0, then prints. True when printed.
bool PrintBillText(const QString& text, const TBillConfig& config, TPOSPrinter& printer,
                   const std::function<void()>& openCashDrawer, Prompter& prompter);

// What Print Bill needs from the order screen.
struct PrintBillSteps
{
    int orderId = 0; // 0: no order loaded
    std::function<void()> savePendingChanges;
    std::function<bool()> printBill; // expands the bill and prints it (PrintBillText)
    std::function<void()> openCashDrawer;
    std::function<void()> closeOrder;
};

// Print Bill with the values of the preferences. True when the bill was printed.
bool PrintBill(const PrintBillSteps& steps, const Db& db, Prompter& prompter);

// Rows of the order paid in cash, as PrintBillsForCashOrders counts them.
int CashPaymentRows(const Db& db, int orderId);

} // namespace velmora
