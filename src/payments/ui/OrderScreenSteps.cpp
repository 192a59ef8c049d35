/*
 * Fills OrderWorkflowSteps with lambdas that bind this workstation's database, prompter, parent
 * window and devices, so the workflow can run payment, bill, close, reopen and delete by order id
 * alone. Bill printing builds a PrintTemplateRequest from the current settings and passes the
 * device callbacks through as hooks.
 */
#include "payments/ui/OrderScreenSteps.h"

#include "core/AppValues.h"
#include "inventory/TInvChange.h"
#include "payments/OrderDeletion.h"
#include "payments/ui/TfrmTakePayment.h"
#include "printing/PrintTemplate.h"
#include "printing/TPOSPrinter.h"
#include "settings/Prefs.h"

namespace velmora {

namespace {
// CashDrawerMode: the drawer opens "after printing of the bill".
constexpr int kDrawerAfterPrint = 1;
} // namespace

bool PrintOrderBill(const Db& db, Prompter& prompter, const OrderScreenDevices& devices, int orderId)
{
    // With no bill printer nothing prints and false is returned, so printBill also leaves the
    // drawer shut.
    if (!devices.billPrinter) return false;
    PrintTemplateRequest request;
    request.mode = PrintMode::Bill;
    request.orderId = orderId;
    // Without a workerId callback the bill is printed for worker 0.
    request.workerId = devices.workerId ? devices.workerId() : 0;
    request.dataDir = devices.dataDir;
    request.settings = LoadBillSettings(Globals(), Prefs());
    request.billConfig = LoadBillPrintSettings(Settings());
    PrintTemplateHooks hooks;
    hooks.customerDisplay = devices.customerDisplay;
    hooks.openCashDrawer = devices.openCashDrawer;
    // The hook opens the bill settings, then reloads them, so printing goes on with whatever was
    // just saved.
    if (devices.openBillConfig)
        hooks.openBillConfig = [open = devices.openBillConfig] {
            open();
            return LoadBillPrintSettings(Settings());
        };
    return PrintTemplate(db, request, *devices.billPrinter, prompter, hooks);
}

OrderWorkflowSteps MakeOrderScreenSteps(Db& db, Prompter& prompter, QWidget* parent,
                                        OrderScreenDevices devices)
{
    OrderWorkflowSteps s;
    s.displayEvent = devices.customerDisplay;
    // db, and prompter below, are captured by reference, so both must outlive the returned steps;
    // devices is captured by copy.
    s.takePayment = [&db, parent](int orderId, int clientId) {
        return Show_frmTakePayment(db, orderId, clientId, false, parent);
    };
    s.billPrinterIsFiscal = [] { return Globals().BillConfig.IsFiscalPrinter; };
    s.printBill = [&db, &prompter, devices](int orderId) {
        if (!PrintOrderBill(db, prompter, devices, orderId)) return false;
        // The drawer opens only when printing succeeded, the mode is kDrawerAfterPrint and a
        // drawer callback exists.
        if (Globals().BillConfig.CashDrawerMode == kDrawerAfterPrint && devices.openCashDrawer)
            devices.openCashDrawer();
        return true;
    };
    // The settings as they are now: the preferences may have changed since the screen was made.
    s.closeOnce = [&db](int orderId) {
        // Each call builds a fresh TInvChange from the current stock settings.
        TInvChange inv(db, LoadStockSettings(Prefs(), Current()));
        return CloseOrderOnce(db, inv, orderId, LoadOrderClosingSettings(Prefs(), Globals(), Current()));
    };
    s.reopen = [&db](int orderId) {
        TInvChange inv(db, LoadStockSettings(Prefs(), Current()));
        return ReopenOrder(db, inv, orderId, LoadOrderClosingSettings(Prefs(), Globals(), Current()));
    };
    s.deleteOrder = [&db](int orderId) {
        TInvChange inv(db, LoadStockSettings(Prefs(), Current()));
        // Unlike close and reopen, this step returns nothing to the workflow.
        DeleteOrder(db, inv, orderId);
    };
    return s;
}

} // namespace velmora
