#include "cash/TillCounts.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "payments/MediaType.h"

namespace velmora {

namespace {

// Statements with the till's column put in: only "workerid" or "workstationid" ever is.
QString withTill(const char* sql, const Till& till)
{
    return QString::fromLatin1(sql).replace(QStringLiteral("<till>"), till.column());
}

const QString kSelectPayOptions =
    QStringLiteral("select payoptionid, mediatype from PayOption order by payoptionid");

// A count of the method that no reconciliation has taken yet. Counts of a finished drawer are
// left out, so an uncounted begin row of a reconciled till never blocks the next begin cash.
const char* kSelectOpenCount =
    "select zmediacountid, zbegin, zcount, zleave, notes from ZMediaCount where "
    "<till>=:TillLocFieldId and (payoptionid=:payoptionid) and (zdrawerid is null)";
const QString kSelectLastLeave = QStringLiteral(
    "select zleave from ZMediaCount where workstationid=:workstationid and payoptionid=:payoptionid and not "
    "(zdrawerid is null) order by zmediacountid desc");
const QString kInsertBegin =
    QStringLiteral("insert into ZMediaCount (workstationid,workerid,payoptionid,zbegin) "
                   "values (:workstationid,:workerid,:payoptionid,:zbegin)");
const char* kSelectRealNet =
    "SELECT Sum(OrderPmnt.net) AS RealNet FROM OrderPmnt WHERE (OrderPmnt.status=:status "
    "AND OrderPmnt.<till>=:TillLocFieldId  AND OrderPmnt.payoptionid=:payoptionid)";
// Only a count no reconciliation has taken yet changes: one another workstation's reconciliation
// took meanwhile stays as that drawer counted it.
const QString kUpdateCount =
    QStringLiteral("update ZMediaCount set zbegin=:zbegin, zcount=:zcount,zleave=:zleave,"
                   "notes=:notes where zmediacountid=:zmediacountid and zdrawerid is null");
const QString kInsertCount = QStringLiteral(
    "INSERT INTO ZMediaCount  (workstationid,workerid,payoptionid,zbegin,zcount,zleave,notes) VALUES "
    "(:workstationid,:workerid,:payoptionid,:zbegin,:zcount,:zleave,:notes)");

const char* kSelectPaymentOfStatus = "select first 1 orderpmntid from OrderPmnt where status=:status and "
                                     "<till>=:TillLocFieldId";
const char* kSelectCountedMethods =
    "SELECT PayOption.payoptionid FROM PayOption INNER JOIN OrderPmnt ON PayOption.payoptionid = "
    "OrderPmnt.payoptionid WHERE ((OrderPmnt.status=:status) AND (OrderPmnt.<till>=:TillLocFieldId) AND ( "
    "PayOption.countmedia='1')) GROUP BY PayOption.payoptionid ORDER BY PayOption.payoptionid";
const QString kInsertDrawer = QStringLiteral("INSERT INTO ZDrawer (workstationid,workerid,sdate) VALUES  "
                                             "(:workstationid,:workerid,:sdate) returning zdrawerid");
const char* kStampCounts =
    "UPDATE ZMediaCount SET zdrawerid=:zdrawerid WHERE <till>=:TillLocFieldId and zdrawerid "
    "is null";
const char* kStampPayments = "UPDATE OrderPmnt SET status=:newstatus, zdrawerid=:zdrawerid WHERE "
                             "<till>=:TillLocFieldId and status=:oldstatus";
// Every closed order with a reconciled payment and none open or closed, not limited to this
// till: the closed status is what marks it not yet taken by a drawer.
const QString kStampOrders = QStringLiteral(
    "update SOrder SET status=2, zdrawerid=:zdrawerid where ( select count(OrderPmnt.orderpmntid) from "
    "OrderPmnt where OrderPmnt.status= 2 and OrderPmnt.orderid=SOrder.orderid)>0 and (select count( "
    "OrderPmnt.orderpmntid) from OrderPmnt where (OrderPmnt.status= 0 or OrderPmnt.status=1) and "
    "OrderPmnt.orderid= SOrder.orderid)=0 and status=1");
const QString kDropDoubleCounts = QStringLiteral(
    "delete from ZMediaCount z where z.zdrawerid=:zdrawerid and exists (select 1 from ZMediaCount y "
    "where y.zdrawerid=z.zdrawerid and y.payoptionid=z.payoptionid and y.zmediacountid>z.zmediacountid)");
const char* kDeleteStaleCounts =
    "DELETE FROM ZMediaCount WHERE <till>=:TillLocFieldId and zdrawerid is null and zcount is not null";
const char* kDeleteOpenCounts = "DELETE FROM ZMediaCount WHERE <till>=:TillLocFieldId and zdrawerid is null";

Params tillParams(const Till& till)
{
    return {{QStringLiteral("TillLocFieldId"), till.key}};
}

} // namespace

Till SelectTill(const TillContext& c)
{
    Till t;
    t.byWorker = c.tillLocation == 1;
    t.key = t.byWorker ? c.workerId : c.workstationId;
    return t;
}

std::optional<int> CashPayOption(const Db& db)
{
    std::optional<int> cash;
    db.forEach(kSelectPayOptions, {}, [&](const QSqlRecord& r) {
        if (!cash && r.value(1).toInt() == code(MediaType::Cash)) cash = r.value(0).toInt();
    });
    return cash;
}

std::optional<TillCount> OpenTillCount(const Db& db, const Till& till, int payoptionId)
{
    Params p = tillParams(till);
    p.insert(QStringLiteral("payoptionid"), payoptionId);
    const QList<QSqlRecord> rows = db.rows(withTill(kSelectOpenCount, till), p);
    if (rows.isEmpty()) return std::nullopt;
    const QSqlRecord& r = rows.first();
    TillCount c;
    c.zmediacountid = r.value(0).toInt();
    c.zbegin = r.value(1).toDouble();
    if (!r.value(2).isNull()) c.zcount = r.value(2).toDouble();
    c.zleave = r.value(3).toDouble();
    c.notes = r.value(4).toString();
    return c;
}

std::optional<BeginCashStart> StartBeginCash(const Db& db, const TillContext& c, Prompter& prompter)
{
    const std::optional<int> cash = CashPayOption(db);
    if (!cash) {
        prompter.error(Translate(12200, QStringLiteral("Cash media is not defined as a payment method.")));
        return std::nullopt;
    }
    if (OpenTillCount(db, SelectTill(c), *cash)) {
        prompter.error(Translate(
            12201, QStringLiteral("Cash count was already entered. Try to reconcile cash drawer.")));
        return std::nullopt;
    }
    BeginCashStart s;
    s.payoptionId = *cash;
    if (c.tillLocation == 0) {
        const QVariant leave =
            db.scalar(kSelectLastLeave, {{QStringLiteral("workstationid"), c.workstationId},
                                         {QStringLiteral("payoptionid"), *cash}});
        if (leave.isValid()) s.proposed = leave.toDouble();
    }
    return s;
}

void RecordBeginCash(const Db& db, const TillContext& c, int payoptionId, double amount)
{
    db.exec(kInsertBegin, {{QStringLiteral("workstationid"), c.workstationId},
                           {QStringLiteral("workerid"), c.workerId},
                           {QStringLiteral("payoptionid"), payoptionId},
                           {QStringLiteral("zbegin"), RoundMoney(amount)}});
}

MediaCountStart StartMediaCount(const Db& db, const TillContext& c, int payoptionId)
{
    MediaCountStart s;
    s.payoptionId = payoptionId;
    s.name = db.scalar(QStringLiteral("select name from PayOption where payoptionid=:payoptionid"),
                       {{QStringLiteral("payoptionid"), payoptionId}})
                 .toString();
    s.isCash = CashPayOption(db) == payoptionId;
    // A count this till made of the method and no reconciliation took is taken up again, so
    // a reconciliation cancelled and retried never counts a method twice.
    if (const std::optional<TillCount> open = OpenTillCount(db, SelectTill(c), payoptionId)) {
        s.zmediacountid = open->zmediacountid;
        s.begin = open->zbegin;
        s.beginEditable = false;
        s.count = open->zcount.value_or(0);
        s.notes = open->notes;
    }
    if (!s.isCash) {
        s.begin = 0;
        s.beginEditable = false;
    }
    s.leaveEditable = s.isCash && c.tillLocation != 1;
    s.leave = s.leaveEditable ? s.begin : 0;
    return s;
}

double RealNet(const Db& db, const Till& till, int payoptionId)
{
    Params p = tillParams(till);
    p.insert(QStringLiteral("status"), int(PaymentStatus::Closed));
    p.insert(QStringLiteral("payoptionid"), payoptionId);
    return db.scalar(withTill(kSelectRealNet, till), p).toDouble();
}

bool AcceptMediaCount(Db& db, const TillContext& c, const MediaCountStart& start, double begin, double count,
                      double leave, const QString& notes, Prompter& prompter)
{
    const Till till = SelectTill(c);
    if (!start.isCash) begin = 0;
    if (!start.leaveEditable) leave = 0;
    const double expected = RoundMoney(begin + RealNet(db, till, start.payoptionId));
    // The question names what the till should hold and how far the count is off (negative: short).
    if (expected != RoundMoney(count) &&
        !prompter.yesNo(Translate(12202, QStringLiteral("Media Totals")),
                        Translate(14152, QStringLiteral("Your count does not match to real count.\nExpected: "
                                                        "%1, counted: %2, difference: %3.\nDo you wish to "
                                                        "continue?"))
                            .arg(FormatMoney(expected), FormatMoney(RoundMoney(count)),
                                 FormatMoney(RoundMoney(count - expected)))))
        return false;
    Params p{{QStringLiteral("zbegin"), RoundMoney(begin)},
             {QStringLiteral("zcount"), RoundMoney(count)},
             {QStringLiteral("zleave"), RoundMoney(leave)},
             {QStringLiteral("notes"), notes}};
    // Another workstation reconciling the same till may be taking the count row right now: the
    // write waits for it and starts again. A count it took is not written over: this count
    // becomes a new one, which this till's reconciliation then finds nothing left for.
    RunInTransaction(db, [&] {
        if (start.zmediacountid != 0) {
            Params u = p;
            u.insert(QStringLiteral("zmediacountid"), start.zmediacountid);
            if (db.exec(kUpdateCount, u).numRowsAffected() == 1) return;
        }
        Params i = p;
        i.insert(QStringLiteral("workstationid"), c.workstationId);
        i.insert(QStringLiteral("workerid"), c.workerId);
        i.insert(QStringLiteral("payoptionid"), start.payoptionId);
        db.exec(kInsertCount, i);
    });
    return true;
}

bool TillHasPayment(const Db& db, const Till& till, PaymentStatus status)
{
    Params p = tillParams(till);
    p.insert(QStringLiteral("status"), int(status));
    return !db.rows(withTill(kSelectPaymentOfStatus, till), p).isEmpty();
}

bool ReconcileCashDrawer(Db& db, const TillContext& c, const Clock& clock, Prompter& prompter,
                         const ReconcileHooks& hooks)
{
    TraceMark(QStringLiteral("rcd-1"));
    const Till till = SelectTill(c);
    auto anyPayment = [&](PaymentStatus status) { return TillHasPayment(db, till, status); };
    if (anyPayment(PaymentStatus::Open)) {
        prompter.error(
            Translate(12204, QStringLiteral("There are some open orders.\nPlease close open orders before "
                                            "reconciliation.")));
        return false;
    }
    TraceMark(QStringLiteral("rcd-2"));
    if (!anyPayment(PaymentStatus::Closed)) {
        prompter.error(Translate(12205, QStringLiteral("Nothing to reconcile.")));
        return false;
    }
    TraceMark(QStringLiteral("rcd-3"));
    QList<int> methods;
    Params p = tillParams(till);
    p.insert(QStringLiteral("status"), int(PaymentStatus::Closed));
    db.forEach(withTill(kSelectCountedMethods, till), p,
               [&](const QSqlRecord& r) { methods << r.value(0).toInt(); });
    for (int method : methods) {
        if (!hooks.countMedia || !hooks.countMedia(method)) {
            prompter.error(Translate(12206, QStringLiteral("Reconciliation has been canceled.")));
            return false;
        }
    }
    TraceMark(QStringLiteral("rcd-4"));
    if (!prompter.yesNo(
            Translate(12207, QStringLiteral("Reconcile Cash Drawer")),
            Translate(12208, QStringLiteral("System will now reconcile.\nDo you wish to continue?")))) {
        db.exec(withTill(kDeleteOpenCounts, till), tillParams(till));
        prompter.information(Translate(12209, QStringLiteral("Media counts have been canceled.")));
        TraceMark(QStringLiteral("rcd-5"));
        return true;
    }
    int drawerId = 0;
    // Thrown inside the drawer's transaction when another workstation reconciled the till first.
    struct NothingLeft
    {
    };
    // The drawer, its counts, payments and orders are written together or not at all. The
    // payments are taken first: a second reconciliation of the same till running at the same
    // time waits for them, then finds them gone and writes nothing.
    try {
        RunInTransaction(db, [&] {
            drawerId = db.insertReturning(kInsertDrawer, {{QStringLiteral("workstationid"), c.workstationId},
                                                          {QStringLiteral("workerid"), c.workerId},
                                                          {QStringLiteral("sdate"), clock.now()}});
            Params d = tillParams(till);
            d.insert(QStringLiteral("zdrawerid"), drawerId);
            Params pay = d;
            pay.insert(QStringLiteral("newstatus"), int(PaymentStatus::Reconciled));
            pay.insert(QStringLiteral("oldstatus"), int(PaymentStatus::Closed));
            if (db.exec(withTill(kStampPayments, till), pay).numRowsAffected() <= 0) throw NothingLeft{};
            db.exec(withTill(kStampCounts, till), d);
            // Two cashiers counting the same till at once each wrote a count of a method: the
            // drawer keeps the later one.
            db.exec(kDropDoubleCounts, {{QStringLiteral("zdrawerid"), drawerId}});
            db.exec(kStampOrders, {{QStringLiteral("zdrawerid"), drawerId}});
        });
    } catch (const NothingLeft&) {
        // What this run counted belongs to payments reconciled elsewhere.
        db.exec(withTill(kDeleteStaleCounts, till), tillParams(till));
        prompter.error(Translate(12205, QStringLiteral("Nothing to reconcile.")));
        return false;
    }
    TraceMark(QStringLiteral("rcd-6"));
    if (hooks.printDrawerReport) hooks.printDrawerReport(drawerId);
    prompter.information(Translate(12210, QStringLiteral("Done!")));
    TraceMark(QStringLiteral("rcd-7"));
    return true;
}

} // namespace velmora
