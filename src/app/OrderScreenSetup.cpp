/*
 * Builds the order screen and the tables plan as hidden children of the main window, connects
 * their print, cash drawer, client, table and refund callbacks to the database and dialogs, and
 * registers the main window entries that show them. The screen, plan and orders list pointers live
 * in function-local statics, so AppOrderScreen, ShowWindowAfterLogin and the table chooser find
 * nothing, and return or do nothing, until CreateOrderScreen has run. Each setup struct is a copy
 * of Prefs, Globals, LogOn and Current taken when it is loaded, which is why ShowWindowAfterLogin
 * loads it again for the worker who has just logged on. Several hooks write the worker's choices
 * back into Globals or the Orders section of Settings.
 */
#include "app/OrderScreenSetup.h"

#include "cash/ui/CashCommands.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "orders/OrderNumbering.h"
#include "orders/OrderSettings.h"
#include "orders/Refunds.h"
#include "orders/ui/TfrmChooseWorker.h"
#include "orders/ui/TfrmOrders.h"
#include "orders/ui/TfrmTables.h"
#include "orders/ui/TfrmTablesPlan.h"
#include "payments/PaymentHooks.h"
#include "payments/ui/OrderScreenSteps.h"
#include "payments/ui/TfrmClients.h"
#include "printing/BillDevices.h"
#include "printing/Invoice.h"
#include "printing/PrintNotifications.h"
#include "printing/ui/DocumentRender.h"
#include "printing/ui/TfrmBillConfig.h"
#include "printing/ui/TfrmChooseTemplate.h"
#include "security/LogOn.h"
#include "settings/Prefs.h"
#include "settings/ui/FontColor.h"

#include <QAction>

namespace velmora {

namespace {
// Returned by reference so CreateOrderScreen can assign it; null until then, and owned by the main
// window as its parent.
TfrmOrder*& screen()
{
    static TfrmOrder* s = nullptr;
    return s;
}

// Set with the order screen in CreateOrderScreen; null before that.
TfrmTablesPlan*& plan()
{
    static TfrmTablesPlan* p = nullptr;
    return p;
}

// The plan in choose mode: a tap shows the order screen on that table's order.
void chooseTable(TfrmMain& main)
{
    TfrmOrder* order = screen();
    TfrmTablesPlan* p = plan();
    // Does nothing until both windows exist.
    if (!order || !p) return;
    // Each call replaces the plan's tap callback, so the plan stays in choose mode until the
    // actTablesPlan entry sets Layout again.
    p->setMode(TfrmTablesPlan::Mode::Choose, [&main, order](int tableid, const QString&) {
        main.ShowChildWindow(order);
        order->TableChosen(tableid);
    });
    // Matches the refresh the actTablesPlan entry does when the plan is already the shown child.
    if (main.currentChild() == p) {
        main.setHeaderText(p->windowTitle());
        p->rebuild();
    }
    main.ShowChildWindow(p);
}

// Replaced each time the actOrders window factory runs, so RefreshAppOrdersList reaches the newest
// list.
TfrmOrders*& ordersList()
{
    static TfrmOrders* l = nullptr;
    return l;
}

const QString kOrdersSection = QStringLiteral("Orders");
// Index i names status i of the filter; reading and writing both walk this array in this order.
const char* const kStatusKeys[] = {"ShowOpenOrders", "ShowClosedOrders", "ShowZCounterOrders",
                                   "ShowZStoreOrders"};

bool ownOrdersOnly()
{
    // Example: an admin, with WorkerCanSeeOwnOrders on and AdminsCanSeeAllOrders off, still sees
    // only own orders.
    return Globals().WorkerCanSeeOwnOrders && !(LogOn().isAdmin && Globals().AdminsCanSeeAllOrders);
}

// A colour of 0 for the selected rows is the style's own highlight.
OrdersRowLook rowLook(qint32 fill, qint32 selFill, const std::optional<TFontSettings>& font,
                      const std::optional<TFontSettings>& selFont)
{
    OrdersRowLook look;
    // The fill is converted even when 0; fonts and text colours stay at their defaults when a font
    // is absent.
    look.fill = ToQColor(fill);
    if (selFill != 0) look.selFill = ToQColor(selFill);
    if (font) {
        look.font = ToQFont(*font);
        look.text = ToQColor(font->color);
    }
    if (selFont) {
        look.selFont = ToQFont(*selFont);
        look.selText = ToQColor(selFont->color);
    }
    return look;
}

// What the orders list shows and allows the worker logged on now.
void ordersListWorker(TfrmOrdersSetup& s)
{
    const TGlobals& g = Globals();
    const LogOnValues& l = LogOn();
    // Also used as the list's currentWorker hook, so rights are read from LogOn afresh on each
    // call.
    s.filter.workerId = Current().workerId;
    s.filter.ownOrdersOnly = ownOrdersOnly();
    s.showClosedOrders = g.ShowClosedOrders;
    // Example: OnlyAdminsCanDeleteOrder off and a non-admin holding DeleteOrder: the button is
    // shown if ShowDeleteOrder is on.
    s.showDeleteOrder =
        g.ShowDeleteOrder && (g.OnlyAdminsCanDeleteOrder ? l.isAdmin : l.rights.has(Right::DeleteOrder));
    s.showRefundOrder = g.ShowRefundOrder && l.rights.has(Right::RefundOrder);
    s.showNewOrder = l.rights.has(Right::NewOrder);
    s.showTransfer = l.rights.has(Right::TransferToWorker);
}

TfrmOrdersSetup loadOrdersListSetup()
{
    const TPrefs& p = Prefs();
    const TGlobals& g = Globals();
    TfrmOrdersSetup s;
    for (int i = 0; i < 4; ++i)
        s.filter.statuses[size_t(i)] =
            Settings().readBool(kOrdersSection, QString::fromLatin1(kStatusKeys[i]), true);
    // A stored period outside the enum is pulled into range: a negative value gives 0, a too-large
    // one CurrentYear.
    s.filter.period = OrdersPeriod(std::clamp(g.OrderFilterPeriod, 0, int(OrdersPeriod::CurrentYear)));
    ordersListWorker(s);
    s.showDailyTotals = p.ShowDailyTotals;
    s.open = rowLook(p.OrdersOpenNormalFillColor, p.OrdersOpenSelFillColor, p.OrdersOpenNormalFont,
                     p.OrdersOpenSelFont);
    s.closed = rowLook(p.OrdersClosedNormalFillColor, p.OrdersClosedSelFillColor, p.OrdersClosedNormalFont,
                       p.OrdersClosedSelFont);
    return s;
}

bool screenShown(TfrmMain& main)
{
    // False before the screen exists or while another window is shown.
    return screen() && main.currentChild() == screen();
}
} // namespace

TfrmOrderSetup LoadOrderScreenSetup()
{
    const TPrefs& p = Prefs();
    const TGlobals& g = Globals();
    const LogOnValues& l = LogOn();
    TfrmOrderSetup s;
    // Engine and totals settings come from their own loaders; the rest is copied field by field.
    s.engine = LoadOrderEngineSettings(Prefs(), Globals(), Current());
    s.totals = LoadTotalsSettings(Prefs(), Globals());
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
    s.worker.rightSplitOrder = l.rights.has(Right::SplitOrder);
    s.worker.rightDivideOrder = l.rights.has(Right::DivideOrder);
    s.worker.rightTransferOrder = l.rights.has(Right::TransferOrder);
    s.salesLocationId = Current().salesLocationId;
    s.useTouchScreen = g.UseTouchScreen;
    // Needs both the preference and the worker's DiscountField right.
    s.showDiscountField = p.ShowDiscountField && l.rights.has(Right::DiscountField);
    s.showItemCodeField = p.ShowItemCodeField;
    s.awaysNewOrder = p.AwaysNewOrder;
    s.cashDrawerMode = g.BillConfig.CashDrawerMode;
    s.showHelpButtons = p.ShowHelpButtons;
    s.useTables = p.UseTables;
    return s;
}

TfrmOrder* AppOrderScreen()
{
    return screen();
}

TfrmOrder* CreateOrderScreen(TfrmMain& main, TfrmDM& dm)
{
    // The connection is captured by reference in most callbacks below, so it must outlive the
    // screen.
    Db& db = dm.co();
    OrderScreenDevices devices;
    devices.billPrinter = &AppBillPrinter();
    // The payment hook is looked up on every call, so one installed later is still used; with
    // none, nothing happens.
    devices.openCashDrawer = [] {
        if (AppPaymentHooks().openCashDrawer) AppPaymentHooks().openCashDrawer();
    };
    devices.openBillConfig = [&main, &db] { TfrmBillConfig(0, db, &main).exec(); };
    devices.workerId = [] { return Current().workerId; };
    OrderWorkflowSteps steps = MakeOrderScreenSteps(db, AppPrompter(), &main, devices);
    // Print Invoice: the invoice (or a chosen template) in the preview, from which it prints or
    // goes to PDF.
    const auto printInvoice = [&main, &db](int orderId) {
        // BuildInvoice returning nothing, for example when the template choice is cancelled, shows
        // no preview.
        GuardDb([&] {
            const std::optional<InvoiceResult> r =
                BuildInvoice(db, orderId, Current().workerId, LoadInvoiceSettings(Globals(), Prefs()),
                             AppPrompter(), DialogTemplatePicker(&main));
            if (r) ShowDocumentPreview(&main, r->title, r->html, r->footer, r->autoPrint);
        });
    };
    steps.printInvoice = printInvoice;

    TfrmOrderHooks hooks;
    hooks.openCashDrawer = devices.openCashDrawer;
    hooks.printInvoice = printInvoice;
    // Written back so the next LoadOrderScreenSetup starts from the worker's latest answer.
    hooks.settingsChanged = [](const OrderWorkflowSettings& w) {
        Globals().AskForPrintBillAfterCloseOrder = w.askForPrintBillAfterCloseOrder;
        Globals().PrintBillAfterCloseOrder = w.printBillAfterCloseOrder;
    };
    hooks.viewTypesChanged = [](int cats, int items) {
        Globals().OrderItemCatsViewsType = cats;
        Globals().OrderItemsViewsType = items;
    };
    hooks.chooseTable = [&main] { chooseTable(main); };
    hooks.offerClockIn = [&main, &db] { ClockInQuestionCommand(db, &main); };
    // The Clients window: the shown order's client, or a new order for the chosen client.
    hooks.chooseClient = [&main, &db](int currentClientId) {
        // With an order shown (id above 0) the client is chosen for it; otherwise the chosen
        // client starts a new order.
        const int orderId = screen() ? screen()->context().CurrentOrderId : 0;
        const ClientChooseMode mode =
            orderId > 0 ? ClientChooseMode::ChooseForOrder : ClientChooseMode::NewOrder;
        return ChooseClient(db, AppPrompter(), mode, orderId, &main, currentClientId);
    };
    hooks.afterCloseOrder = [&main] {
        // The window the settings name for the next step: the orders list, the clients or the
        // plan's choice of a table.
        const int next = Prefs().WindowAfterCloseOrder;
        // 1 triggers the actOrders action and 2 actClients, found by object name, nothing if
        // absent; 3 opens the plan's choice of a table; log off comes last.
        if (next == 1 || next == 2)
            if (QAction* a = main.findChild<QAction*>(next == 1 ? QStringLiteral("actOrders")
                                                                : QStringLiteral("actClients")))
                a->trigger();
        if (Prefs().WindowAfterCloseOrder == 3) chooseTable(main);
        if (Globals().LogOffAfterCloseOrder) main.LogOff();
    };
    auto* order =
        new TfrmOrder(db, AppPrompter(), LoadOrderScreenSetup(), std::move(steps), std::move(hooks), &main);
    // Stays hidden until ShowChildWindow; stored before the hooks below, which capture the
    // pointer.
    order->hide();
    screen() = order;
    // Set after construction because it captures the screen itself; devices is copied into the
    // callback.
    order->hooks().printBillCommand = [order, &db, devices] {
        PrintBillSteps p;
        p.orderId = order->context().CurrentOrderId;
        p.savePendingChanges = [order] { order->SaveOrder(); };
        // The order id is taken when the command starts, not when printing runs.
        p.printBill = [&db, orderId = p.orderId, devices] {
            return PrintOrderBill(db, AppPrompter(), devices, orderId);
        };
        p.openCashDrawer = order->hooks().openCashDrawer;
        p.closeOrder = [order] { order->CloseOrderCommand(); };
        PrintBillSettings settings = LoadPrintBillSettings(Prefs(), Globals());
        PrintBill(p, settings, db, AppPrompter());
        // PrintBill may change the two flags; they go back to Globals for later prints.
        Globals().AskForCloseOrder = settings.AskForCloseOrder;
        Globals().CloseOrderAfterPrint = settings.CloseOrderAfterPrint;
    };

    // Print Notifications: the order's new lines to the kitchen and bar printers.
    order->hooks().printNotifications = [order, &db, &main](int orderId) {
        PrintNotificationsRequest request;
        request.orderId = orderId;
        request.workerId = Current().workerId;
        request.logOffAfter = Globals().LogOffAfterPrintNotifs;
        request.settings = LoadBillSettings(Globals(), Prefs());
        PrintNotificationsHooks h;
        h.savePendingChanges = [order] { order->SaveOrder(); };
        h.refreshOrder = [order] { order->refresh(); };
        h.logOff = [&main] { main.LogOff(); };
        // One clock is created on the first notification print and kept for the program's life.
        static const SystemClock clock;
        PrintNotifications(db, request, AppBillPrinter(), AppPrompter(), clock, h);
    };
    // Closing an order with lines the kitchen never got offers to send them the same way.
    order->workflow().steps().printNotifications = order->hooks().printNotifications;

    // Created hidden; its entry sets Layout mode each time, undoing any choose mode.
    plan() = new TfrmTablesPlan(db, AppPrompter(), &main);
    plan()->hide();
    main.addTableEntry(QStringLiteral("actTablesPlan"), [&main] {
        TfrmTablesPlan* p = plan();
        p->setMode(TfrmTablesPlan::Mode::Layout);
        if (main.currentChild() == p) {
            main.setHeaderText(p->windowTitle());
            p->rebuild();
        }
        main.ShowChildWindow(p);
    });
    main.addTableWindowEntry(QStringLiteral("actTables"),
                             [&main, &db] { return new TfrmTables(db, AppPrompter(), &main); });
    main.addTableWindowEntry(QStringLiteral("actOrders"), [&main, &db, order] {
        TfrmOrdersHooks h;
        h.showOrder = [&main, order](int orderId, int tableId) {
            main.ShowChildWindow(order);
            order->ShowOrder(orderId, tableId);
        };
        h.newOrder = [&main, order] {
            main.ShowChildWindow(order);
            order->NewOrderCommand();
        };
        // The list deletes through the screen's own workflow step.
        h.deleteOrder = order->workflow().steps().deleteOrder;
        // The refund of a closed order is a new order, shown on the order screen to be paid back.
        h.refundOrder = [&main, &db, order](int orderId) {
            // The order number is taken before RefundOrder; a result of 0 or below means no refund
            // order exists, so no window is shown.
            int refund = 0;
            NewOrderFields f;
            GuardDb([&] {
                f.orderno = TakeOrderNo(db, code(OrderKind::Order));
                f.workerid = Current().workerId;
                f.workstationid = Current().workstationId;
                f.sdate = AppClock().now();
                refund = RefundOrder(db, AppPrompter(), orderId, f);
            });
            if (refund <= 0) return;
            main.ShowChildWindow(order);
            order->ShowOrder(refund, order->context().CurrentTableId);
        };
        // Empty when the dialog is cancelled or no worker is chosen.
        h.chooseWorker = [&main, &db]() -> std::optional<int> {
            TfrmChooseWorker dialog(db, WorkerRequest{WorkerDialogMode::AnyWorker, 0, false}, &main);
            if (dialog.exec() != QDialog::Accepted) return std::nullopt;
            const std::optional<WorkerRow> w = dialog.chosenWorker();
            if (!w) return std::nullopt;
            return w->workerid;
        };
        h.status = [&main](const QString& text) { main.setStatusText(0, text); };
        h.currentWorker = ordersListWorker;
        // Writes the statuses in key order and stores the period in Globals; the second argument
        // is unused.
        h.remember = [](const OrdersFilter& f, int) {
            for (int i = 0; i < 4; ++i)
                Settings().writeBool(kOrdersSection, QString::fromLatin1(kStatusKeys[i]),
                                     f.statuses[size_t(i)]);
            Globals().OrderFilterPeriod = int(f.period);
        };
        // Each call builds a new list with setup loaded now.
        ordersList() = new TfrmOrders(db, AppPrompter(), loadOrdersListSetup(), std::move(h), &main);
        return ordersList();
    });
    main.addTableEntry(QStringLiteral("actNewOrder"), [&main, order] {
        main.ShowChildWindow(order);
        order->NewOrderCommand();
    });
    // Split Order (F5) of the main menu; Transfer (F4) and Divide (F6) are keys of the screen.
    main.addTableEntry(QStringLiteral("actSplitOrder"), [&main, order] {
        // Acts only while the order screen is the shown child; otherwise the key does nothing.
        if (screenShown(main)) order->SplitOrderCommand();
    });
    main.addTableEntry(QStringLiteral("actPrintBill"), [&main, order] {
        if (screenShown(main) && order->printBillAvailable()) order->hooks().printBillCommand();
    });
    main.addTableEntry(QStringLiteral("actCloseOrder"), [&main, order] {
        if (screenShown(main)) order->CloseOrderCommand();
    });
    main.addTableEntry(QStringLiteral("actPrintNotifications"), [&main, order] {
        if (!screenShown(main)) return;
        if (order->printNotificationsAvailable())
            order->hooks().printNotifications(order->context().CurrentOrderId);
    });
    return order;
}

void RefreshAppOrdersList()
{
    // Nothing happens if the list was never opened.
    if (TfrmOrders* list = ordersList()) list->RefreshOrdersList();
}

void ShowWindowAfterLogin(TfrmMain& main)
{
    TfrmOrder* order = screen();
    if (!order) return;
    // Reapplied so the rights and preferences of the worker who just logged on take effect.
    order->applySetup(LoadOrderScreenSetup());
    // Selling is what most workers log in for; a front-desk worker who does not sell gets the
    // stays.
    if (LogOn().rights.has(Right::NewOrder) || LogOn().rights.has(Right::Orders)) {
        main.ShowChildWindow(order);
        return;
    }
    // A worker with none of these rights keeps the current window.
    if (LogOn().rights.has(Right::ReservationsAndStays))
        if (QAction* stays = main.findChild<QAction*>(QStringLiteral("actStays"))) stays->trigger();
}

} // namespace velmora
