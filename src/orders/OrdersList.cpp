/*
 * Builds and runs the query behind the orders list from an OrdersFilter, and names its periods and
 * the filter itself. It also sums today's open and closed totals, hands one worker's open orders
 * to another, and deletes the orders closed in a date range one at a time with progress.
 * PeriodRange turns a period into a pair of midnights, and BuildOrdersQuery uses that pair for its
 * closing-time condition. LoadOrdersList runs BuildOrdersQuery and reads the row back by column
 * position, so kSelect's column order and LoadOrdersList's indexes must change together.
 */
#include "orders/OrdersList.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "orders/ItemLookup.h"
#include "orders/OrderCodes.h"

namespace velmora {

namespace {
// The LEFT JOINs keep orders that have no client, worker, workstation or tag. Waitress and RTable
// are joined only so that the search conditions can name them; none of their columns is selected.
const QString kSelect = QStringLiteral(
    "SELECT SOrder.orderid, SOrder.orderno, SOrder.tableid, SOrder.status, SOrder.total, SOrder.sdate, "
    "coalesce(Client.fname || ' ','') || Client.lname AS ClientFullName, "
    "coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'') AS WorkerFullName, "
    "WorkStation.name, OrderTag.name as TagName "
    "FROM SOrder LEFT JOIN Worker ON SOrder.workerid = Worker.workerid "
    "LEFT JOIN Client ON SOrder.clientid = Client.clientid "
    "LEFT JOIN Worker AS Waitress ON SOrder.waitressid = Waitress.workerid "
    "LEFT JOIN RTable ON SOrder.tableid = RTable.tableid "
    "LEFT JOIN WorkStation ON SOrder.workstationid = WorkStation.workstationid "
    "LEFT JOIN OrderTag ON SOrder.ordertagid = OrderTag.ordertagid");
// The sort expression of each column, in OrdersColumn order.
const char* const kSortExpressions[] = {
    "SOrder.orderno",
    "SOrder.sdate",
    "SOrder.status",
    "SOrder.total",
    "coalesce(Client.fname || ' ','') || Client.lname",
    "coalesce(Worker.fname || ' ','') || coalesce(Worker.lname,'')",
    "WorkStation.name",
    "OrderTag.name",
};
// Names, logins and the tag that the search text may be part of.
const char* const kSearchedColumns[] = {"Client.fname",   "Client.lname",   "Worker.login",
                                        "Worker.fname",   "Worker.lname",   "Waitress.login",
                                        "Waitress.fname", "Waitress.lname", "OrderTag.name"};

// Today's open orders are few and found by their status; today's closed ones by closing time.
const QString kDailyOpen =
    QStringLiteral("select sum(total) from sorder where sdate >= :from and sdate < :to and status=:status");
// As with kDailyOpen, the range runs from one midnight up to but not including the next.
const QString kDailyClosed =
    QStringLiteral("select sum(total) from sorder where edate >= :from and edate < :to and status+0=:status");
// Only rows that match all three of status, worker and order type are moved.
const QString kTransfer = QStringLiteral("update sorder set workerid=:newworkerid  where status=:status and "
                                         "workerid=:workerid and ordertype=:ordertype");
// Between includes both ends, so the caller passes the last millisecond of the end day. An order
// with a null edate is never picked, and rows come oldest closing first.
const QString kPeriodOrders = QStringLiteral(
    "select orderid from SOrder where edate Between :sdate and :edate order by edate, orderid");

// Used as the inclusive start and the exclusive end of each day range.
QDateTime midnight(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}
} // namespace

// The final return is reached only for a value outside the enum, and gives an empty name.
QString PeriodName(OrdersPeriod period)
{
    switch (period) {
    case OrdersPeriod::AllDates:
        return Translate(14080, QStringLiteral("All Dates"));
    case OrdersPeriod::Today:
        return Translate(14081, QStringLiteral("Today"));
    case OrdersPeriod::LastTwoDays:
        return Translate(14082, QStringLiteral("Last 2 Days"));
    case OrdersPeriod::CurrentWeek:
        return Translate(14083, QStringLiteral("Current Week"));
    case OrdersPeriod::CurrentMonth:
        return Translate(14084, QStringLiteral("Current Month"));
    case OrdersPeriod::CurrentQuarter:
        return Translate(14085, QStringLiteral("Current Quarter"));
    case OrdersPeriod::CurrentYear:
        return Translate(14086, QStringLiteral("Current Year"));
    }
    return {};
}

// Gives a half-open range of midnights [start, end). AllDates gives none, so the caller adds no
// date condition at all.
std::optional<std::pair<QDateTime, QDateTime>> PeriodRange(OrdersPeriod period, const QDate& today)
{
    const auto range = [](const QDate& from, const QDate& to) {
        return std::optional<std::pair<QDateTime, QDateTime>>({midnight(from), midnight(to)});
    };
    switch (period) {
    case OrdersPeriod::AllDates:
        return std::nullopt;
    case OrdersPeriod::Today:
        return range(today, today.addDays(1));
    case OrdersPeriod::LastTwoDays:
        // From two days back up to tomorrow's midnight, which is three calendar days including
        // today.
        return range(today.addDays(-2), today.addDays(1));
    case OrdersPeriod::CurrentWeek: {
        // Monday to Monday, whichever years the days belong to.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday steps back 6 days to its
        // Monday.
        return range(monday, monday.addDays(7));
    }
    case OrdersPeriod::CurrentMonth: {
        const QDate first(today.year(), today.month(), 1);
        // addMonths moves the first of December to the first of January of the next year.
        return range(first, first.addMonths(1));
    }
    case OrdersPeriod::CurrentQuarter: {
        // Month 8 gives (8-1)/3*3+1 = 7, so that quarter starts on the first of July.
        const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return range(first, first.addMonths(3));
    }
    case OrdersPeriod::CurrentYear:
        return range(QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1));
    }
    return std::nullopt;
}

// Every condition is joined with "and". The kind is always filtered, and the other conditions are
// added only when their part of the filter is set.
OrdersQuery BuildOrdersQuery(const OrdersFilter& f, const QDate& today)
{
    OrdersQuery q;
    QStringList where;
    // "+0": the list starts from the closing times of its period, not from the many orders that
    // share a status, a kind or a worker.
    QStringList statuses;
    for (int s = 0; s < 4; ++s)
        if (f.statuses[size_t(s)]) statuses << QStringLiteral("SOrder.status+0=%1").arg(s);
    // When all four statuses or none are chosen, no status condition is added, so every status
    // shows; the label calls this "all".
    if (!statuses.isEmpty() && statuses.size() < 4)
        where << QStringLiteral("(") + statuses.join(QStringLiteral(" or ")) + QStringLiteral(")");
    where << QStringLiteral("SOrder.ordertype+0=:ordertype");
    q.params.insert(QStringLiteral("ordertype"), f.kind);
    // The worker key is bound only when this condition is added.
    if (f.ownOrdersOnly) {
        where << QStringLiteral("SOrder.workerid+0=:workerid");
        q.params.insert(QStringLiteral("workerid"), f.workerId);
    }
    // The closing-time window applies only to periods that have a range.
    if (const auto r = PeriodRange(f.period, today)) {
        // An order not closed yet always belongs to the period.
        where << QStringLiteral(
            "((SOrder.edate >= :fromdate and SOrder.edate < :todate) or SOrder.edate is null)");
        q.params.insert(QStringLiteral("fromdate"), r->first);
        q.params.insert(QStringLiteral("todate"), r->second);
    }
    // Trimmed and lowercased so that it compares against lower() of each column; a blank search
    // adds nothing.
    const QString t = f.search.trimmed().toLower();
    if (!t.isEmpty()) {
        QStringList any;
        // Each column is matched against the pattern from ContainsPattern, cast to
        // ContainsPatternWidth, with backslash as the LIKE escape character.
        for (const char* column : kSearchedColumns)
            any << QStringLiteral("lower(%1) like cast(:pattern as varchar(%2)) escape '\\'")
                       .arg(QString::fromUtf8(column))
                       .arg(ContainsPatternWidth);
        // The table code must equal the whole search text; it is not a pattern.
        any << QStringLiteral("lower(RTable.code) = cast(:exact as varchar(%1))").arg(ContainsPatternWidth);
        q.params.insert(QStringLiteral("pattern"), ContainsPattern(t));
        q.params.insert(QStringLiteral("exact"), t);
        // A search that parses as a number also matches that order number, so "12" also finds
        // order number 12.
        bool isNumber = false;
        const int number = t.toInt(&isNumber);
        if (isNumber) {
            any << QStringLiteral("SOrder.orderno = :orderno");
            q.params.insert(QStringLiteral("orderno"), number);
        }
        where << QStringLiteral("(") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
    }
    QString order = QStringLiteral("SOrder.orderid");
    // A missing or out-of-range column falls back to sorting by orderid, which keeps
    // kSortExpressions from being indexed past its end.
    if (f.sortColumn && int(*f.sortColumn) >= 0 && int(*f.sortColumn) < int(OrdersColumn::Count))
        order = QString::fromUtf8(kSortExpressions[int(*f.sortColumn)]);
    // The direction applies only to the one sort expression.
    q.sql = kSelect + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" and ")) +
            QStringLiteral(" ORDER BY ") + order +
            (f.descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    return q;
}

// Three chosen statuses read as "A, B and C", two as "A and B", and one as its own name.
QString OrdersFilterLabel(const OrdersFilter& f)
{
    QStringList names;
    for (int s = 0; s < 4; ++s)
        if (f.statuses[size_t(s)]) names << StatusName(s);
    QString statuses;
    if (names.size() == 4 || names.isEmpty()) {
        statuses = Translate(14087, QStringLiteral("all"));
    } else if (names.size() == 1) {
        statuses = names.first();
    } else {
        const QString last = names.takeLast();
        statuses =
            names.join(QStringLiteral(", ")) + u' ' + Translate(14088, QStringLiteral("and")) + u' ' + last;
    }
    // Kind 0 reads as quotes, and any other kind as orders.
    QString label = statuses + u' ' +
                    (f.kind == 0 ? Translate(14089, QStringLiteral("quotes"))
                                 : Translate(14090, QStringLiteral("orders")));
    QString phrase;
    switch (f.period) {
    case OrdersPeriod::AllDates:
        phrase = Translate(14091, QStringLiteral("covering all dates"));
        break;
    case OrdersPeriod::Today:
        phrase = Translate(14092, QStringLiteral("from today"));
        break;
    case OrdersPeriod::LastTwoDays:
        phrase = Translate(14093, QStringLiteral("from the last 2 days"));
        break;
    case OrdersPeriod::CurrentWeek:
        phrase = Translate(14094, QStringLiteral("from the current week"));
        break;
    case OrdersPeriod::CurrentMonth:
        phrase = Translate(14095, QStringLiteral("from the current month"));
        break;
    case OrdersPeriod::CurrentQuarter:
        phrase = Translate(14096, QStringLiteral("from the current quarter"));
        break;
    case OrdersPeriod::CurrentYear:
        phrase = Translate(14097, QStringLiteral("from the current year"));
        break;
    }
    return label + u' ' + phrase;
}

// The client and worker names are trimmed because the coalesce expressions leave a space when the
// last name or first name is missing.
QList<OrdersListRow> LoadOrdersList(const Db& db, const OrdersFilter& filter, const QDate& today)
{
    const OrdersQuery q = BuildOrdersQuery(filter, today);
    QList<OrdersListRow> out;
    db.forEach(q.sql, q.params, [&](const QSqlRecord& r) {
        OrdersListRow row;
        row.orderid = r.value(0).toInt();
        row.orderno = r.value(1).toInt();
        row.tableid = r.value(2).toInt();
        row.status = r.value(3).toInt();
        row.total = r.value(4).toDouble();
        row.sdate = r.value(5).toDateTime();
        row.client = r.value(6).toString().trimmed();
        row.cashier = r.value(7).toString().trimmed();
        row.workstation = r.value(8).toString();
        row.tag = r.value(9).toString();
        out << row;
    });
    return out;
}

// Returns the open sum first, taken by start date, and the closed sum second, taken by closing
// date, both over today's midnights.
DailyTotals LoadDailyTotals(const Db& db, const QDate& today)
{
    const Params range{{QStringLiteral("from"), midnight(today)},
                       {QStringLiteral("to"), midnight(today.addDays(1))}};
    Params open = range, closed = range;
    open.insert(QStringLiteral("status"), code(OrderStatus::Open));
    closed.insert(QStringLiteral("status"), code(OrderStatus::Closed));
    return {db.scalar(kDailyOpen, open).toDouble(), db.scalar(kDailyClosed, closed).toDouble()};
}

int TransferOpenOrders(Db& db, int fromWorkerId, int toWorkerId)
{
    // Moving orders to the same worker touches nothing and reports 0 rows.
    if (fromWorkerId == toWorkerId) return 0;
    // Moves only open orders of the Order kind, and returns the number of rows changed.
    return db
        .exec(kTransfer, {{QStringLiteral("newworkerid"), toWorkerId},
                          {QStringLiteral("status"), code(OrderStatus::Open)},
                          {QStringLiteral("workerid"), fromWorkerId},
                          {QStringLiteral("ordertype"), code(OrderKind::Order)}})
        .numRowsAffected();
}

// Returns false only for a reversed range or a No answer. It returns true even when the user stops
// midway, and *deleted then tells how many orders went.
bool DeleteOrdersForPeriod(Db& db, Prompter& prompter, const QDate& from, const QDate& to,
                           const std::function<void(int orderId)>& deleteOrder, int* deleted)
{
    // Cleared first, so every early return reports no deletions.
    if (deleted) *deleted = 0;
    if (to < from) {
        prompter.error(Translate(14098, QStringLiteral("Specified period in Between condition is invalid")));
        return false;
    }
    if (!prompter.yesNo(
            Translate(14099, QStringLiteral("Delete Orders")),
            Translate(14100,
                      QStringLiteral("Are you sure you want to delete orders for specified period?\nYou "
                                     "cannot recover deleted orders later."))))
        return false;
    QList<int> ids;
    // All keys are collected before the first deletion, so the deletions never run while this
    // query is still reading rows.
    db.forEach(kPeriodOrders,
               {{QStringLiteral("sdate"), midnight(from)},
                {QStringLiteral("edate"), QDateTime(to, QTime(23, 59, 59, 999))}},
               [&](const QSqlRecord& r) { ids << r.value(0).toInt(); });
    // When nothing falls in the range, there is no progress box and the result is still success.
    if (ids.isEmpty()) return true;
    prompter.progressStart(Translate(14101, QStringLiteral("Deleting orders...")), int(ids.size()));
    int done = 0;
    for (int id : ids) {
        // Each order goes whole, with its reversals, in its own transaction: a stop between two
        // orders leaves every order either all there or all gone.
        deleteOrder(id);
        ++done;
        // done already counts the order just deleted, so a stop reports it as deleted.
        if (!prompter.progressStep(done)) break;
    }
    prompter.progressEnd();
    if (deleted) *deleted = done;
    return true;
}

} // namespace velmora
