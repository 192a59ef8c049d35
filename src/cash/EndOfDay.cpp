#include "cash/EndOfDay.h"

#include "cash/TillCounts.h"
#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"

namespace velmora {

namespace {

const QString kSelectBlocking = QStringLiteral(
    "select SOrder.orderno from OrderPmnt inner join SOrder on OrderPmnt.orderid+0=SOrder.orderid where "
    "OrderPmnt.status=:openstatus or OrderPmnt.status=:closedstatus order by SOrder.orderno");
const QString kInsertSite =
    QStringLiteral("INSERT INTO ZSite (workerid,sdate) VALUES  (:workerid,:sdate) returning zsiteid");
const QString kHoldLastSite =
    QStringLiteral("update ZSite set zsiteid=zsiteid where zsiteid=(select max(zsiteid) from ZSite)");
const QString kStampDrawers = QStringLiteral("UPDATE ZDrawer SET zsiteid=:zsiteid WHERE zsiteid is null");
// A count without a drawer belongs to a till that has not been reconciled yet (its begin cash,
// or a reconciliation that was cancelled): it waits for that till's reconciliation.
const QString kStampCounts =
    QStringLiteral("UPDATE ZMediaCount SET zsiteid=:zsiteid WHERE zsiteid is null and zdrawerid is not null");
const QString kStampPayments =
    QStringLiteral("UPDATE OrderPmnt SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus");
const QString kStampOrders =
    QStringLiteral("UPDATE SOrder SET status=:newstatus, zsiteid=:zsiteid WHERE status=:oldstatus");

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

int CloseSite(Db& db, int workerId, const Clock& clock)
{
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
        db.exec(kStampOrders, states);
        tx.commit();
    } catch (const DbError& e) {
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
    TraceMark(QStringLiteral("seod-1"));
    const QList<int> blocking = OrdersBlockingEndOfDay(db);
    if (!blocking.isEmpty()) {
        QStringList numbers;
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
    TraceMark(QStringLiteral("seod-3"));
    EndOfDayChoices choices;
    if (hooks.choose) {
        const std::optional<EndOfDayChoices> chosen = hooks.choose(s, choices);
        if (!chosen) {
            TraceMark(QStringLiteral("seod-4"));
            return true;
        }
        choices = *chosen;
    }
    const int site = CloseSite(db, workerId, clock);
    if (site == 0) {
        prompter.error(DayClosedElsewhereText());
        return false;
    }
    TraceMark(QStringLiteral("seod-5"));
    if (choices.runZOut && hooks.runZOut) hooks.runZOut(site);
    TraceMark(QStringLiteral("seod-6"));
    if (choices.backup && hooks.backup) hooks.backup();
    if (choices.upload && !s.ftpSite.trimmed().isEmpty() && hooks.uploadSales) hooks.uploadSales(site);
    TraceMark(QStringLiteral("seod-7"));
    prompter.information(Translate(472, QStringLiteral("Done!")));
    return true;
}

} // namespace velmora
