/*
 * Runs the end of day. RunEndOfDay first refuses while any payment is still open or closed. It
 * then asks about open orders that have no payment, lets the chooser hook pick the steps, and only
 * then calls CloseSite. CloseSite writes the new ZSite row in one transaction and stamps its key
 * on drawers, on counts tied to a drawer, and on reconciled payments and orders, which become
 * z-closed. The report, backup and upload hooks run only after that commit, so a failing step
 * leaves the close in place and is just named in the closing message.
 */
#include "cash/EndOfDay.h"

#include "cash/TillCounts.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"

namespace velmora {

namespace {

// Yields one row per payment row with an open or closed status, so an order with two such payments
// is listed twice.
const QString kSelectBlocking = QStringLiteral(
    "select SOrder.orderno from OrderPmnt inner join SOrder on OrderPmnt.orderid+0=SOrder.orderid where "
    "OrderPmnt.status=:openstatus or OrderPmnt.status=:closedstatus order by SOrder.orderno");
// An open order without any payment row: nothing of it reaches the day's close.
const QString kSelectUnpaidOpen = QStringLiteral(
    "select SOrder.orderno, RTable.code, SOrder.total from SOrder left join RTable on "
    "SOrder.tableid=RTable.tableid where SOrder.status=:openstatus and not exists (select 1 from "
    "OrderPmnt where OrderPmnt.orderid=SOrder.orderid) order by SOrder.orderno");
// returning hands the new key back through insertReturning, and CloseSite then binds it as
// :zsiteid in every stamp below.
const QString kInsertSite =
    QStringLiteral("INSERT INTO ZSite (workerid,sdate) VALUES  (:workerid,:sdate) returning zsiteid");
const QString kHoldLastSite =
    QStringLiteral("update ZSite set zsiteid=zsiteid where zsiteid=(select max(zsiteid) from ZSite)");
// Takes every drawer record not yet tied to a close, from any workstation.
const QString kStampDrawers = QStringLiteral("UPDATE ZDrawer SET zsiteid=:zsiteid WHERE zsiteid is null");
// A count without a drawer belongs to a till that has not been reconciled yet (its begin cash,
// or a reconciliation that was cancelled): it waits for that till's reconciliation.
const QString kStampCounts =
    QStringLiteral("UPDATE ZMediaCount SET zsiteid=:zsiteid WHERE zsiteid is null and zdrawerid is not null");
// Payments and orders use the same status pair, so only reconciled rows move to z-closed. In
// RunEndOfDay, open or closed payments were already ruled out by OrdersBlockingEndOfDay.
const QString kStampPayments =
    QStringLiteral("UPDATE OrderPmnt SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus");
const QString kStampOrders =
    QStringLiteral("UPDATE SOrder SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus");

// At most this many order numbers or unpaid orders are spelled out in a message; any further ones
// are summarised or left out.
constexpr int kListedOrders = 10;

} // namespace

QList<int> OrdersBlockingEndOfDay(const Db& db)
{
    QList<int> numbers;
    db.forEach(kSelectBlocking,
               {{QStringLiteral("openstatus"), int(PaymentStatus::Open)},
                {QStringLiteral("closedstatus"), int(PaymentStatus::Closed)}},
               [&](const QSqlRecord& r) { numbers << r.value(0).toInt(); });
    return numbers;
}

QList<UnpaidOpenOrder> UnpaidOpenOrders(const Db& db)
{
    QList<UnpaidOpenOrder> orders;
    // The table code is trimmed. A padded code, or the null that the left join gives an order
    // without a table, ends up empty, which the prompt shows as none.
    db.forEach(kSelectUnpaidOpen, {{QStringLiteral("openstatus"), 0}}, [&](const QSqlRecord& r) {
        orders << UnpaidOpenOrder{r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toDouble()};
    });
    return orders;
}

namespace {

// Asks whether to close the day while orders are still open and unpaid; true when there are none.
bool CloseAroundUnpaidOrders(const Db& db, Prompter& prompter)
{
    const QList<UnpaidOpenOrder> orders = UnpaidOpenOrders(db);
    if (orders.isEmpty()) return true;
    QStringList lines;
    // Example: with 13 unpaid orders, lines holds orders 0 to 9 and then "and 3 more".
    for (int i = 0; i < orders.size() && i < kListedOrders; ++i) {
        const UnpaidOpenOrder& o = orders.at(i);
        lines << Translate(18584, QStringLiteral("Order %1, table %2, total %3"))
                     .arg(QString::number(o.orderNo),
                          o.table.isEmpty() ? Translate(18585, QStringLiteral("none")) : o.table,
                          FormatMoney(o.total));
    }
    if (orders.size() > kListedOrders)
        lines << Translate(18586, QStringLiteral("and %1 more")).arg(orders.size() - kListedOrders);
    const QString text =
        Translate(18587, QStringLiteral("These orders are still open and unpaid:")) + QLatin1Char('\n') +
        lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
        Translate(18588,
                  QStringLiteral("Their sales will not be in this day's close. Close the day anyway?"));
    // A no answer returns false, which RunEndOfDay reports as a refusal, leaving the day open.
    return prompter.yesNo(Translate(18580, QStringLiteral("End of Day Process")), text);
}

} // namespace

int CloseSite(Db& db, int workerId, const Clock& clock)
{
    // Stays 0 on the conflict path; after a commit it holds the key returned by the insert.
    int site = 0;
    try {
        Transaction tx(db);
        const QDateTime now = clock.now();
        // The latest close is taken first: two workstations closing the day wait for each other,
        // and the later one meets the earlier one's update instead of closing an empty day.
        db.exec(kHoldLastSite);
        site = db.insertReturning(kInsertSite,
                                  {{QStringLiteral("workerid"), workerId}, {QStringLiteral("sdate"), now}});
        const Params p{{QStringLiteral("zsiteid"), site}};
        db.exec(kStampDrawers, p);
        db.exec(kStampCounts, p);
        const Params states{{QStringLiteral("zsiteid"), site},
                            {QStringLiteral("newstatus"), int(PaymentStatus::ZClosed)},
                            {QStringLiteral("oldstatus"), int(PaymentStatus::Reconciled)}};
        db.exec(kStampPayments, states);
        // Payments are stamped before orders, all inside tx, and the changes become visible only
        // when commit succeeds.
        db.exec(kStampOrders, states);
        tx.commit();
    } catch (const DbError& e) {
        // Only an update conflict that left no transaction open counts as the day having been
        // closed elsewhere. Any other error, or a conflict while a transaction is still open,
        // propagates to the caller.
        if (!e.isUpdateConflict() || db.inTransaction()) throw;
        TraceMark(QStringLiteral("seod-closed-elsewhere"));
        return 0;
    }
    return site;
}

QString DayClosedElsewhereText()
{
    return Translate(18532, QStringLiteral("The day was closed at another workstation meanwhile. Nothing was "
                                           "written here."));
}

bool RunEndOfDay(Db& db, int workerId, const EndOfDaySettings& s, const Clock& clock, Prompter& prompter,
                 const EndOfDayHooks& hooks)
{
    // Each TraceMark label records how far a run got, one per exit and step.
    TraceMark(QStringLiteral("seod-1"));
    const QList<int> blocking = OrdersBlockingEndOfDay(db);
    if (!blocking.isEmpty()) {
        QStringList numbers;
        // Only the first ten entries are shown, and repeats of an order with several payment rows
        // count toward the ten.
        for (int i = 0; i < blocking.size() && i < kListedOrders; ++i)
            numbers << QString::number(blocking.at(i));
        prompter.error(
            Translate(18530,
                      QStringLiteral("There are some open or closed orders.\nPlease close and reconcile "
                                     "orders before End of Day.")) +
            QLatin1Char('\n') + Translate(18531, QStringLiteral("See orders with numbers:")) +
            QLatin1Char(' ') + numbers.join(QStringLiteral(", ")));
        TraceMark(QStringLiteral("seod-2"));
        return false;
    }
    if (!CloseAroundUnpaidOrders(db, prompter)) {
        TraceMark(QStringLiteral("seod-unpaid-open"));
        return false;
    }
    TraceMark(QStringLiteral("seod-3"));
    // A step is offered only when it can run here.
    EndOfDaySettings offered = s;
    offered.showBackupDataOption = s.showBackupDataOption && bool(hooks.backup);
    offered.showUploadSalesDataOption = s.showUploadSalesDataOption && bool(hooks.uploadSales);
    EndOfDayChoices choices;
    // Backup starts ticked only when it is offered; runZOut and upload keep their struct defaults.
    choices.backup = offered.showBackupDataOption;
    if (hooks.choose) {
        const std::optional<EndOfDayChoices> chosen = hooks.choose(offered, choices);
        // Cancelling the dialog returns true with nothing written, the same result as a completed
        // close.
        if (!chosen) {
            TraceMark(QStringLiteral("seod-4"));
            return true;
        }
        choices = *chosen;
    }
    const int site = CloseSite(db, workerId, clock);
    // 0 comes only from the conflict path, so no hook ever runs without a new site key.
    if (site == 0) {
        prompter.error(DayClosedElsewhereText());
        return false;
    }
    TraceMark(QStringLiteral("seod-5"));
    // The report runs only when it is ticked and its hook exists; it gives no result to check.
    if (choices.runZOut && hooks.runZOut) hooks.runZOut(site);
    TraceMark(QStringLiteral("seod-6"));
    QStringList failed;
    // offered is checked again because the chooser may return backup or upload ticked for a step
    // it was not offered. Offered implies the hook is set, so the call never reaches an empty
    // function.
    if (choices.backup && offered.showBackupDataOption && !hooks.backup())
        failed << Translate(18589, QStringLiteral("The backup of the data failed."));
    // The upload also needs a non-blank ftpSite. A blank one skips the upload without counting it
    // as failed.
    if (choices.upload && offered.showUploadSalesDataOption && !s.ftpSite.trimmed().isEmpty() &&
        !hooks.uploadSales(site))
        failed << Translate(18590, QStringLiteral("The upload of the sales data failed."));
    TraceMark(QStringLiteral("seod-7"));
    // Failed steps still return true, because the day's records are already committed.
    if (!failed.isEmpty()) {
        prompter.error(Translate(18591, QStringLiteral("The day was closed, but not every step ran:")) +
                       QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
        return true;
    }
    prompter.information(Translate(472, QStringLiteral("Done!")));
    return true;
}

} // namespace velmora
