#include "payments/OrderClosing.h"

#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/Trace.h"
#include "inventory/StockMoves.h"
#include "orders/OrderCodes.h"
#include "payments/ClientLedger.h"
#include "payments/PaymentRows.h"
#include "settings/Prefs.h"

#include <QSqlQuery>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// The order row changes only from the state expected; it gives back the order's client and
// points, its key NULL when this call changed nothing. Only a closed order reopens: a reconciled
// or z-closed one has been counted by a till or a day.
const QString kCloseOrder =
    QStringLiteral("UPDATE SOrder SET  status = :status, edate = :edate, workstationid "
                   "=:workstationid  WHERE orderid = :orderid and status = 0 returning orderid, "
                   "clientid, points");
const QString kReopenOrder =
    QStringLiteral("UPDATE SOrder SET  status = :status, edate = :edate, workstationid "
                   "=:workstationid  WHERE orderid = :orderid and status = 1 returning orderid, "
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

void applyTurnover(Db& db, int clientId, const OrderClosingSettings& s)
{
    if (s.setClientDiscountOnTurnover && clientId > 0) UpdateTurnoverDiscount(db, clientId, s.turnover);
}

} // namespace

OrderClosingSettings LoadOrderClosingSettings(const TPrefs& prefs, const TGlobals& globals,
                                              const CurrentIds& current)
{
    OrderClosingSettings s;
    s.useLoyaltyPointsProgram = prefs.UseLoyaltyPointsProgram;
    s.workstationid = current.workstationId;
    s.paidInFull = globals.Takepayment;
    s.setClientDiscountOnTurnover = prefs.SetClientDiscountOnTurnover;
    s.turnover = TTurnoverDiscount(prefs.TurnoverDiscount);
    return s;
}

CloseResult CloseOrderOnce(Db& db, TInvChange& inv, int orderId, const OrderClosingSettings& s)
{
    TraceMark(QStringLiteral("inside CloseOrder PaymentId"));
    CloseResult result = CloseResult::NotOpen;
    RunInTransaction(db, [&] {
        result = CloseResult::NotOpen;
        if (s.paidInFull) {
            // Under the order's lock no till adds a line or a payment until this one commits.
            const std::optional<OrderDue> due = LockOpenOrderDue(db, orderId);
            if (!due) return;
            if (!SameMoney(due->total, due->paid)) {
                result = CloseResult::NotPaid;
                return;
            }
        }
        const auto order = setStatuses(db, orderId, s.workstationid, OrderStatus::Closed, LineStatus::Closed,
                                       AppClock().now(), kCloseOrder);
        if (!order) return;
        result = CloseResult::Closed;
        if (s.useLoyaltyPointsProgram && order->first > 0)
            AddPoints(db, order->first, orderId, order->second);
        applyTurnover(db, order->first, s);
        // The stock leaves with the closing or not at all: a stock error undoes the whole close.
        StockOutForOrder(inv, orderId);
    });
    TraceMark(QStringLiteral("after CloseOrder PaymentId"));
    return result;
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
        applyTurnover(db, order->first, s);
        ReturnStockOfOrder(inv, orderId);
    });
    TraceMark(QStringLiteral("after CloseOrder PaymentId"));
    return reopened;
}

} // namespace velmora
