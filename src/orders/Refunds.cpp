#include "orders/Refunds.h"

#include "core/Money.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"

#include <cmath>

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

const QString kRefundLine =
    S("select MenuItem.*,Item.name, Item.serialized, Item.hasexpdate from MenuItem, Item where "
      "MenuItem.menuitemid=:menuitemid and MenuItem.itemid=Item.itemid");
// "+0": the lines of the one order, not every line ever sold of the item.
const QString kRefundable =
    S("select MenuItem.menuitemid, MenuItem.qty, MenuItem.price, Item.name from MenuItem inner join Item on "
      "Item.itemid=MenuItem.itemid+0 where MenuItem.orderid=:orderid and MenuItem.itemid+0=:itemid and "
      "MenuItem.menuitemid<>:menuitemid order by MenuItem.orderid, MenuItem.menuitemid");
const QString kOrderExists = S("select orderid from SOrder where orderid=:orderid");
const QString kSetRefund = S("update MenuItem set refundorderid=:refundorderid,%1 price=:price, "
                             "refundreason=:refundreason, qty=qty,  status=%2 where menuitemid=:menuitemid");

const QString kRefundedOrder = S("select * from sorder where orderid=:orderid");
const QString kCopyHeader =
    S("update sorder set tableid=:tableid, persons=:persons, partscount=:partscount, istaxfree=:istaxfree, "
      "chit=:chit, orderdiscid=:orderdiscid, disctypeid=:disctypeid, discount=:discount, "
      "disc_perc=:disc_perc, ordertypeid=:ordertypeid, clienttypeid=:clienttypeid, "
      "clienttypeno=:clienttypeno, clientid=:clientid, refno=:refno where orderid=:orderid");
const QString kRefundedLines =
    S("select menuitemid, itemid, price, qty, cost, serialn, expdate from menuitem "
      "where orderid=:orderid order by orderid, menuitemid");
const QString kInsertRefundLine =
    S("insert into menuitem (orderid, itemid, price, qty, cost, refundorderid, refundmenuitemid, status, "
      "serialn, expdate, addtime) values (:orderid, :itemid, :price, :qty, :cost, :refundorderid, "
      ":refundmenuitemid, :status, :serialn, :expdate, :addtime) returning menuitemid");
const QString kRefundedModifiers = S("select modifierid, price, qty, cost from menumod where "
                                     "menuitemid=:menuitemid order by menuitemid, menumodid");
const QString kInsertRefundModifier =
    S("insert into menumod (menuitemid, modifierid, price, qty, cost) values "
      "(:menuitemid, :modifierid, :price, :qty, :cost)");

QVariant negated(const QVariant& v)
{
    return v.isNull() ? v : QVariant(-v.toDouble());
}
} // namespace

std::optional<RefundLineForm> LoadRefundLine(Db& db, int menuitemid)
{
    const QList<QSqlRecord> rows = db.rows(kRefundLine, {{S("menuitemid"), menuitemid}});
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    RefundLineForm f;
    f.menuitemid = menuitemid;
    f.orderid = r.value(S("orderid")).toInt();
    f.itemid = r.value(S("itemid")).toInt();
    f.itemName = r.value(S("name")).toString().trimmed();
    f.refundorderid = r.value(S("refundorderid")).isNull() ? f.orderid : r.value(S("refundorderid")).toInt();
    if (!r.value(S("refundmenuitemid")).isNull()) f.refundmenuitemid = r.value(S("refundmenuitemid")).toInt();
    f.refundreason = r.value(S("refundreason")).toString();
    f.price = std::fabs(r.value(S("price")).toDouble());
    return f;
}

QList<RefundableLine> RefundableLines(Db& db, int orderid, int itemid, int menuitemid)
{
    QList<RefundableLine> out;
    db.forEach(kRefundable, {{S("orderid"), orderid}, {S("itemid"), itemid}, {S("menuitemid"), menuitemid}},
               [&](const QSqlRecord& r) {
                   out << RefundableLine{r.value(0).toInt(), r.value(1).toDouble(), r.value(2).toDouble(),
                                         r.value(3).toString().trimmed()};
               });
    return out;
}

bool OrderExists(Db& db, int orderid)
{
    return !db.scalar(kOrderExists, {{S("orderid"), orderid}}).isNull();
}

bool RefundLine(Db& db, int menuitemid, int refundorderid, std::optional<int> refundmenuitemid, double price,
                const QString& reason)
{
    Params p{{S("refundorderid"), refundorderid},
             {S("price"), -RoundMoney(std::fabs(price))},
             {S("refundreason"), reason},
             {S("menuitemid"), menuitemid}};
    QString itemColumn;
    if (refundmenuitemid) {
        itemColumn = S(" refundmenuitemid=:refundmenuitemid,");
        p.insert(S("refundmenuitemid"), *refundmenuitemid);
    }
    const QString sql = kSetRefund.arg(itemColumn).arg(code(LineStatus::Refund));
    bool found = false;
    const bool open =
        WriteOpenOrderOfLine(db, menuitemid, [&] { found = db.exec(sql, p).numRowsAffected() == 1; });
    return open && found;
}

int RefundOrder(Db& db, int orderid, const NewOrderFields& order)
{
    int refund = 0;
    RunInTransaction(db, [&] {
        refund = 0;
        const QList<QSqlRecord> rows = db.rows(kRefundedOrder, {{S("orderid"), orderid}});
        if (rows.isEmpty()) return;
        const QSqlRecord& o = rows.first();
        if (o.value(S("status")).toInt() == code(OrderStatus::Open)) return;
        refund = InsertNewOrder(db, order);
        Params h{{S("orderid"), refund}, {S("refno"), o.value(S("invno"))}};
        for (const char* c :
             {"tableid", "persons", "partscount", "istaxfree", "chit", "orderdiscid", "disctypeid",
              "disc_perc", "ordertypeid", "clienttypeid", "clienttypeno", "clientid"})
            h.insert(S(c), o.value(S(c)));
        // A discount in money is taken off the refund as it was taken off the sale; a percent
        // discount follows the negated prices by itself.
        h.insert(S("discount"), negated(o.value(S("discount"))));
        db.exec(kCopyHeader, h);
        for (const QSqlRecord& line : db.rows(kRefundedLines, {{S("orderid"), orderid}})) {
            const int newLine =
                db.insertReturning(kInsertRefundLine, {{S("orderid"), refund},
                                                       {S("itemid"), line.value(1)},
                                                       {S("price"), negated(line.value(2))},
                                                       {S("qty"), line.value(3)},
                                                       {S("cost"), line.value(4)},
                                                       {S("refundorderid"), orderid},
                                                       {S("refundmenuitemid"), line.value(0)},
                                                       {S("status"), code(LineStatus::Refund)},
                                                       {S("serialn"), line.value(5)},
                                                       {S("expdate"), line.value(6)},
                                                       {S("addtime"), order.sdate}});
            for (const QSqlRecord& m : db.rows(kRefundedModifiers, {{S("menuitemid"), line.value(0)}}))
                db.exec(kInsertRefundModifier, {{S("menuitemid"), newLine},
                                                {S("modifierid"), m.value(0)},
                                                {S("price"), negated(m.value(1))},
                                                {S("qty"), m.value(2)},
                                                {S("cost"), m.value(3)}});
        }
    });
    return refund;
}

} // namespace velmora
