#include "app/OrderScreenSetup.h"

#include "core/AppValues.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/OrderSettings.h"
#include "payments/OrderClosing.h"
#include "payments/PaymentHooks.h"
#include "payments/ui/OrderScreenSteps.h"
#include "printing/BillDevices.h"
#include "printing/ui/TfrmBillConfig.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"

#include <QAction>

namespace velmora {

namespace {
TfrmOrder*& screen()
{
    static TfrmOrder* s = nullptr;
    return s;
}

bool screenShown(TfrmMain& main)
{
    return screen() && main.currentChild() == screen();
}
} // namespace

TfrmOrderSetup LoadOrderScreenSetup()
{
    const TPrefs& p = Prefs();
    const TGlobals& g = Globals();
    const LogOnValues& l = LogOn();
    TfrmOrderSetup s;
    s.engine = LoadOrderEngineSettings();
    s.totals = LoadTotalsSettings();
    OrderWorkflowSettings& w = s.workflow;
    w.autoSelectTable = p.AutoSelectTable;
    w.workerCanSeeOwnOrders = g.WorkerCanSeeOwnOrders;
    w.adminsCanSeeAllOrders = g.AdminsCanSeeAllOrders;
    w.takepayment = g.Takepayment;
    w.showOrderTypeButton = p.ShowOrderTypeButton;
    w.showClientTypeButton = p.ShowClientTypeButton;
    w.printBillBeforeCloseOrder = g.PrintBillBeforeCloseOrder;
    w.askForPrintBillAfterCloseOrder = g.AskForPrintBillAfterCloseOrder;
    w.printBillAfterCloseOrder = g.PrintBillAfterCloseOrder;
    w.printInvoiceAfterCloseOrder = g.PrintInvoiceAfterCloseOrder;
    w.setClientDiscountOnTurnover = p.SetClientDiscountOnTurnover;
    w.buttons.showPrintBillButton = p.ShowPrintBillButton;
    w.buttons.showPrintInvoiceButton = p.ShowPrintInvoiceButton;
    w.buttons.showDeleteOrder = g.ShowDeleteOrder;
    w.buttons.onlyAdminsCanDeleteOrder = g.OnlyAdminsCanDeleteOrder;
    w.buttons.showOrderTypeButton = p.ShowOrderTypeButton;
    w.buttons.showClientTypeButton = p.ShowClientTypeButton;
    w.buttons.showTaxFreeButton = p.ShowTaxFreeButton;
    w.buttons.onlyAdminsCanCloseOrder = g.OnlyAdminsCanCloseOrder;
    s.worker.workerId = Current().workerId;
    s.worker.workstationId = Current().workstationId;
    s.worker.isAdmin = l.isAdmin;
    s.worker.isCashier = l.isCashier;
    s.worker.rightDeleteOrder = l.rights.has(Right::DeleteOrder);
    s.worker.rightOpenOrder = l.rights.has(Right::OpenOrder);
    s.worker.rightPrintClosedBill = l.rights.has(Right::PrintClosedBill);
    s.salesLocationId = Current().salesLocationId;
    s.useTouchScreen = g.UseTouchScreen;
    s.showDiscountField = p.ShowDiscountField && l.rights.has(Right::DiscountField);
    s.showItemCodeField = p.ShowItemCodeField;
    s.awaysNewOrder = p.AwaysNewOrder;
    s.cashDrawerMode = g.BillConfig.CashDrawerMode;
    return s;
}

TfrmOrder* AppOrderScreen()
{
    return screen();
}

TfrmOrder* CreateOrderScreen(TfrmMain& main, TfrmDM& dm)
{
    Db& db = dm.co();
    OrderScreenDevices devices;
    devices.billPrinter = &AppBillPrinter();
    devices.openCashDrawer = [] {
        if (AppPaymentHooks().openCashDrawer) AppPaymentHooks().openCashDrawer();
    };
    devices.openBillConfig = [&main, &db] { TfrmBillConfig(0, db, &main).exec(); };
    devices.workerId = [] { return Current().workerId; };
    OrderWorkflowSteps steps =
        MakeOrderScreenSteps(db, AppPrompter(), &main, devices, LoadOrderClosingSettings());

    TfrmOrderHooks hooks;
    hooks.openCashDrawer = devices.openCashDrawer;
    hooks.settingsChanged = [](const OrderWorkflowSettings& w) {
        Globals().AskForPrintBillAfterCloseOrder = w.askForPrintBillAfterCloseOrder;
        Globals().PrintBillAfterCloseOrder = w.printBillAfterCloseOrder;
    };
    hooks.viewTypesChanged = [](int cats, int items) {
        Globals().OrderItemCatsViewsType = cats;
        Globals().OrderItemsViewsType = items;
    };
    hooks.afterCloseOrder = [&main] {
        if (Globals().LogOffAfterCloseOrder) main.LogOff();
    };
    auto* order =
        new TfrmOrder(db, AppPrompter(), LoadOrderScreenSetup(), std::move(steps), std::move(hooks), &main);
    order->hide();
    screen() = order;
    order->hooks().printBillCommand = [order, &db, devices] {
        PrintBillSteps p;
        p.orderId = order->context().CurrentOrderId;
        p.savePendingChanges = [order] { order->SaveOrder(); };
        p.printBill = [&db, orderId = p.orderId, devices] {
            return PrintOrderBill(db, AppPrompter(), devices, orderId);
        };
        p.openCashDrawer = order->hooks().openCashDrawer;
        p.closeOrder = [order] { order->CloseOrderCommand(); };
        PrintBill(p, db, AppPrompter());
    };

    main.addTableEntry(QStringLiteral("actNewOrder"), [&main, order] {
        main.ShowChildWindow(order);
        order->NewOrderCommand();
    });
    main.addTableEntry(QStringLiteral("actPrintBill"), [&main, order] {
        if (screenShown(main) && order->printBillAvailable()) order->hooks().printBillCommand();
    });
    main.addTableEntry(QStringLiteral("actCloseOrder"), [&main, order] {
        if (screenShown(main)) order->CloseOrderCommand();
    });
    main.addTableEntry(QStringLiteral("actPrintNotifications"), [&main, order] {
        if (!screenShown(main)) return;
        if (!order->hooks().printNotifications) {
            AppPrompter().information(Translate(
                14045,
                QStringLiteral("Kitchen and bar notifications are not set up on this workstation yet.")));
            return;
        }
        if (order->printNotificationsAvailable()) {
            order->SaveOrder();
            order->hooks().printNotifications(order->context().CurrentOrderId);
            order->refresh();
        }
    });
    return order;
}

void ShowWindowAfterLogin(TfrmMain& main)
{
    TfrmOrder* order = screen();
    if (!order) return;
    order->applySetup(LoadOrderScreenSetup());
    // Selling is what most workers log in for; the others keep the window they had.
    if (LogOn().rights.has(Right::NewOrder) || LogOn().rights.has(Right::Orders)) main.ShowChildWindow(order);
}

} // namespace velmora
