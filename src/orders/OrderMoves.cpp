#include "orders/OrderMoves.h"

#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"
#include "orders/OrderNumbering.h"
#include "orders/OrderRecords.h"
#include "orders/Totals.h"

#include <algorithm>

namespace velmora {

namespace {
// Quantities compare with a little slack: 2.5 - 1 - 1.5 is not exactly zero in binary.
constexpr double kQtyEpsilon = 1e-9;

const QString kSourceLine = QStringLiteral(
    "select itemid, qty, price, status, hostessid, comrate, comamount, addtime, rcvdtime, fnshtime, "
    "cookerid, notes from MenuItem where menuitemid=:menuitemid and orderid=:orderid");
const QString kModifierCount = QStringLiteral("select count(*) from MenuMod where menuitemid=:menuitemid");
// "+0": the order's own lines, not every line ever sold of the item.
const QString kSameItemLines =
    QStringLiteral("select menuitemid, price, status, hostessid, comrate from MenuItem where "
                   "orderid=:orderid and itemid+0=:itemid order by orderid, menuitemid");
const QString kMoveWholeLine =
    QStringLiteral("update MenuItem set orderid=:orderid where menuitemid=:menuitemid");
const QString kAddQty = QStringLiteral("update MenuItem set qty = qty + :qty where menuitemid = :menuitemid");
const QString kTakeQty =
    QStringLiteral("update MenuItem set qty = qty - :qty where menuitemid = :menuitemid");
const QString kInsertPart = QStringLiteral(
    "insert into MenuItem (orderid, itemid, qty, price, status, hostessid, comrate, comamount, addtime, "
    "rcvdtime, fnshtime, cookerid, notes) values (:orderid, :itemid, :qty, :price, :status, :hostessid, "
    ":comrate, :comamount, :addtime, :rcvdtime, :fnshtime, :cookerid, :notes) returning menuitemid");

const QString kSplitLines = QStringLiteral(
    "select MenuItem.menuitemid, Item.name, MenuItem.price, MenuItem.qty from MenuItem left join Item on "
    "MenuItem.itemid = Item.itemid where MenuItem.orderid=:orderid order by MenuItem.orderid, "
    "MenuItem.menuitemid");
// A table has a few open orders: the newest is picked here rather than along an index of dates.
const QString kOpenOrdersOfTable =
    QStringLiteral(
        "select orderid, sdate from SOrder where status=%1 and tableid=:tableid and orderid<>:orderid "
        "and ordertype+0=%2")
        .arg(code(OrderStatus::Open))
        .arg(code(OrderKind::Order));
const QString kSetTable = QStringLiteral("update SOrder set tableid=:tableid where orderid=:orderid");
const QString kMergeLines =
    QStringLiteral("update menuitem set orderid=:neworderid where orderid=:oldorderid");
const QString kMergePayments =
    QStringLiteral("update OrderPmnt set orderid=:neworderid where orderid=:oldorderid and "
                   "(OrderPmnt.paidforid=%1 or OrderPmnt.paidforid=%2)")
        .arg(code(PaidFor::Order))
        .arg(code(PaidFor::Tips));
// Move type 0: the postings of account payments of the order (kept with the payments that made
// them, so that no folio loses a charge).
const QString kMergePostings = QStringLiteral(
    "update ClientAccount set moveorderid=:neworderid where moveorderid=:oldorderid and movetypeid=0");
// The order's points, not those of a deposit with the same number (a deposit's keep its key in
// cadepositid too).
const QString kMergePoints = QStringLiteral(
    "update loyaltypoint set orderid=:neworderid where orderid=:oldorderid and cadepositid is null");
const QString kDeleteOrderRow = QStringLiteral("delete from SOrder where orderid=:orderid");
const QString kOrderDiscount =
    QStringLiteral("select disctypeid, discount, disc_perc from SOrder where orderid=:orderid");
// A discount in money given to the merged order goes on being given: the order it joins takes
// it on top of its own (a percent discount there takes the merged lines as they come).
const QString kAddMoneyDiscount =
    QStringLiteral("update SOrder set disctypeid=%1, discount=coalesce(discount, 0) + :discount, "
                   "orderdiscid=null where orderid=:orderid and (disctypeid=%1 or coalesce(disc_perc, 0)=0)")
        .arg(int(DiscountType::Currency));
const QString kHasLine = QStringLiteral("select first 1 menuitemid from MenuItem where orderid=:orderid "
                                        "order by orderid, menuitemid");
const QString kHasPayment = QStringLiteral("select first 1 orderpmntid from OrderPmnt where orderid=:orderid "
                                           "order by orderid, orderpmntid");

const QString kCopyOrder = QStringLiteral(
    "insert into SOrder (tableid,persons,sdate,status,workerid,subtotal,tax,tax_perc,tips,tips_perc,total,"
    "discount,disc_perc,address,tax2,tax_perc2,tax3,tax_perc3,tax4,tax_perc4,partscount,orderdiscid,"
    "disctypeid,clientid,waitressid,chit,workstationid,istaxfree ) select tableid,persons,sdate,status,"
    "workerid,subtotal,tax,tax_perc,tips,tips_perc,total,discount,disc_perc,address,tax2,tax_perc2,tax3,"
    "tax_perc3,tax4,tax_perc4,partscount,orderdiscid,disctypeid,clientid,waitressid,chit,workstationid,"
    "'0'  from SOrder where orderid=:orderid returning orderid");
const QString kSetOrderNo = QStringLiteral("update SOrder set orderno=:orderno where orderid=:orderid");
const QString kOrderLinesToCopy = QStringLiteral(
    "select menuitemid, itemid, qty, status, price, cost, hostessid, comrate, comamount, serialn, expdate, "
    "addtime, rcvdtime, fnshtime, cookerid, notes, refundorderid, refundmenuitemid, refundreason from "
    "MenuItem where orderid=:orderid order by orderid, menuitemid");
const QString kInsertCopy = QStringLiteral(
    "insert into MenuItem (orderid, itemid, qty, status, price, cost, hostessid, comrate, comamount, "
    "serialn, expdate, addtime, rcvdtime, fnshtime, cookerid, notes, refundorderid, refundmenuitemid, "
    "refundreason) values (:orderid, :itemid, :qty, :status, :price, :cost, :hostessid, :comrate, "
    ":comamount, :serialn, :expdate, :addtime, :rcvdtime, :fnshtime, :cookerid, :notes, :refundorderid, "
    ":refundmenuitemid, :refundreason) returning menuitemid");
const QString kModifiersToCopy = QStringLiteral("select modifierid, qty, price, cost from MenuMod where "
                                                "menuitemid=:menuitemid order by menuitemid, menumodid");
const QString kInsertModifierCopy =
    QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price, cost) values "
                   "(:menuitemid, :modifierid, :qty, :price, :cost)");

const QString kPartsCount = QStringLiteral("select partscount from SOrder where orderid=:orderid");
const QString kSetPartsCount =
    QStringLiteral("update SOrder set partscount=:partscount where orderid=:orderid");

// Takes the rows of two open orders for the running transaction, the lower key first so that
// two workstations moving between the same orders queue instead of locking each other out.
bool lockBoth(Db& db, int a, int b)
{
    return LockOpenOrder(db, std::min(a, b)) && LockOpenOrder(db, std::max(a, b));
}

// Runs work in one transaction that holds both open orders; false, with nothing written, when
// either is no longer open.
bool writeTwoOpenOrders(Db& db, int a, int b, const std::function<void()>& work)
{
    bool open = false;
    RunInTransaction(
        db,
        [&] {
            open = lockBoth(db, a, b);
            if (open) work();
        },
        OrderWriteAttempts);
    return open;
}

// A part of a line may join a line of the same item only where adding the item would: items
// with modifiers, scheduled or asked prices, workers, serial numbers, expiry dates or gift
// cards keep a line each.
bool itemMayGroup(Db& db, int itemid)
{
    const std::optional<SaleItem> item = LoadSaleItem(db, itemid);
    return item && item->mayMerge();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return SameMoney(a.toDouble(), b.toDouble());
}
} // namespace

MoveResult MoveLineQty(Db& db, int from, int menuitemid, int to, double qty, const LineMoveSettings& s)
{
    if (from == to || qty <= 0) return MoveResult::Nothing;
    MoveResult result = MoveResult::Nothing;
    const bool open = writeTwoOpenOrders(db, from, to, [&] {
        result = MoveResult::Nothing;
        const QList<QSqlRecord> rows = db.rows(
            kSourceLine, {{QStringLiteral("menuitemid"), menuitemid}, {QStringLiteral("orderid"), from}});
        if (rows.isEmpty()) return; // moved or removed on another workstation
        const QSqlRecord& line = rows.first();
        result = MoveResult::Moved;
        // All of it (or more than there is): the line itself moves, its modifiers with it.
        if (qty >= line.value(QStringLiteral("qty")).toDouble() - kQtyEpsilon) {
            db.exec(kMoveWholeLine,
                    {{QStringLiteral("orderid"), to}, {QStringLiteral("menuitemid"), menuitemid}});
            return;
        }

        // A part keeps what the line was sold at and how far it went: its price, its status (a
        // line sent to the kitchen stays sent), its worker and commission.
        const int itemid = line.value(QStringLiteral("itemid")).toInt();
        const double price = line.value(QStringLiteral("price")).toDouble();
        const int status = line.value(QStringLiteral("status")).toInt();
        // The modifiers stay with the line they were chosen for: a modifier is charged once
        // whatever the line's quantity, so a copy on the moved part would charge it twice.
        int target = 0;
        if (s.groupSameItems && itemMayGroup(db, itemid)) {
            for (const QSqlRecord& d : db.rows(
                     kSameItemLines, {{QStringLiteral("orderid"), to}, {QStringLiteral("itemid"), itemid}})) {
                if (!SameMoney(d.value(1).toDouble(), price) || d.value(2).toInt() != status) continue;
                if (d.value(3).toInt() != line.value(QStringLiteral("hostessid")).toInt()) continue;
                if (!sameValue(d.value(4), line.value(QStringLiteral("comrate")))) continue;
                if (db.scalar(kModifierCount, {{QStringLiteral("menuitemid"), d.value(0)}}).toInt() != 0)
                    continue;
                target = d.value(0).toInt();
                break;
            }
        }
        if (target > 0) {
            db.exec(kAddQty, {{QStringLiteral("qty"), qty}, {QStringLiteral("menuitemid"), target}});
        } else {
            Params p{{QStringLiteral("orderid"), to},
                     {QStringLiteral("itemid"), itemid},
                     {QStringLiteral("qty"), qty},
                     {QStringLiteral("price"), price},
                     {QStringLiteral("status"), status}};
            for (const char* c : {"hostessid", "comrate", "comamount", "addtime", "rcvdtime", "fnshtime",
                                  "cookerid", "notes"})
                p.insert(QString::fromUtf8(c), line.value(QString::fromUtf8(c)));
            db.insertReturning(kInsertPart, p);
        }
        db.exec(kTakeQty, {{QStringLiteral("qty"), qty}, {QStringLiteral("menuitemid"), menuitemid}});
    });
    return open ? result : MoveResult::OrderNotOpen;
}

QList<SplitLine> LoadSplitLines(Db& db, int orderid)
{
    QList<SplitLine> out;
    db.forEach(kSplitLines, {{QStringLiteral("orderid"), orderid}}, [&](const QSqlRecord& r) {
        out << SplitLine{r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toDouble(),
                         r.value(3).toDouble()};
    });
    return out;
}

int OpenOrderOfTable(Db& db, int tableid, int orderid)
{
    int newest = 0;
    QDateTime newestStart;
    db.forEach(kOpenOrdersOfTable,
               {{QStringLiteral("tableid"), tableid}, {QStringLiteral("orderid"), orderid}},
               [&](const QSqlRecord& r) {
                   const QDateTime start = r.value(1).toDateTime();
                   if (newest == 0 || start > newestStart) {
                       newest = r.value(0).toInt();
                       newestStart = start;
                   }
               });
    return newest;
}

bool MoveOrderToTable(Db& db, int orderid, int tableid)
{
    return WriteOpenOrder(db, orderid, [&] {
        db.exec(kSetTable, {{QStringLiteral("tableid"), tableid}, {QStringLiteral("orderid"), orderid}});
    });
}

bool MergeOrders(Db& db, int from, int to)
{
    if (from == to) return false;
    return writeTwoOpenOrders(db, from, to, [&] {
        const Params p{{QStringLiteral("neworderid"), to}, {QStringLiteral("oldorderid"), from}};
        const QList<QSqlRecord> discount = db.rows(kOrderDiscount, {{QStringLiteral("orderid"), from}});
        if (!discount.isEmpty() && discount.first().value(0).toInt() == int(DiscountType::Currency) &&
            discount.first().value(1).toDouble() != 0)
            db.exec(kAddMoneyDiscount, {{QStringLiteral("discount"), discount.first().value(1)},
                                        {QStringLiteral("orderid"), to}});
        db.exec(kMergeLines, p);
        db.exec(kMergePayments, p);
        db.exec(kMergePostings, p);
        db.exec(kMergePoints, p);
        // Everything the order held now belongs to the other one: only its row is left.
        db.exec(kDeleteOrderRow, {{QStringLiteral("orderid"), from}});
    });
}

bool DeleteEmptyOrder(Db& db, int orderid)
{
    bool deleted = false;
    WriteOpenOrder(db, orderid, [&] {
        const Params p{{QStringLiteral("orderid"), orderid}};
        deleted = db.scalar(kHasLine, p).isNull() && db.scalar(kHasPayment, p).isNull();
        if (deleted) db.exec(kDeleteOrderRow, p);
    });
    return deleted;
}

int DuplicateOrder(Db& db, int orderid)
{
    int copy = 0;
    RunInTransaction(db, [&] {
        const int orderno = NextOrderNo(db, code(OrderKind::Order));
        copy = db.insertReturning(kCopyOrder, {{QStringLiteral("orderid"), orderid}});
        db.exec(kSetOrderNo, {{QStringLiteral("orderno"), orderno}, {QStringLiteral("orderid"), copy}});
        for (const QSqlRecord& line : db.rows(kOrderLinesToCopy, {{QStringLiteral("orderid"), orderid}})) {
            Params p{{QStringLiteral("orderid"), copy}};
            for (int i = 1; i < line.count(); ++i)
                p.insert(line.fieldName(i).toLower(), line.value(i));
            const int newLine = db.insertReturning(kInsertCopy, p);
            for (const QSqlRecord& m :
                 db.rows(kModifiersToCopy, {{QStringLiteral("menuitemid"), line.value(0)}}))
                db.exec(kInsertModifierCopy, {{QStringLiteral("menuitemid"), newLine},
                                              {QStringLiteral("modifierid"), m.value(0)},
                                              {QStringLiteral("qty"), m.value(1)},
                                              {QStringLiteral("price"), m.value(2)},
                                              {QStringLiteral("cost"), m.value(3)}});
        }
    });
    return copy;
}

DivideResult DivideOrder(Db& db, Prompter& prompter, int orderid, int parts,
                         const std::function<void()>& storeTotals)
{
    if (parts < 2) return DivideResult::Nothing;
    // Thrown out of the transaction to roll it back when the user stops the copies.
    struct Stopped
    {
    };
    DivideResult result = DivideResult::Divided;
    bool progressShown = false;
    try {
        const bool open = WriteOpenOrder(db, orderid, [&] {
            result = DivideResult::Divided;
            if (db.scalar(kPartsCount, {{QStringLiteral("orderid"), orderid}}).toInt() >= 2) {
                result = DivideResult::AlreadyDivided;
                return;
            }
            db.exec(kSetPartsCount,
                    {{QStringLiteral("partscount"), parts}, {QStringLiteral("orderid"), orderid}});
            if (storeTotals) storeTotals();
            prompter.progressStart(Translate(18000, QStringLiteral("Dividing the order...")), parts - 1);
            progressShown = true;
            for (int i = 1; i < parts; ++i) {
                DuplicateOrder(db, orderid);
                if (!prompter.progressStep(i)) throw Stopped{};
            }
        });
        if (progressShown) prompter.progressEnd();
        if (!open) return DivideResult::OrderNotOpen;
    } catch (const Stopped&) {
        prompter.progressEnd();
        prompter.information(
            Translate(18001, QStringLiteral("Dividing was stopped. The order is as it was before.")));
        return DivideResult::Stopped;
    } catch (const DbError& e) {
        if (progressShown) prompter.progressEnd();
        TraceMark(QStringLiteral("Error (DbError): ") + e.message());
        prompter.error(Translate(18002, QStringLiteral("The order was not divided: ")) + e.message());
        return DivideResult::Failed;
    }
    if (result == DivideResult::AlreadyDivided)
        prompter.error(Translate(
            18003, QStringLiteral("This order has already been divided. We cannot divide it second time.")));
    return result;
}

} // namespace velmora
