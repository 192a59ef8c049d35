#include "payments/OrderClosing.h"

#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "inventory/StockMoves.h"
#include "orders/OrderCodes.h"
#include "payments/ClientLedger.h"
#include "settings/Prefs.h"

#include <QSqlQuery>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// The order row changes only from the state expected: the row count says whether this call
// made the change.
// The order row changes only from the state expected; it gives back the order's client and
// points, its key NULL when this call changed nothing.
const QString kCloseOrder =
    QStringLiteral("UPDATE SOrder SET  status = :status, edate = :edate, workstationid "
                   "=:workstationid  WHERE orderid = :orderid and status = 0 returning orderid, "
                   "clientid, points");
const QString kReopenOrder =
    QStringLiteral("UPDATE SOrder SET  status = :status, edate = :edate, workstationid "
                   "=:workstationid  WHERE orderid = :orderid and status <> 0 returning orderid, "
                   "clientid, points");
const QString kLineStatus = QStringLiteral("UPDATE MenuItem SET status=:status WHERE orderid =:orderid");
const QString kPaymentStatus =
    QStringLiteral("UPDATE OrderPmnt SET status=:status WHERE orderid =:orderid and "
                   "(paidforid=%1 or paidforid=%2)");

// The order's client and points when this call changed its status; none otherwise.
std::optional<std::pair<int, int>> setStatuses(Db& db, int orderId, int workstationid, OrderStatus order,
                                               LineStatus lines, const QVariant& edate,
                                               const QString& orderSql)
{
    QSqlQuery q = db.exec(orderSql, {{QStringLiteral("status"), code(order)},
                                     {QStringLiteral("edate"), edate},
                                     {QStringLiteral("workstationid"), workstationid},
                                     {QStringLiteral("orderid"), orderId}});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    const std::pair<int, int> clientPoints{q.value(1).toInt(), q.value(2).toInt()};
    db.exec(kLineStatus, {{QStringLiteral("status"), code(lines)}, {QStringLiteral("orderid"), orderId}});
    db.exec(kPaymentStatus.arg(code(PaidFor::Order)).arg(code(PaidFor::Tips)),
            {{QStringLiteral("status"), code(order)}, {QStringLiteral("orderid"), orderId}});
    return clientPoints;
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
    TraceMark(QStringLiteral("inside CloseOrder PaymentId"));
    bool closed = false;
    RunInTransaction(db, [&] {
        const auto order = setStatuses(db, orderId, s.workstationid, OrderStatus::Closed, LineStatus::Closed,
                                       AppClock().now(), kCloseOrder);
        closed = order.has_value();
        if (!closed) return;
        if (s.useLoyaltyPointsProgram && order->first > 0)
            AddPoints(db, order->first, orderId, order->second);
        // The stock leaves with the closing or not at all: a stock error undoes the whole close.
        StockOutForOrder(inv, orderId);
    });
    TraceMark(QStringLiteral("after CloseOrder PaymentId"));
    return closed;
}

bool ReopenOrder(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s)
{
    TraceMark(QStringLiteral("inside CloseOrder PaymentId"));
    bool reopened = false;
    RunInTransaction(db, [&] {
        const auto order = setStatuses(db, orderId, s.workstationid, OrderStatus::Open, LineStatus::Done,
                                       QVariant(QMetaType::fromType<QDateTime>()), kReopenOrder);
        reopened = order.has_value();
        if (!reopened) return;
        // A closed order does not change, so its stored points are those its closing awarded;
        // without this a second closing would award them again.
        if (order->first > 0) RemovePointsRow(db, orderId, order->second);
        ReturnStockOfOrder(inv, orderId);
    });
    TraceMark(QStringLiteral("after CloseOrder PaymentId"));
    return reopened;
}

} // namespace velmora
