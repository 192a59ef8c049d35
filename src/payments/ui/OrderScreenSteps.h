// The order screen's steps into payment, bill printing and the closing transactions, as this
// workstation runs them: the payment window, the bill on the workstation's printer, the close,
// reopen and delete transactions with the stock engine.
#pragma once

#include "core/Db.h"
#include "orders/OrderWorkflow.h"
#include "payments/OrderClosing.h"

#include <functional>

class QWidget;

namespace velmora {

class Prompter;
class TPOSPrinter;

struct OrderScreenDevices
{
    TPOSPrinter* billPrinter = nullptr;
    std::function<void()> openCashDrawer;
    std::function<void()> openBillConfig;
    std::function<void(const QString& event)> customerDisplay;
    std::function<int()> workerId;
    QString dataDir; // where the bill template is; empty: the data folder
};

// Prints the order's bill on the workstation's bill printer; true when it printed.
bool PrintOrderBill(const Db& db, Prompter& prompter, const OrderScreenDevices& devices, int orderId);

// The bill printed by the close opens the drawer afterwards when the drawer opens "after printing
// of the bill"; Print Bill does that itself.
OrderWorkflowSteps MakeOrderScreenSteps(Db& db, Prompter& prompter, QWidget* parent,
                                        OrderScreenDevices devices);

} // namespace velmora
