// The orders list: its statement (status, kind, the worker's own orders, period, search and
// sort, every value bound), the label that says what is listed, the day's totals, handing a
// worker's open orders to another worker and deleting the orders of a period.
#pragma once

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace velmora {

class Prompter;

// OrderFilterPeriod
enum class OrdersPeriod {
    AllDates = 0,
    Today = 1,
    LastTwoDays = 2,
    CurrentWeek = 3,
    CurrentMonth = 4,
    CurrentQuarter = 5,
    CurrentYear = 6
};

// The columns the list shows and sorts by, in their order.
enum class OrdersColumn { OrderNo = 0, StartDate, Status, Total, Client, Cashier, Workstation, Tag, Count };

struct OrdersFilter
{
    std::array<bool, 4> statuses{true, true, true, true}; // open, closed, reconciled, z-closed
    int kind = 1;                                         // ordertype: 1 orders, 0 quotes
    OrdersPeriod period = OrdersPeriod::AllDates;
    QString search;
    bool ownOrdersOnly = false; // WorkerCanSeeOwnOrders, unless an administrator sees all
    int workerId = 0;
    // None: newest order first.
    std::optional<OrdersColumn> sortColumn;
    bool descending = true;
};

struct OrdersQuery
{
    QString sql;
    Params params;
};

// The closing-time range of a period, as [from, to); none for all dates.
std::optional<std::pair<QDateTime, QDateTime>> PeriodRange(OrdersPeriod period, const QDate& today);
OrdersQuery BuildOrdersQuery(const OrdersFilter& filter, const QDate& today);
// "open and closed orders from today", "all orders covering all dates".
QString OrdersFilterLabel(const OrdersFilter& filter);
QString PeriodName(OrdersPeriod period);

struct OrdersListRow
{
    int orderid = 0;
    int orderno = 0;
    int tableid = 0;
    int status = 0;
    double total = 0;
    QDateTime sdate;
    QString client;
    QString cashier;
    QString workstation;
    QString tag;
};
QList<OrdersListRow> LoadOrdersList(const Db& db, const OrdersFilter& filter, const QDate& today);

// Today's open orders by start time and today's closed orders by closing time, all kinds.
struct DailyTotals
{
    double open = 0;
    double closed = 0;
};
DailyTotals LoadDailyTotals(const Db& db, const QDate& today);

// Hands the logged-in worker's open orders to another worker; the number moved.
int TransferOpenOrders(Db& db, int fromWorkerId, int toWorkerId);

// The orders closed within the dates (open orders never), each deleted in a transaction of its
// own by deleteOrder, with progress; Cancel stops after the order being deleted. False when the
// period is refused or the user did not confirm. deleted receives the number deleted.
bool DeleteOrdersForPeriod(Db& db, Prompter& prompter, const QDate& from, const QDate& to,
                           const std::function<void(int orderId)>& deleteOrder, int* deleted = nullptr);

} // namespace velmora
