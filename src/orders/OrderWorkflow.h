// The life of the order shown on the order screen: making a new one, finding the one to show,
// storing its header and totals, the re-read that drops an order closed or deleted elsewhere,
// closing it with payment and the bill, reopening and deleting it. The payment window, the bill
// printer and the closing transaction belong to other parts of the system and come in as steps.
#pragma once

#include "core/Db.h"
#include "orders/OrderButtons.h"
#include "orders/OrderRecords.h"
#include "orders/Totals.h"

#include <QDateTime>
#include <QSet>
#include <functional>
#include <optional>

namespace velmora {

class Prompter;

struct OrderWorkflowSettings
{
    bool autoSelectTable = true;
    bool workerCanSeeOwnOrders = false;
    bool adminsCanSeeAllOrders = false;
    bool takepayment = true;
    bool showOrderTypeButton = true;
    bool showClientTypeButton = false;
    bool printBillBeforeCloseOrder = false;
    // The question after payment changes these two; the screen keeps them in the settings.
    bool askForPrintBillAfterCloseOrder = true;
    bool printBillAfterCloseOrder = false;
    bool printInvoiceAfterCloseOrder = false;
    OrderButtonSettings buttons;
};

// The logged-in worker at this workstation.
struct OrderWorker
{
    int workerId = 0;
    int workstationId = 0;
    bool isAdmin = false;
    bool isCashier = false;
    bool rightDeleteOrder = false;
    bool rightOpenOrder = false;
    bool rightPrintClosedBill = false;
    bool rightSplitOrder = false;    // right 4
    bool rightDivideOrder = false;   // right 5
    bool rightTransferOrder = false; // right 6
};

// The order header as the screen shows it.
struct OrderHeader
{
    int orderid = 0;
    int orderno = 0;
    QString tableCode;
    int tableid = 0;
    int persons = 1;
    QString chit;
    QDateTime sdate;
    QDateTime edate;
    int status = 0;
    int clientid = 0;
    int waitressid = 0;
    int ordertypeid = 0;
    int ordertagid = 0;
    int clienttypeid = 0;
    int clienttypeno = 0;
    int orderdiscid = 0;
    int disctypeid = 0;
    double disc_perc = 0;
    double discount = 0;
    bool istaxfree = false;
    QString address;
    QString invno;
    QString refno;
};

enum class CloseResult {
    Closed,
    NotOpen, // closed or deleted elsewhere meanwhile
    NotPaid, // its payments no longer match its total (another till changed it after payment)
};

// What closing, reopening and deleting reach outside the order engine; the shell wires them.
struct OrderWorkflowSteps
{
    // Customer display events ("OnNewOrder", "OnShowPaymentWindow", "OnClosePaymentWindow").
    std::function<void(const QString& event)> displayEvent;
    // The payment window; true when paid in full and closed with OK.
    std::function<bool(int orderId, int clientId)> takePayment;
    // Prints the bill of the order; true when it printed.
    std::function<bool(int orderId)> printBill;
    std::function<bool()> billPrinterIsFiscal;
    std::function<void(int orderId)> printInvoice;
    // The closing and reopening transactions (which also recompute the client's turnover
    // discount); reopening is false when the order was not closed (open, reconciled, z-closed or
    // gone). A database error comes out as DbError with nothing written.
    std::function<CloseResult(int orderId)> closeOnce;
    std::function<bool(int orderId)> reopen;
    // Removes the order with everything it wrote, in one transaction.
    std::function<void(int orderId)> deleteOrder;
    // The order type and client type choices: the chosen key (0: none), or none on Cancel.
    std::function<std::optional<int>()> chooseOrderType;
    std::function<std::optional<int>()> chooseClientType;
    // Print Notifications for the order: its new lines to the kitchen and bar printers.
    std::function<void(int orderId)> printNotifications;
};

// The order's lines that still wait for their kitchen or bar ticket: new lines whose category
// names a notification printer with a device name.
QSet<int> LinesAwaitingNotification(Db& db, int orderId);

class OrderWorkflow
{
public:
    OrderWorkflow(Db& db, OrderContext& context, Prompter& prompter, OrderWorkflowSettings settings,
                  TotalsSettings totals, OrderWorker worker, OrderWorkflowSteps steps = {});

    OrderWorkflowSettings& settings() { return m_settings; }
    const TotalsSettings& totalsSettings() const { return m_totalsSettings; }
    void setTotalsSettings(const TotalsSettings& s) { m_totalsSettings = s; }
    const OrderWorker& worker() const { return m_worker; }
    void setWorker(const OrderWorker& w) { m_worker = w; }
    OrderWorkflowSteps& steps() { return m_steps; }
    OrderContext& context() { return m_ctx; }
    const OrderHeader& header() const { return m_header; }
    const OrderTotals& totals() const { return m_totals; }
    const OrderDiscount& discount() const { return m_discount; }
    // A discount chosen in the dialogs; the totals are recomputed and stored.
    void setDiscount(const OrderDiscount& d);
    bool hasOrder() const { return m_ctx.CurrentOrderId > 0; }
    bool hasLines() const { return !m_totals.rows.isEmpty(); }
    // "new", or the order number and its status name.
    QString orderLabel() const;
    OrderButtons buttons() const;
    // The one-second service timer runs while an open order is shown.
    bool serviceTimerRuns() const { return hasOrder() && m_ctx.blOrderOpened; }
    // now - sdate as "hh:mm:ss"; for a closed order up to its closing time.
    QString serviceTime(const QDateTime& now) const;

    // A new order (for a client, or 0) made current.
    void NewOrder(int clientId);
    // The current order, or the newest open order of the current table (none: an empty screen).
    void GetOrder();
    // Writes the header and totals while the order is open; an error goes to the trace.
    void UpdateOrder();
    // The same for a caller's transaction: false when the order is not open, and a database
    // error comes out as DbError.
    bool StoreTotals();
    bool UpdateAll();
    // True when the screen must not go on: no order, or it was dropped (closed or deleted
    // elsewhere, which the user is told).
    bool CheckOrderStillOpen();
    // Another table chosen (none: the same table again).
    void TableChanged(std::optional<int> tableid = std::nullopt);
    // Recomputes the totals of the shown order.
    void CalcTotal();

    // Close Order: payment, bill, invoice, the closing transaction, then the next order of the
    // table. True when the order was closed.
    bool CloseOrderWithPayment();
    // Open Order: reopens the shown closed order. True when reopened.
    bool ReopenCurrentOrder();
    // Delete Order: asks, deletes, and shows the table's next open order (none: an empty screen,
    // and the table is free). True when deleted.
    bool DeleteCurrentOrder();
    // The order-type, client-type and tax-free buttons.
    // False when the box was cancelled or the order is gone.
    bool ChooseOrderType();
    bool ChooseClientType();
    void AskTaxFree();
    // Address and order tag, written when the header is posted.
    void PostHeaderFields(const QString& address, int ordertagid);

    // The screen is shown: with AutoSelectTable and no table yet, the first table is taken; then
    // the order to show is found.
    void ScreenShown();
    // A table chosen on the tables plan. Without AutoSelectTable the order the screen had
    // before moves to that table; with it, the screen shows that table's order.
    void ReturnFromTablesPlan(int tableid);
    // The screen is hidden: an open order is saved (when still open) and let go of.
    void ScreenHidden();

    int lastOrderId() const { return m_lastOrderId; }

private:
    void resetScreen();
    void loadHeader();
    void applyHeader(const QSqlRecord& r);
    // The header and totals columns as the screen would write them (without the key).
    Params totalsParams() const;
    // Whether the order row holds p already, as last read or written.
    bool storedAsComputed(const Params& p) const;
    void orderGone(bool tell);
    // Runs a write to the shown order while it is open; drops it otherwise.
    bool writeOrder(const std::function<void()>& work);

    Db& m_db;
    OrderContext& m_ctx;
    Prompter& m_prompter;
    OrderWorkflowSettings m_settings;
    TotalsSettings m_totalsSettings;
    OrderWorker m_worker;
    OrderWorkflowSteps m_steps;
    OrderHeader m_header;
    Params m_stored; // the totals columns of m_header's row as read
    OrderDiscount m_discount;
    OrderTotals m_totals;
    int m_lastOrderId = 0;
};

// The key of the table with this code; 0 when none has it (or the code is empty).
int TableIdForCode(const Db& db, const QString& code);

} // namespace velmora
