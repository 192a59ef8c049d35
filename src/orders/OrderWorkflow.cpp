/*
 * Drives the order screen: finding the order for the current table, creating new orders, keeping
 * the stored totals in step with the computed ones, and closing, reopening and deleting orders.
 * OrderWorkflow shares an OrderContext with the screen; its CurrentOrderId, table and chosen ids
 * steer every query. The workflow also keeps the loaded header and a snapshot of the stored total
 * columns. Writes go through WriteOpenOrder; when a write is refused, CheckOrderStillOpen re-reads
 * the status and drops an order that was closed or deleted elsewhere, and TableChanged and
 * GetOrder then pick the table's open order or an empty screen. Dialogs and printing are reached
 * through Prompter and the hooks in OrderWorkflowSteps, and each hook is checked before it is
 * called.
 */
#include "orders/OrderWorkflow.h"

#include "core/Clock.h"
#include "core/Flags.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "orders/Commission.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"
#include "orders/OrderNumbering.h"
#include "orders/RestaurantTables.h"

#include <cmath>

namespace velmora {

namespace {
// Column 0 is orderid, which GetOrder reads by position; applyHeader reads every other column by
// name. The columns named in totalsColumns must stay in this list for the snapshot to find them.
const QString kHeaderSelect = QStringLiteral(
    "SELECT SOrder.orderid, SOrder.orderno, RTable.code, SOrder.persons, SOrder.sdate, SOrder.edate, "
    "SOrder.status, SOrder.tableid, SOrder.subtotal, SOrder.total, SOrder.discount, SOrder.tax, "
    "SOrder.tax2, SOrder.tax3, SOrder.tax4, SOrder.points, SOrder.tips, SOrder.tips_perc, "
    "SOrder.orderdiscid, SOrder.disctypeid, SOrder.disc_perc, SOrder.address, SOrder.clientid, "
    "SOrder.waitressid, SOrder.ordertypeid, SOrder.ordertagid, SOrder.clienttypeid, "
    "SOrder.clienttypeno, SOrder.chit, SOrder.istaxfree, SOrder.invno, SOrder.refno, SOrder.tax_perc, "
    "SOrder.tax_perc2, SOrder.tax_perc3, SOrder.tax_perc4, SOrder.taxabletotal, SOrder.taxabletotal2, "
    "SOrder.taxabletotal3, SOrder.taxabletotal4\n"
    "FROM SOrder left join RTable on RTable.tableid = SOrder.tableid\n");
const QString kByOrder = QStringLiteral("WHERE SOrder.orderid=:orderid");
// The newest open order of a table (of this worker when workers see only their own). "+0" keeps
// the server on the few open orders of the table: the indexes by order kind, by worker and by
// start time each hold the whole history.
const QString kByTable = QStringLiteral("WHERE SOrder.ordertype+0=:ordertype and SOrder.status=%1 and "
                                        "SOrder.tableid=:tableid%2 ORDER BY SOrder.sdate+0 desc");
// Gives the ids of the order's New lines whose item category sends to a notification printer with
// a non-blank ldn. Lines of categories without such a printer are not counted.
const QString kAwaitingNotification = QStringLiteral(
    "select MenuItem.menuitemid from MenuItem "
    "join Item on MenuItem.itemid+0 = Item.itemid "
    "join ItemCat on Item.itemcatid = ItemCat.itemcatid "
    "join NPrinter on ItemCat.nprinterid = NPrinter.nprinterid "
    "where MenuItem.orderid=:orderid and MenuItem.status=:status and trim(coalesce(NPrinter.ldn, '')) <> ''");
const QString kClientDisc = QStringLiteral("select disc_perc from client where clientid=:clientid");
// The named parameters match totalsColumns plus orderid, which StoreTotals adds.
const QString kUpdateOrder = QStringLiteral(
    "UPDATE SOrder SET tableid = :tableid, persons = :persons, chit = :chit,  subtotal = :subtotal, "
    "tax = :tax,  tips = :tips, total = :total, tax_perc = :tax_perc,  tips_perc = :tips_perc, "
    "waitressid=:waitressid,  ordertypeid = :ordertypeid, clienttypeid=:clienttypeid, "
    "clienttypeno=:clienttypeno, orderdiscid = :orderdiscid, disctypeid=:disctypeid, "
    "discount=:discount, disc_perc=:disc_perc,  tax2=:tax2, tax_perc2=:tax_perc2, tax3=:tax3, "
    "tax_perc3=:tax_perc3, tax4=:tax4, tax_perc4=:tax_perc4,  taxabletotal = :taxabletotal, "
    "taxabletotal2 = :taxabletotal2,  taxabletotal3 = :taxabletotal3, taxabletotal4 = :taxabletotal4,  "
    "points = :points  WHERE orderid = :orderid;");
const QString kSetOrderType =
    QStringLiteral("update SOrder set ordertypeid=:ordertypeid where orderid=:orderid");
const QString kSetClientType =
    QStringLiteral("update SOrder set clienttypeid=:clienttypeid, clienttypeno=:clienttypeno  "
                   "where orderid=:orderid");
const QString kSetTaxFree = QStringLiteral("update SOrder set istaxfree=:istaxfree   where orderid=:orderid");
const QString kSetAddressTag =
    QStringLiteral("update SOrder set address=:address, ordertagid=:ordertagid where orderid=:orderid");
const QString kTableByCode = QStringLiteral("select tableid from RTable where code=:code");

// An id of 0 or below becomes a typed null, so waitressid and ordertagid are stored as NULL rather
// than 0.
QVariant nullable(int id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

// An invalid value, a null value and a null QString all count as missing.
bool isNullish(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull());
}

// Only these integer and floating types compare as numbers. Anything else, such as text, falls
// back to the trimmed-string comparison in sameStored.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The columns the screen's totals write, in the order of the update.
const QStringList& totalsColumns()
{
    static const QStringList columns{
        QStringLiteral("tableid"),       QStringLiteral("persons"),       QStringLiteral("chit"),
        QStringLiteral("subtotal"),      QStringLiteral("tax"),           QStringLiteral("tips"),
        QStringLiteral("total"),         QStringLiteral("tax_perc"),      QStringLiteral("tips_perc"),
        QStringLiteral("waitressid"),    QStringLiteral("ordertypeid"),   QStringLiteral("clienttypeid"),
        QStringLiteral("clienttypeno"),  QStringLiteral("orderdiscid"),   QStringLiteral("disctypeid"),
        QStringLiteral("discount"),      QStringLiteral("disc_perc"),     QStringLiteral("tax2"),
        QStringLiteral("tax_perc2"),     QStringLiteral("tax3"),          QStringLiteral("tax_perc3"),
        QStringLiteral("tax4"),          QStringLiteral("tax_perc4"),     QStringLiteral("taxabletotal"),
        QStringLiteral("taxabletotal2"), QStringLiteral("taxabletotal3"), QStringLiteral("taxabletotal4"),
        QStringLiteral("points")};
    return columns;
}

// Whether writing value over stored would leave the column as it is.
bool sameStored(const QVariant& stored, const QVariant& value)
{
    // A missing value against a present one counts as a change; two missing values count as equal.
    if (isNullish(stored) || isNullish(value)) return isNullish(stored) && isNullish(value);
    // Numbers match within 1e-9, so a stored 12.5 and a computed 12.5000000001 need no write.
    if (isNumber(stored) && isNumber(value)) return std::fabs(stored.toDouble() - value.toDouble()) < 1e-9;
    // Example: a stored "A1 " equals a new "A1".
    return stored.toString().trimmed() == value.toString().trimmed();
}

QString tracedError(const DbError& e)
{
    return QStringLiteral("Error (DbError): ") + e.message();
}
} // namespace

int TableIdForCode(const Db& db, const QString& code)
{
    // A blank code means no table and runs no query.
    if (code.trimmed().isEmpty()) return 0;
    return db.scalar(kTableByCode, {{QStringLiteral("code"), code.trimmed()}}).toInt();
}

OrderWorkflow::OrderWorkflow(Db& db, OrderContext& context, Prompter& prompter,
                             OrderWorkflowSettings settings, TotalsSettings totals, OrderWorker worker,
                             OrderWorkflowSteps steps)
    : m_db(db), m_ctx(context), m_prompter(prompter), m_settings(std::move(settings)),
      m_totalsSettings(std::move(totals)), m_worker(worker), m_steps(std::move(steps))
{
}

QString OrderWorkflow::orderLabel() const
{
    if (!hasOrder()) return Translate(14000, QStringLiteral("new"));
    // Example: order 57 gives "57 " followed by the status name.
    return QString::number(m_header.orderno) + u' ' + StatusName(m_header.status);
}

OrderButtons OrderWorkflow::buttons() const
{
    OrderButtonState s;
    s.hasOrder = hasOrder();
    s.open = m_ctx.blOrderOpened;
    s.hasLines = hasLines();
    s.isOrderKind = m_ctx.CurrentOrderKind == code(OrderKind::Order);
    // An empty billPrinterIsFiscal hook counts as a non-fiscal printer.
    s.billPrinterFiscal = m_steps.billPrinterIsFiscal && m_steps.billPrinterIsFiscal();
    s.isAdmin = m_worker.isAdmin;
    s.isCashier = m_worker.isCashier;
    s.rightDeleteOrder = m_worker.rightDeleteOrder;
    s.rightOpenOrder = m_worker.rightOpenOrder;
    s.rightPrintClosedBill = m_worker.rightPrintClosedBill;
    return AvailableOrderButtons(s, m_settings.buttons);
}

QString OrderWorkflow::serviceTime(const QDateTime& now) const
{
    if (!hasOrder() || !m_header.sdate.isValid()) return QStringLiteral("00:00:00");
    // An open order counts up to now. A closed one stops at its edate, or at now when edate is
    // missing.
    const QDateTime end = (!m_ctx.blOrderOpened && m_header.edate.isValid()) ? m_header.edate : now;
    // Example: sdate 10:00:00 and end 11:02:05 give 3725 s and "01:02:05". Hours are not wrapped,
    // and an end before sdate shows zero.
    const qint64 secs = std::max<qint64>(0, m_header.sdate.secsTo(end));
    return QStringLiteral("%1:%2:%3")
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

void OrderWorkflow::resetScreen()
{
    // Clears the header and discount and stamps the start time, so the service time of an empty
    // screen runs from now. CurrentOrderId and CurrentTableId are left to the caller.
    // blOrderOpened becomes true, so an empty screen counts as open.
    m_header = OrderHeader{};
    m_header.sdate = AppClock().now();
    m_discount = OrderDiscount{};
    m_ctx.CurrentWaiterId = 0;
    m_ctx.CurrentOrderTypeId = 0;
    m_ctx.CurrentClientTypeId = 0;
    m_ctx.CurrentClientTypeNo = 0;
    m_ctx.CurrentOrderDiscId = 0;
    m_ctx.blOrderOpened = true;
}

void OrderWorkflow::loadHeader()
{
    const QList<QSqlRecord> rows =
        m_db.rows(kHeaderSelect + kByOrder, {{QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
    // A missing row leaves the previous header and snapshot as they are.
    if (rows.isEmpty()) return;
    applyHeader(rows.first());
}

void OrderWorkflow::applyHeader(const QSqlRecord& r)
{
    // The columns the totals write, as stored: an unchanged write is skipped.
    m_stored.clear();
    // This is the snapshot that storedAsComputed compares with. It is replaced together with
    // m_header, so it belongs to the header just read.
    for (const QString& column : totalsColumns())
        m_stored.insert(column, r.value(column));
    OrderHeader h;
    h.orderid = r.value(QStringLiteral("orderid")).toInt();
    h.orderno = r.value(QStringLiteral("orderno")).toInt();
    h.tableCode = r.value(QStringLiteral("code")).toString().trimmed();
    h.tableid = r.value(QStringLiteral("tableid")).toInt();
    // A null persons reads as one guest; other null ids and amounts read as 0.
    h.persons = r.value(QStringLiteral("persons")).isNull() ? 1 : r.value(QStringLiteral("persons")).toInt();
    h.chit = r.value(QStringLiteral("chit")).toString();
    h.sdate = r.value(QStringLiteral("sdate")).toDateTime();
    h.edate = r.value(QStringLiteral("edate")).toDateTime();
    h.status = r.value(QStringLiteral("status")).toInt();
    h.clientid = r.value(QStringLiteral("clientid")).toInt();
    h.waitressid = r.value(QStringLiteral("waitressid")).toInt();
    h.ordertypeid = r.value(QStringLiteral("ordertypeid")).toInt();
    h.ordertagid = r.value(QStringLiteral("ordertagid")).toInt();
    h.clienttypeid = r.value(QStringLiteral("clienttypeid")).toInt();
    h.clienttypeno = r.value(QStringLiteral("clienttypeno")).toInt();
    h.orderdiscid = r.value(QStringLiteral("orderdiscid")).toInt();
    h.disctypeid = r.value(QStringLiteral("disctypeid")).toInt();
    h.disc_perc = r.value(QStringLiteral("disc_perc")).toDouble();
    h.discount = r.value(QStringLiteral("discount")).toDouble();
    h.istaxfree = IsFlagSet(r.value(QStringLiteral("istaxfree")));
    h.address = r.value(QStringLiteral("address")).toString();
    h.invno = r.value(QStringLiteral("invno")).toString();
    h.refno = r.value(QStringLiteral("refno")).toString();
    m_header = h;
}

void OrderWorkflow::NewOrder(int clientId)
{
    TraceMark(QStringLiteral("mno begin"));
    if (m_steps.displayEvent) m_steps.displayEvent(QStringLiteral("OnNewOrder"));
    NewOrderFields f;
    // TakeOrderNo is called once for each new order, so a one-shot override from the service
    // command is used here and cleared.
    f.orderno = TakeOrderNo(m_db, m_ctx.CurrentOrderKind);
    f.ordertype = m_ctx.CurrentOrderKind;
    f.tableid = m_ctx.CurrentTableId;
    f.workerid = m_worker.workerId;
    f.workstationid = m_worker.workstationId;
    f.sdate = AppClock().now();
    if (clientId > 0) {
        f.clientid = clientId;
        // A client disc_perc of 0 leaves disc_perc out of the insert.
        const double disc = m_db.scalar(kClientDisc, {{QStringLiteral("clientid"), clientId}}).toDouble();
        if (disc != 0) f.discPerc = disc;
    }
    // The key comes back from the insert: another workstation of the same worker may be
    // making an order at the same moment.
    m_ctx.CurrentOrderId = InsertNewOrder(m_db, f);
    // resetScreen must come before the client discount below is set, because it clears m_discount
    // and the context ids. loadHeader then reads the row just inserted. Example: disc_perc 10
    // becomes fraction 0.1.
    resetScreen();
    loadHeader();
    // A client's own discount is the order's percent discount from the start.
    if (f.discPerc) m_discount.fraction = *f.discPerc / 100;
    CalcTotal();
    TraceMark(QStringLiteral("mno end"));
}

void OrderWorkflow::GetOrder()
{
    TraceMark(QStringLiteral("go begin"));
    QList<QSqlRecord> rows;
    // A known order id is loaded whatever its status. Otherwise the newest open order of the
    // current table and kind is looked up.
    if (m_ctx.CurrentOrderId > 0) {
        rows = m_db.rows(kHeaderSelect + kByOrder, {{QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
    } else {
        QString own;
        Params p{{QStringLiteral("ordertype"), m_ctx.CurrentOrderKind},
                 {QStringLiteral("tableid"), m_ctx.CurrentTableId}};
        // Workers are limited to their own orders when workerCanSeeOwnOrders is set, unless they
        // are admins and adminsCanSeeAllOrders is also set.
        if (m_settings.workerCanSeeOwnOrders && !(m_worker.isAdmin && m_settings.adminsCanSeeAllOrders)) {
            own = QStringLiteral(" and SOrder.workerid+0=:workerid");
            p.insert(QStringLiteral("workerid"), m_worker.workerId);
        }
        // The chained arg calls fill %1 with the open status code and %2 with the worker filter,
        // or with nothing.
        rows = m_db.rows(kHeaderSelect + kByTable.arg(code(OrderStatus::Open)).arg(own), p);
    }
    // With no order found, the screen is reset to an empty, open new order and its totals are
    // computed without one.
    if (rows.isEmpty()) {
        m_ctx.CurrentOrderId = 0;
        resetScreen();
        CalcTotal();
        return;
    }
    m_ctx.CurrentOrderId = rows.first().value(0).toInt();
    applyHeader(rows.first());
    // The table is kept only when the join found its code; an order with no matching table row
    // gives 0.
    m_ctx.CurrentTableId = m_header.tableCode.isEmpty() ? 0 : m_header.tableid;
    m_ctx.CurrentOrderTypeId = m_header.ordertypeid;
    m_ctx.CurrentClientTypeId = m_header.clienttypeid;
    m_ctx.CurrentClientTypeNo = m_header.clienttypeno;
    m_ctx.CurrentWaiterId = m_header.waitressid;
    m_ctx.CurrentOrderDiscId = m_header.orderdiscid;
    m_ctx.blOrderOpened = m_header.status == code(OrderStatus::Open);
    // Any disctypeid other than Currency reads as Percent. disc_perc 15 becomes fraction 0.15.
    m_discount.type =
        m_header.disctypeid == int(DiscountType::Currency) ? DiscountType::Currency : DiscountType::Percent;
    m_discount.fraction = m_header.disc_perc / 100;
    m_discount.amount = m_header.discount;
    m_discount.orderDiscId = m_header.orderdiscid;
    CalcTotal();
}

void OrderWorkflow::CalcTotal()
{
    // With no order, the totals are computed from an empty TotalsOrder and the current discount
    // instead of from the database.
    if (!hasOrder()) {
        m_totals = velmora::CalcTotal(TotalsOrder{}, {}, m_discount, m_totalsSettings);
        return;
    }
    m_totals =
        velmora::CalcTotal(m_db, m_ctx.CurrentOrderId, m_worker.workerId, m_discount, m_totalsSettings);
}

void OrderWorkflow::setDiscount(const OrderDiscount& d)
{
    // The discount is written at once through UpdateAll, which writes only when an order is shown
    // and open.
    m_discount = d;
    m_ctx.CurrentOrderDiscId = d.orderDiscId;
    CalcTotal();
    UpdateAll();
}

bool OrderWorkflow::writeOrder(const std::function<void()>& work)
{
    // Without an order nothing is written. When WriteOpenOrder reports false, CheckOrderStillOpen
    // re-reads the status and lets go of an order that is no longer open, and the caller gets
    // false.
    if (!hasOrder()) return false;
    if (WriteOpenOrder(m_db, m_ctx.CurrentOrderId, work)) return true;
    CheckOrderStillOpen();
    return false;
}

Params OrderWorkflow::totalsParams() const
{
    const OrderTotals& t = m_totals;
    // The keys match totalsColumns, so storedAsComputed can look up each one. A persons value
    // below 1 is written as 1, a waiter id of 0 as NULL, and the discount fraction back as a
    // percent: 0.15 gives 15.
    return {{QStringLiteral("tableid"), m_ctx.CurrentTableId},
            {QStringLiteral("persons"), m_header.persons > 0 ? m_header.persons : 1},
            {QStringLiteral("chit"), m_header.chit},
            {QStringLiteral("subtotal"), t.subtotal},
            {QStringLiteral("tax"), t.tax[0]},
            {QStringLiteral("tips"), t.tips},
            {QStringLiteral("total"), t.total},
            {QStringLiteral("tax_perc"), t.taxRate[0]},
            {QStringLiteral("tips_perc"), RoundMoney(t.tipsRate, 1)},
            {QStringLiteral("waitressid"), nullable(m_ctx.CurrentWaiterId)},
            {QStringLiteral("ordertypeid"), m_ctx.CurrentOrderTypeId},
            {QStringLiteral("clienttypeid"), m_ctx.CurrentClientTypeId},
            {QStringLiteral("clienttypeno"), m_ctx.CurrentClientTypeNo},
            {QStringLiteral("orderdiscid"), m_ctx.CurrentOrderDiscId},
            {QStringLiteral("disctypeid"), int(t.discount.type)},
            {QStringLiteral("discount"), t.discountAmount},
            {QStringLiteral("disc_perc"), t.discount.fraction * 100},
            {QStringLiteral("tax2"), t.tax[1]},
            {QStringLiteral("tax_perc2"), t.taxRate[1]},
            {QStringLiteral("tax3"), t.tax[2]},
            {QStringLiteral("tax_perc3"), t.taxRate[2]},
            {QStringLiteral("tax4"), t.tax[3]},
            {QStringLiteral("tax_perc4"), t.taxRate[3]},
            {QStringLiteral("taxabletotal"), t.base[0]},
            {QStringLiteral("taxabletotal2"), t.base[1]},
            {QStringLiteral("taxabletotal3"), t.base[2]},
            {QStringLiteral("taxabletotal4"), t.base[3]},
            {QStringLiteral("points"), t.points}};
}

bool OrderWorkflow::storedAsComputed(const Params& p) const
{
    // A snapshot of another order, or no snapshot at all, never counts as matching, so the totals
    // are then written.
    if (m_header.orderid != m_ctx.CurrentOrderId || m_stored.isEmpty()) return false;
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        const auto stored = m_stored.constFind(it.key());
        // Every key must be in the snapshot and match it; a single differing column makes the
        // whole update run.
        if (stored == m_stored.cend() || !sameStored(*stored, it.value())) return false;
    }
    return true;
}

bool OrderWorkflow::StoreTotals()
{
    if (!hasOrder()) return false;
    Params p = totalsParams();
    p.insert(QStringLiteral("orderid"), m_ctx.CurrentOrderId);
    // Only an open order takes new totals: a closed one keeps what its closing stored.
    if (!WriteOpenOrder(m_db, m_ctx.CurrentOrderId, [&] { m_db.exec(kUpdateOrder, p); })) return false;
    // The header and snapshot are reloaded after the write, so a repeated UpdateOrder with
    // unchanged totals writes nothing.
    loadHeader();
    return true;
}

void OrderWorkflow::UpdateOrder()
{
    TraceMark(QStringLiteral("inside UpdateOrder"));
    // A DbError here is traced and not passed on, so the screen carries on and the order row keeps
    // its earlier totals.
    try {
        // Totals as the order row holds them already are not written again.
        if (!storedAsComputed(totalsParams())) StoreTotals();
    } catch (const DbError& e) {
        TraceMark(tracedError(e));
    }
    TraceMark(QStringLiteral("after UpdateOrder"));
}

bool OrderWorkflow::UpdateAll()
{
    TraceMark(QStringLiteral("inside UpdateAll"));
    // Only an order that is shown and open is saved. m_lastOrderId remembers it for
    // ReturnFromTablesPlan. The result is true in every case.
    if (m_ctx.blOrderOpened && hasOrder()) {
        UpdateOrder();
        m_lastOrderId = m_ctx.CurrentOrderId;
    }
    return true;
}

void OrderWorkflow::orderGone(bool tell)
{
    // The message is shown only when asked for. Then the id is cleared and TableChanged finds the
    // table's open order or an empty screen.
    if (tell)
        m_prompter.information(
            Translate(7030, QStringLiteral("This order has already been closed on another workstation.")));
    m_ctx.CurrentOrderId = 0;
    TableChanged();
}

bool OrderWorkflow::CheckOrderStillOpen()
{
    // Returns true when the screen has no order or has just dropped it, and false when the order
    // is still open; callers stop on true. Without an order nothing is read.
    if (!hasOrder()) return true;
    const std::optional<int> status = ReadOrderStatus(m_db, m_ctx.CurrentOrderId);
    if (status && *status == code(OrderStatus::Open)) return false;
    // Closed, or deleted, on another workstation: either way the screen lets go of it.
    orderGone(m_ctx.blOrderOpened);
    return true;
}

void OrderWorkflow::TableChanged(std::optional<int> tableid)
{
    // With autoSelectTable, the shown order is saved first, the table changes only when one is
    // given, and the table's newest open order is then loaded.
    if (m_settings.autoSelectTable) {
        if (hasOrder()) UpdateAll();
        if (tableid) m_ctx.CurrentTableId = *tableid;
        m_ctx.CurrentOrderId = 0;
        GetOrder();
        return;
    }
    // Without autoSelectTable, a call with no table sets the table to 0. An open order stays on
    // screen and is saved with the new table, because totalsParams writes tableid from the
    // context: if order 55 is shown while table 7 is picked, it is stored at table 7.
    m_ctx.CurrentTableId = tableid.value_or(0);
    if (hasOrder() && m_ctx.blOrderOpened) {
        UpdateAll();
        return;
    }
    // A closed or dropped order gives way to the table's open order, or an empty screen.
    m_ctx.CurrentOrderId = 0;
    GetOrder();
}

QSet<int> LinesAwaitingNotification(Db& db, int orderId)
{
    QSet<int> lines;
    // Each line id appears once, and only lines with the New status are matched.
    db.forEach(kAwaitingNotification,
               {{QStringLiteral("orderid"), orderId}, {QStringLiteral("status"), code(LineStatus::New)}},
               [&](const QSqlRecord& r) { lines.insert(r.value(0).toInt()); });
    return lines;
}

bool OrderWorkflow::CloseOrderWithPayment()
{
    TraceMark(QStringLiteral("Close Order"));
    // true means the order went elsewhere and the screen has already moved on.
    if (CheckOrderStillOpen()) return false;
    // Cancelling (Escape) the order type or client type box cancels the close.
    if (m_settings.showOrderTypeButton && m_ctx.CurrentOrderTypeId == 0 && !ChooseOrderType()) return false;
    if (m_settings.showClientTypeButton && m_ctx.CurrentClientTypeId == 0 && !ChooseClientType())
        return false;
    // Choosing a type writes through writeOrder, which may have dropped the order, so the order is
    // checked again.
    if (!hasOrder()) return false;
    const int orderId = m_ctx.CurrentOrderId;
    // A closed order's lines never reach the kitchen afterwards: offer to send them first.
    if (m_steps.printNotifications && m_ctx.CurrentOrderKind == code(OrderKind::Order)) {
        const int unsent = int(LinesAwaitingNotification(m_db, orderId).size());
        if (unsent > 0 &&
            m_prompter.yesNo(
                Translate(9523, QStringLiteral("Confirmation")),
                Translate(44130, QStringLiteral("%1 item(s) of this order were never sent to the "
                                                "kitchen or bar. Send them now?"))
                    .arg(unsent))) {
            m_steps.printNotifications(orderId);
            // The order is checked again after printing, because another workstation may have
            // closed it meanwhile.
            if (CheckOrderStillOpen()) return false;
        }
    }
    // The client is read before the saves below and passed to the payment step.
    const int clientId = m_header.clientid;
    const bool fiscal = m_steps.billPrinterIsFiscal && m_steps.billPrinterIsFiscal();
    // The payment window reads the amount due from the stored order.
    UpdateAll();

    // A fiscal printer never prints the bill before payment; it prints after payment below.
    if (m_settings.printBillBeforeCloseOrder && !fiscal && m_steps.printBill) m_steps.printBill(orderId);
    TraceMark(QStringLiteral("before blShowTakepayment"));
    if (m_settings.takepayment && m_steps.takePayment) {
        if (m_steps.displayEvent) m_steps.displayEvent(QStringLiteral("OnShowPaymentWindow"));
        // A cancelled or failed payment keeps the order open. When the screen still shows it and
        // it is still open, the totals are recomputed.
        if (!m_steps.takePayment(orderId, clientId)) {
            if (m_ctx.CurrentOrderId == orderId && !CheckOrderStillOpen()) CalcTotal();
            return false;
        }
        CalcTotal();
        if (m_steps.displayEvent) m_steps.displayEvent(QStringLiteral("OnClosePaymentWindow"));
    }
    // The totals are stored again after the payment.
    UpdateAll();

    if (m_settings.askForPrintBillAfterCloseOrder && !fiscal) {
        // dontShowAgain starts as true. When the prompt leaves it true, this workflow stops
        // asking, and the answer stays in printBillAfterCloseOrder.
        bool dontShowAgain = true;
        m_settings.printBillAfterCloseOrder = m_prompter.yesNoDontShow(
            Translate(9523, QStringLiteral("Confirmation")),
            Translate(
                14001,
                QStringLiteral(
                    "You just took payment in full and ready to close order. Would you like to print bill "
                    "now?\r\n\r\nYou can always change this option in main menu - Configuration – "
                    "Preferences - Order.\r\n\r\nPlease press Yes to print bill or No in opposite case.")),
            dontShowAgain);
        if (dontShowAgain) m_settings.askForPrintBillAfterCloseOrder = false;
    }
    bool printed = true;
    // With a fiscal printer, the bill is printed after payment whatever the setting. printed stays
    // true when no bill is printed.
    if ((m_settings.printBillAfterCloseOrder || fiscal) && m_steps.printBill)
        printed = m_steps.printBill(orderId);
    // The invoice is printed whether or not the bill printed.
    if (m_settings.printInvoiceAfterCloseOrder && m_steps.printInvoice) m_steps.printInvoice(orderId);
    if (!printed) return false; // the bill did not print: the order stays open with its payments

    TraceMark(QStringLiteral("before MakeNewOrder"));
    CloseResult closed = CloseResult::NotOpen;
    try {
        // Without a closeOnce step, closed stays NotOpen and the order is treated below as gone.
        if (m_steps.closeOnce) closed = m_steps.closeOnce(orderId);
    } catch (const DbError& e) {
        // Nothing of the closing was written: the order stays open and the user knows why.
        TraceMark(tracedError(e));
        m_prompter.error(Translate(14002, QStringLiteral("The order was not closed: ")) + e.message());
        return false;
    }
    if (closed == CloseResult::NotPaid) {
        // Lines came or went on another workstation after the payment: the order stays open
        // with what was paid, and shows what is due now.
        m_prompter.error(Translate(
            41001, QStringLiteral("This order was changed on another workstation after the payment: what "
                                  "was paid no longer matches its total. The order stays open.")));
        if (m_ctx.CurrentOrderId == orderId && !CheckOrderStillOpen()) CalcTotal();
        return false;
    }
    // Any result other than Closed or NotPaid means the order was no longer open: the user is told
    // and the screen moves on.
    if (closed != CloseResult::Closed) {
        orderGone(true);
        return false;
    }
    // With the id cleared, TableChanged loads the table's next open order or an empty screen.
    m_ctx.blOrderOpened = false;
    m_ctx.CurrentOrderId = 0;
    TableChanged();
    return true;
}

bool OrderWorkflow::ReopenCurrentOrder()
{
    // Only a shown order that is not open can be reopened, and only when a reopen step is present.
    if (!hasOrder() || m_ctx.blOrderOpened || !m_steps.reopen) return false;
    const int orderId = m_ctx.CurrentOrderId;
    // A reconciled or z-closed order has been counted in a till or a day: reopening it would
    // count its payments again.
    const std::optional<int> status = ReadOrderStatus(m_db, orderId);
    // Closed and Open pass, and any other stored status is refused. A missing row gives no status
    // and is left to the reopen step.
    if (status && *status != code(OrderStatus::Closed) && *status != code(OrderStatus::Open)) {
        m_prompter.error(Translate(41002, QStringLiteral("This order has been reconciled or closed with "
                                                         "the end of day. It cannot be opened again.")));
        return false;
    }
    bool reopened = false;
    try {
        reopened = m_steps.reopen(orderId);
    } catch (const DbError& e) {
        TraceMark(tracedError(e));
        m_prompter.error(e.message());
        return false;
    }
    // The order is reloaded whatever the step returned, so the screen shows its stored status.
    GetOrder();
    return reopened;
}

bool OrderWorkflow::DeleteCurrentOrder()
{
    if (!hasOrder() || !m_steps.deleteOrder) return false;
    // The question comes before the status check, so an order closed elsewhere while the question
    // was open is still caught.
    if (!m_prompter.yesNo(Translate(14003, QStringLiteral("Confirmation")),
                          Translate(14004, QStringLiteral("Are you sure you want to delete this order?"))))
        return false;
    if (CheckOrderStillOpen()) return false;
    try {
        m_steps.deleteOrder(m_ctx.CurrentOrderId);
    } catch (const DbError& e) {
        TraceMark(tracedError(e));
        m_prompter.error(e.message());
        return false;
    }
    // The table's next open order, or an empty screen: a table whose last order went is free.
    m_ctx.CurrentOrderId = 0;
    GetOrder();
    return true;
}

bool OrderWorkflow::ChooseOrderType()
{
    if (!hasOrder()) return false;
    // Without a chooser there is nothing to ask, and the caller goes on.
    if (!m_steps.chooseOrderType) return true;
    const std::optional<int> chosen = m_steps.chooseOrderType();
    // A cancelled box returns false, which also cancels a close in progress.
    if (!chosen) return false;
    if (!writeOrder([&] {
            m_db.exec(kSetOrderType, {{QStringLiteral("ordertypeid"), *chosen},
                                      {QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
        }))
        return false;
    // The context takes the new type before UpdateAll, because totalsParams writes ordertypeid
    // from the context; otherwise the totals write would put the old type back.
    m_ctx.CurrentOrderTypeId = *chosen;
    loadHeader();
    CalcTotal();
    UpdateAll();
    return true;
}

bool OrderWorkflow::ChooseClientType()
{
    if (!hasOrder()) return false;
    if (!m_steps.chooseClientType) return true;
    const std::optional<int> chosen = m_steps.chooseClientType();
    if (!chosen) return false;
    // For client type 0 the current number is kept, as NextClientTypeNo does.
    const int no = NextClientTypeNo(m_db, *chosen, m_ctx.CurrentClientTypeNo);
    if (!writeOrder([&] {
            m_db.exec(kSetClientType, {{QStringLiteral("clienttypeid"), *chosen},
                                       {QStringLiteral("clienttypeno"), no},
                                       {QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
        }))
        return false;
    // As with the order type, the context is set before UpdateAll, which writes both client type
    // columns from it.
    m_ctx.CurrentClientTypeId = *chosen;
    m_ctx.CurrentClientTypeNo = no;
    loadHeader();
    CalcTotal();
    UpdateAll();
    return true;
}

void OrderWorkflow::AskTaxFree()
{
    if (!hasOrder()) return;
    // Either answer is written, so No makes the order taxable again.
    const bool yes =
        m_prompter.yesNo(Translate(14005, QStringLiteral("Is it a tax free order?")),
                         Translate(14006, QStringLiteral("Do you want to make this order tax free?")));
    if (!writeOrder([&] {
            m_db.exec(kSetTaxFree, {{QStringLiteral("istaxfree"), FlagText(yes)},
                                    {QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
        }))
        return;
    // The totals are recomputed and saved after the flag is written.
    loadHeader();
    CalcTotal();
    UpdateAll();
}

void OrderWorkflow::PostHeaderFields(const QString& address, int ordertagid)
{
    if (!hasOrder() || !m_ctx.blOrderOpened) return;
    // Unchanged fields cause no write. After a write the header is reloaded, so the next
    // comparison sees the stored values; a tag id of 0 is stored as NULL.
    if (address == m_header.address && ordertagid == m_header.ordertagid) return;
    if (!writeOrder([&] {
            m_db.exec(kSetAddressTag, {{QStringLiteral("address"), address},
                                       {QStringLiteral("ordertagid"), nullable(ordertagid)},
                                       {QStringLiteral("orderid"), m_ctx.CurrentOrderId}});
        }))
        return;
    loadHeader();
}

void OrderWorkflow::ScreenShown()
{
    // With autoSelectTable and no table chosen, the first table is taken.
    if (m_settings.autoSelectTable && m_ctx.CurrentTableId == 0) m_ctx.CurrentTableId = FirstTableId(m_db);
    GetOrder();
}

void OrderWorkflow::ReturnFromTablesPlan(int tableid)
{
    // Without autoSelectTable, the last saved order is shown again first. TableChanged then keeps
    // it if it is still open, or else turns to the new table's open order.
    if (!m_settings.autoSelectTable && m_lastOrderId > 0) {
        m_ctx.CurrentOrderId = m_lastOrderId;
        GetOrder();
    }
    TableChanged(tableid);
}

void OrderWorkflow::ScreenHidden()
{
    // The order is saved if it is still open; one closed elsewhere is dropped with a message. The
    // id is cleared either way.
    if (hasOrder() && !CheckOrderStillOpen()) UpdateAll();
    m_ctx.CurrentOrderId = 0;
}

} // namespace velmora
