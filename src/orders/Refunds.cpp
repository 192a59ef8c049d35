/*
 * Handles refunds of single lines and of whole orders. The single-line path loads a line for the
 * refund dialog, lists the other lines of the same item that it may name, and marks the line as a
 * refund through WriteOpenOrderOfLine, so the change happens only while the line's order is open.
 * RefundOrder does all of its work in one RunInTransaction. It first locks the refunded order with
 * a no-op update, then checks the order's status, any earlier refund and any gift cards sold with
 * it before writing anything. Refund prices, line and modifier alike, are stored negative, and
 * quantities are kept.
 */
#include "orders/Refunds.h"

#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"

#include <cmath>

namespace velmora {

namespace {
// Selects MenuItem.*, so LoadRefundLine reads columns by name rather than by position.
const QString kRefundLine =
    QStringLiteral("select MenuItem.*,Item.name, Item.serialized, Item.hasexpdate from MenuItem, Item where "
                   "MenuItem.menuitemid=:menuitemid and MenuItem.itemid=Item.itemid");
// "+0": the lines of the one order, not every line ever sold of the item.
const QString kRefundable = QStringLiteral(
    "select MenuItem.menuitemid, MenuItem.qty, MenuItem.price, Item.name from MenuItem inner join Item on "
    "Item.itemid=MenuItem.itemid+0 where MenuItem.orderid=:orderid and MenuItem.itemid+0=:itemid and "
    "MenuItem.menuitemid<>:menuitemid order by MenuItem.orderid, MenuItem.menuitemid");
const QString kOrderExists = QStringLiteral("select orderid from SOrder where orderid=:orderid");
// %1 takes the optional refundmenuitemid assignment with its trailing comma, or nothing at all. %2
// takes the refund status code. qty=qty leaves the quantity as it is.
const QString kSetRefund =
    QStringLiteral("update MenuItem set refundorderid=:refundorderid,%1 price=:price, "
                   "refundreason=:refundreason, qty=qty,  status=%2 where menuitemid=:menuitemid");

// The line's modifiers are paid back with it: without them the refund would keep them charged.
const QString kNegateModifiers =
    QStringLiteral("update MenuMod set price=-abs(price) where menuitemid=:menuitemid");

const QString kRefundedOrder = QStringLiteral("select * from sorder where orderid=:orderid");
// Makes the refunded order this transaction's, so that two tills refunding it take turns.
const QString kTakeRefunded = QStringLiteral("update SOrder set status = status where orderid = :orderid");
const QString kRefundOf =
    QStringLiteral("select first 1 orderno from SOrder where refundorderid=:orderid order by refundorderid");
const QString kSoldGiftCard =
    QStringLiteral("select giftcardid, code, amount, balance from giftcard where soitemid=:soitemid");
// A refunded card is used up: nothing is left to spend on it.
const QString kEndGiftCard =
    QStringLiteral("update giftcard set balance=0, edate=:edate where giftcardid=:giftcardid");
const QString kCopyHeader = QStringLiteral(
    "update sorder set tableid=:tableid, persons=:persons, partscount=:partscount, istaxfree=:istaxfree, "
    "chit=:chit, orderdiscid=:orderdiscid, disctypeid=:disctypeid, discount=:discount, "
    "disc_perc=:disc_perc, ordertypeid=:ordertypeid, clienttypeid=:clienttypeid, "
    "clienttypeno=:clienttypeno, clientid=:clientid, refno=:refno, refundorderid=:refundorderid where "
    "orderid=:orderid");
const QString kRefundedLines =
    QStringLiteral("select menuitemid, itemid, price, qty, cost, serialn, expdate from menuitem "
                   "where orderid=:orderid order by orderid, menuitemid");
const QString kInsertRefundLine = QStringLiteral(
    "insert into menuitem (orderid, itemid, price, qty, cost, refundorderid, refundmenuitemid, status, "
    "serialn, expdate, addtime) values (:orderid, :itemid, :price, :qty, :cost, :refundorderid, "
    ":refundmenuitemid, :status, :serialn, :expdate, :addtime) returning menuitemid");
const QString kRefundedModifiers = QStringLiteral("select modifierid, price, qty, cost from menumod where "
                                                  "menuitemid=:menuitemid order by menuitemid, menumodid");
const QString kInsertRefundModifier =
    QStringLiteral("insert into menumod (menuitemid, modifierid, price, qty, cost) values "
                   "(:menuitemid, :modifierid, :price, :qty, :cost)");

// A null stays null; anything else has its sign flipped, so 2.5 becomes -2.5 and -3 becomes 3.
QVariant negated(const QVariant& v)
{
    return v.isNull() ? v : QVariant(-v.toDouble());
}
} // namespace

std::optional<RefundLineForm> LoadRefundLine(Db& db, int menuitemid)
{
    const QList<QSqlRecord> rows = db.rows(kRefundLine, {{QStringLiteral("menuitemid"), menuitemid}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    RefundLineForm f;
    f.menuitemid = menuitemid;
    f.orderid = r.value(QStringLiteral("orderid")).toInt();
    f.itemid = r.value(QStringLiteral("itemid")).toInt();
    f.itemName = r.value(QStringLiteral("name")).toString().trimmed();
    // A line that names no refunded order yet starts out pointing at its own order.
    f.refundorderid = r.value(QStringLiteral("refundorderid")).isNull()
                          ? f.orderid
                          : r.value(QStringLiteral("refundorderid")).toInt();
    if (!r.value(QStringLiteral("refundmenuitemid")).isNull())
        f.refundmenuitemid = r.value(QStringLiteral("refundmenuitemid")).toInt();
    f.refundreason = r.value(QStringLiteral("refundreason")).toString();
    // The dialog shows the price without its sign, so a stored -4.50 shows as 4.50.
    f.price = std::fabs(r.value(QStringLiteral("price")).toDouble());
    return f;
}

QList<RefundableLine> RefundableLines(Db& db, int orderid, int itemid, int menuitemid)
{
    QList<RefundableLine> out;
    db.forEach(kRefundable,
               {{QStringLiteral("orderid"), orderid},
                {QStringLiteral("itemid"), itemid},
                {QStringLiteral("menuitemid"), menuitemid}},
               [&](const QSqlRecord& r) {
                   // The fields are read by position: menuitemid, qty, price, then the trimmed
                   // item name.
                   out << RefundableLine{r.value(0).toInt(), r.value(1).toDouble(), r.value(2).toDouble(),
                                         r.value(3).toString().trimmed()};
               });
    return out;
}

bool OrderExists(Db& db, int orderid)
{
    // A null scalar means no row was found.
    return !db.scalar(kOrderExists, {{QStringLiteral("orderid"), orderid}}).isNull();
}

bool RefundLine(Db& db, int menuitemid, int refundorderid, std::optional<int> refundmenuitemid, double price,
                const QString& reason)
{
    // Whatever sign the caller passes, the stored price is the negated, rounded absolute value, so
    // 5 and -5 are both stored as -5.
    Params p{{QStringLiteral("refundorderid"), refundorderid},
             {QStringLiteral("price"), -RoundMoney(std::fabs(price))},
             {QStringLiteral("refundreason"), reason},
             {QStringLiteral("menuitemid"), menuitemid}};
    QString itemColumn;
    if (refundmenuitemid) {
        itemColumn = QStringLiteral(" refundmenuitemid=:refundmenuitemid,");
        p.insert(QStringLiteral("refundmenuitemid"), *refundmenuitemid);
    }
    // The first arg fills %1 and the second fills %2; itemColumn contains no % of its own, so it
    // cannot shift the second placeholder.
    const QString sql = kSetRefund.arg(itemColumn).arg(code(LineStatus::Refund));
    bool found = false;
    // The update runs inside the callback and is applied only to an open order. found is set only
    // when exactly one line changed, and the modifiers are negated only then.
    const bool open = WriteOpenOrderOfLine(db, menuitemid, [&] {
        found = db.exec(sql, p).numRowsAffected() == 1;
        if (found) db.exec(kNegateModifiers, {{QStringLiteral("menuitemid"), menuitemid}});
    });
    return open && found;
}

int RefundOrder(Db& db, Prompter& prompter, int orderid, const NewOrderFields& order)
{
    int refund = 0;
    QString refusal;
    // The results are reset at the start of each attempt, so a rerun of the lambda carries nothing
    // over from an earlier one.
    RunInTransaction(db, [&] {
        refund = 0;
        refusal.clear();
        const Params key{{QStringLiteral("orderid"), orderid}};
        // The no-op update locks the refunded order. When no row is affected, the order is gone
        // and the call returns 0 with no message.
        if (db.exec(kTakeRefunded, key).numRowsAffected() != 1) return;
        const QList<QSqlRecord> rows = db.rows(kRefundedOrder, key);
        if (rows.isEmpty()) return;
        const QSqlRecord& o = rows.first();
        // An open order is left alone without any message, and the result is 0.
        if (o.value(QStringLiteral("status")).toInt() == code(OrderStatus::Open)) return;
        // Any order whose refundorderid points at this one means it was already refunded; its
        // order number goes into the message.
        const QVariant refundedBy = db.scalar(kRefundOf, key);
        if (!refundedBy.isNull()) {
            refusal = Translate(41003, QStringLiteral("This order has already been refunded by order %1."))
                          .arg(refundedBy.toInt());
            return;
        }
        const QList<QSqlRecord> lines = db.rows(kRefundedLines, key);
        // A gift card sold with the order is taken back whole, or the sale is not refunded.
        QList<int> cards;
        for (const QSqlRecord& line : lines) {
            for (const QSqlRecord& c :
                 db.rows(kSoldGiftCard, {{QStringLiteral("soitemid"), line.value(0)}})) {
                // A card counts as spent when its rounded balance minus amount is below zero:
                // amount 50 and balance 20 give -30, and the refund is refused. All the checks
                // finish before any row is inserted.
                if (RoundMoney(c.value(3).toDouble() - c.value(2).toDouble()) < 0) {
                    refusal =
                        Translate(41004, QStringLiteral("The gift card %1 sold with this order has been "
                                                        "used. The order cannot be refunded."))
                            .arg(c.value(1).toString().trimmed());
                    return;
                }
                cards << c.value(0).toInt();
            }
        }
        // The refund order is created as order says. Its header is then copied from the refunded
        // order, with the invoice number as refno and a link back to that order.
        refund = InsertNewOrder(db, order);
        Params h{{QStringLiteral("orderid"), refund},
                 {QStringLiteral("refno"), o.value(QStringLiteral("invno"))},
                 {QStringLiteral("refundorderid"), orderid}};
        for (const char* c :
             {"tableid", "persons", "partscount", "istaxfree", "chit", "orderdiscid", "disctypeid",
              "disc_perc", "ordertypeid", "clienttypeid", "clienttypeno", "clientid"})
            h.insert(QString::fromUtf8(c), o.value(QString::fromUtf8(c)));
        // A discount in money is taken off the refund as it was taken off the sale; a percent
        // discount follows the negated prices by itself.
        h.insert(QStringLiteral("discount"), negated(o.value(QStringLiteral("discount"))));
        db.exec(kCopyHeader, h);
        for (const QSqlRecord& line : lines) {
            // Each line is copied with the same item, quantity, cost, serial and expiry date, at
            // the negated price, with refund status and links to the original order and line;
            // addtime is the refund order's start date.
            const int newLine =
                db.insertReturning(kInsertRefundLine, {{QStringLiteral("orderid"), refund},
                                                       {QStringLiteral("itemid"), line.value(1)},
                                                       {QStringLiteral("price"), negated(line.value(2))},
                                                       {QStringLiteral("qty"), line.value(3)},
                                                       {QStringLiteral("cost"), line.value(4)},
                                                       {QStringLiteral("refundorderid"), orderid},
                                                       {QStringLiteral("refundmenuitemid"), line.value(0)},
                                                       {QStringLiteral("status"), code(LineStatus::Refund)},
                                                       {QStringLiteral("serialn"), line.value(5)},
                                                       {QStringLiteral("expdate"), line.value(6)},
                                                       {QStringLiteral("addtime"), order.sdate}});
            // The line's modifiers are copied under the new line's key, with negated prices.
            for (const QSqlRecord& m :
                 db.rows(kRefundedModifiers, {{QStringLiteral("menuitemid"), line.value(0)}}))
                db.exec(kInsertRefundModifier, {{QStringLiteral("menuitemid"), newLine},
                                                {QStringLiteral("modifierid"), m.value(0)},
                                                {QStringLiteral("price"), negated(m.value(1))},
                                                {QStringLiteral("qty"), m.value(2)},
                                                {QStringLiteral("cost"), m.value(3)}});
        }
        // The cards are used up only after all lines are written, and they are dated with the
        // refund order's start date.
        for (const int card : cards)
            db.exec(kEndGiftCard,
                    {{QStringLiteral("edate"), order.sdate}, {QStringLiteral("giftcardid"), card}});
    });
    // The reason is shown once, after the transaction has finished.
    if (!refusal.isEmpty()) prompter.error(refusal);
    // The result is 0 when the order was open, gone or refused.
    return refund;
}

} // namespace velmora
