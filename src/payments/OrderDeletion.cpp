#include "payments/OrderDeletion.h"

#include "inventory/StockMoves.h"
#include "orders/OrderCodes.h"
#include "orders/OrderLock.h"
#include "payments/ClientLedger.h"

namespace velmora {

namespace {
// Makes the order's row this transaction's, whatever its status, so that a workstation
// writing to it waits for the deletion and then finds it gone.
const QString kTakeOrder = QStringLiteral("update SOrder set status = status where orderid = :orderid");
// Line by line: a subquery over the order's lines would make the server read every modifier
// and gift card there is.
const QString kLines =
    QStringLiteral("select menuitemid from MenuItem where orderid=:orderid order by orderid, menuitemid");
const QString kReleaseGiftCard =
    QStringLiteral("update giftcard set sdate=null, soitemid=null where soitemid=:soitemid");
const QString kDeleteMods = QStringLiteral("delete from menumod where menuitemid=:menuitemid");
const QString kDeleteLines = QStringLiteral("delete from menuitem where orderid=:orderid");
const QString kDeleteOrder = QStringLiteral("delete from SOrder where orderid=:orderid");
const QString kDeletePayments =
    QStringLiteral("delete from OrderPmnt where orderid=:orderid and (OrderPmnt.paidforid=%1 "
                   "or OrderPmnt.paidforid=%2)");
const QString kPostings =
    QStringLiteral("select sum(amount) as sum_amount, clientid  from ClientAccount  where "
                   "moveorderid=:moveorderid and movetypeid=:movetypeid group by clientid");
const QString kDeletePostings =
    QStringLiteral("delete from ClientAccount where moveorderid=:moveorderid and movetypeid=:movetypeid");
// The order's points, not those of a deposit with the same number.
const QString kDeletePoints =
    QStringLiteral("delete from loyaltypoint where %1").arg(PointsOwnerCondition(PointsOf::Order));
} // namespace

void DeleteOrder(Db& db, TInvChange& inv, int orderId)
{
    const Params order{{QStringLiteral("orderid"), orderId}};
    const Params postings{{QStringLiteral("moveorderid"), orderId},
                          {QStringLiteral("movetypeid"), code(AccountMove::SalesOrder)}};
    RunInTransaction(
        db,
        [&] {
            if (db.exec(kTakeOrder, order).numRowsAffected() != 1) return; // gone already
            ReturnStockOfOrder(inv, orderId);
            for (const QSqlRecord& line : db.rows(kLines, order)) {
                const QVariant id = line.value(0);
                db.exec(kReleaseGiftCard, {{QStringLiteral("soitemid"), id}});
                db.exec(kDeleteMods, {{QStringLiteral("menuitemid"), id}});
            }
            db.exec(kDeleteLines, order);
            db.exec(kDeleteOrder, order);
            db.exec(kDeletePayments.arg(code(PaidFor::Order)).arg(code(PaidFor::Tips)), order);
            // Every client the order posted to gets its balance back, not only the first.
            for (const QSqlRecord& r : db.rows(kPostings, postings))
                AdjustBalance(db, r.value(1).toInt(), -r.value(0).toDouble());
            db.exec(kDeletePostings, postings);
            db.exec(kDeletePoints, order);
        },
        OrderWriteAttempts);
}

} // namespace velmora
