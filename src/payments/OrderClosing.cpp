#include "payments/OrderClosing.h"

#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "inventory/StockMoves.h"
#include "orders/OrderCodes.h"
#include "payments/ClientLedger.h"
#include "settings/Prefs.h"

#include <QSqlQuery>

namespace velmora {

namespace {

QString S(const char* s)
{
    return QString::fromLatin1(s);
}

// The order row changes only from the state expected: the row count says whether this call
// made the change.
const QString kCloseOrder = S("UPDATE SOrder SET  status = :status, edate = :edate, workstationid "
                              "=:workstationid  WHERE orderid = :orderid and status = 0");
const QString kReopenOrder = S("UPDATE SOrder SET  status = :status, edate = :edate, workstationid "
                               "=:workstationid  WHERE orderid = :orderid and status <> 0");
const QString kLineStatus = S("UPDATE MenuItem SET status=:status WHERE orderid =:orderid");
const QString kPaymentStatus = S("UPDATE OrderPmnt SET status=:status WHERE orderid =:orderid and "
                                 "(paidforid=%1 or paidforid=%2)");
const QString kOrderPoints = S("select clientid, points from SOrder where orderid=:orderid");

void setStatuses(Db& db, int orderId, int workstationid, OrderStatus order, LineStatus lines,
                 const QVariant& edate, const QString& orderSql, bool& changed)
{
    changed = db.exec(orderSql, {{S("status"), code(order)},
                                 {S("edate"), edate},
                                 {S("workstationid"), workstationid},
                                 {S("orderid"), orderId}})
                  .numRowsAffected() == 1;
    if (!changed) return;
    db.exec(kLineStatus, {{S("status"), code(lines)}, {S("orderid"), orderId}});
    db.exec(kPaymentStatus.arg(code(PaidFor::Order)).arg(code(PaidFor::Tips)),
            {{S("status"), code(order)}, {S("orderid"), orderId}});
}

} // namespace

OrderClosingSettings LoadOrderClosingSettings(const TPrefs& prefs, const CurrentIds& current)
{
    OrderClosingSettings s;
    s.useLoyaltyPointsProgram = prefs.UseLoyaltyPointsProgram;
    s.workstationid = current.workstationId;
    return s;
}

bool CloseOrderOnce(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s)
{
    TraceMark(S("inside CloseOrder PaymentId"));
    bool closed = false;
    RunInTransaction(db, [&] {
        setStatuses(db, orderId, s.workstationid, OrderStatus::Closed, LineStatus::Closed, AppClock().now(),
                    kCloseOrder, closed);
        if (!closed) return;
        const auto order = db.rows(kOrderPoints, {{S("orderid"), orderId}});
        const int clientId = order.isEmpty() ? 0 : order.first().value(0).toInt();
        if (s.useLoyaltyPointsProgram && clientId > 0)
            AddPoints(db, clientId, orderId, order.first().value(1).toInt());
        // The stock leaves with the closing or not at all: a stock error undoes the whole close.
        StockOutForOrder(inv, orderId);
    });
    TraceMark(S("after CloseOrder PaymentId"));
    return closed;
}

bool ReopenOrder(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s)
{
    TraceMark(S("inside CloseOrder PaymentId"));
    bool reopened = false;
    RunInTransaction(db, [&] {
        setStatuses(db, orderId, s.workstationid, OrderStatus::Open, LineStatus::Done,
                    QVariant(QMetaType::fromType<QDateTime>()), kReopenOrder, reopened);
        if (!reopened) return;
        // A closed order does not change, so its stored points are those its closing awarded;
        // without this a second closing would award them again.
        const auto order = db.rows(kOrderPoints, {{S("orderid"), orderId}});
        const int clientId = order.isEmpty() ? 0 : order.first().value(0).toInt();
        if (clientId > 0) RemovePointsRow(db, orderId, order.first().value(1).toInt());
        ReturnStockOfOrder(inv, orderId);
    });
    TraceMark(S("after CloseOrder PaymentId"));
    return reopened;
}

} // namespace velmora
