// Begin cash, media counts and the reconciliation of a till.
#include "cash/TillCounts.h"
#include "core/Clock.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Workstation 1 with workers 7 and 8; cash (counted), a cheque method (counted) and a card
// (not counted).
struct TillFixture
{
    // Each fixture owns a fresh database, so tests do not see each other's rows.
    TestDb t;
    // The payment method ids are filled in by the constructor.
    int cash = 0, check = 0, card = 0;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(23, 0))};

    TillFixture()
    {
        Db& db = t.db();
        // Cash is not inserted here. It is the lowest PayOption with mediatype 1 already present
        // in the database TestDb sets up.
        cash =
            db.scalar(QStringLiteral("select min(payoptionid) from PayOption where mediatype = 1")).toInt();
        // countmedia is stored as the text '1', which makes cheques a counted method.
        check = db.insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Check', 2, "
                           "'1') returning payoptionid"));
        // countmedia '0': card payments are never offered for counting during reconciliation.
        card = db.insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Visa', 0, "
                           "'0') returning payoptionid"));
    }
    // An order paid with one payment; returns the order.
    int pay(int method, double net, int status = 1, int workerId = 7, int workstationId = 1)
    {
        // The order and its payment share one status. The default 1 makes both closed and ready to
        // reconcile, and reconciliation moves the order to 2.
        const int order = t.db().insertReturning(
            QStringLiteral(
                "insert into SOrder (orderno, ordertype, status) values (1, 1, :s) returning orderid"),
            {{QStringLiteral("s"), status}});
        test::AddPayment(t.db(), order, method, net, status, workerId, workstationId);
        return order;
    }
    // Same as the count helper in the shifts test, but with bound parameters.
    int count(const QString& sql, const Params& p = {}) { return t.db().scalar(sql, p).toInt(); }
};

// The workstation is always 1. tillLocation 0 selects the workstation's drawer and 1 the worker's
// apron.
TillContext station(int tillLocation = 0, int workerId = 7)
{
    return TillContext{tillLocation, 1, workerId, QStringLiteral("anna")};
}

} // namespace

class TstTillCounts : public QObject
{
    Q_OBJECT
private slots:
    void aDayAtTheTillReconciles_data()
    {
        QTest::addColumn<int>("tillLocation");
        QTest::newRow("workstation's drawer") << 0;
        QTest::newRow("worker's apron") << 1;
    }
    void aDayAtTheTillReconciles()
    {
        QFETCH(int, tillLocation);
        TillFixture till;
        ScriptedPrompter prompter;
        const TillContext c = station(tillLocation);
        // Begin cash is proposed for the cash method found by the fixture.
        const std::optional<BeginCashStart> begin = StartBeginCash(till.t.db(), c, prompter);
        QVERIFY(begin);
        QCOMPARE(begin->payoptionId, till.cash);
        RecordBeginCash(till.t.db(), c, begin->payoptionId, 100);
        QVERIFY(!StartBeginCash(till.t.db(), c, prompter)); // once per till
        // takeLast removes the error, so the later check that errors are empty covers only the
        // reconciliation.
        QCOMPARE(prompter.errors.takeLast(),
                 QString(QStringLiteral("Cash count was already entered. Try to reconcile cash drawer.")));

        const int cashOrder = till.pay(till.cash, 25.5);
        const int cardOrder = till.pay(till.card, 40);
        // Another worker at the same workstation: the same till only when tills are drawers.
        const int otherOrder = till.pay(till.cash, 10, 1, 8);

        // This records every method the reconciliation asks to have counted.
        QList<int> counted;
        ReconcileHooks hooks;
        hooks.countMedia = [&](int method) {
            counted << method;
            const MediaCountStart s = StartMediaCount(till.t.db(), c, method);
            if (!s.isCash) return false;
            // QCOMPARE and QVERIFY return void on failure, which cannot compile inside a hook
            // returning bool, so they run in a void lambda. A failure is still recorded, but only
            // this inner lambda exits.
            [&] {
                QCOMPARE(s.begin, 100.0);
                QVERIFY(!s.beginEditable);
                QCOMPARE(s.leaveEditable, tillLocation == 0);
            }();
            // Begin and the cash taken: accepted without a question.
            const double expected = 100 + 25.5 + (tillLocation == 0 ? 10 : 0);
            // Begin, count, leave 50 and the note "ok" are passed. The leave is kept only when
            // leaveEditable is true, as the zleave check below shows.
            return AcceptMediaCount(till.t.db(), c, s, s.begin, expected, 50, QStringLiteral("ok"), prompter);
        };
        int reported = 0;
        hooks.printDrawerReport = [&](int drawer) { reported = drawer; };
        // This Yes answers the final question. Answering No drops the counts, as a later test
        // shows.
        prompter.answerYesNo(true);
        QVERIFY(ReconcileCashDrawer(till.t.db(), c, till.clock, prompter, hooks));
        QCOMPARE(counted, QList<int>{till.cash}); // the card is not counted
        // The hook receives the id of the drawer just closed, so a positive value means a drawer
        // row was made.
        QVERIFY(reported > 0);
        QCOMPARE(prompter.shown.last(), QString(QStringLiteral("Done!")));
        QVERIFY(prompter.errors.isEmpty());

        auto status = [&](int order) {
            return till.count(QStringLiteral("select status from SOrder where orderid = :o"),
                              {{QStringLiteral("o"), order}});
        };
        // Reconciliation moves closed orders from status 1 to 2. With an apron, worker 8's order
        // stays at 1.
        QCOMPARE(status(cashOrder), 2);
        QCOMPARE(status(cardOrder), 2);
        QCOMPARE(status(otherOrder), tillLocation == 0 ? 2 : 1);
        // Payments are tied to the new drawer: three with a drawer (cash, card, other worker) or
        // two with an apron.
        QCOMPARE(till.count(QStringLiteral("select count(*) from OrderPmnt where zdrawerid = :d"),
                            {{QStringLiteral("d"), reported}}),
                 tillLocation == 0 ? 3 : 2);
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount where zdrawerid = :d"),
                            {{QStringLiteral("d"), reported}}),
                 1);
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount")),
                 1); // the begin row took the count
        // The drawer keeps the 50 left. The apron stores 0, because its leave is not editable.
        QCOMPARE(till.t.db().scalar(QStringLiteral("select zleave from ZMediaCount")).toDouble(),
                 tillLocation == 0 ? 50.0 : 0.0);

        // The next begin cash proposes what was left in the drawer.
        const std::optional<BeginCashStart> next = StartBeginCash(till.t.db(), c, prompter);
        QVERIFY(next);
        QCOMPARE(next->proposed.has_value(), tillLocation == 0);
    }

    // Empty hooks are enough here, because both refusals happen before any method is counted.
    void reconciliationRefusesOpenOrNoPayments()
    {
        TillFixture till;
        ScriptedPrompter prompter;
        QVERIFY(!ReconcileCashDrawer(till.t.db(), station(), till.clock, prompter, {}));
        QCOMPARE(prompter.errors.takeLast(), QString(QStringLiteral("Nothing to reconcile.")));
        till.pay(till.cash, 5);
        // A status of 0 leaves one payment open, and that alone blocks the reconciliation.
        till.pay(till.cash, 5, 0);
        QVERIFY(!ReconcileCashDrawer(till.t.db(), station(), till.clock, prompter, {}));
        QCOMPARE(prompter.errors.takeLast(),
                 QString(QStringLiteral(
                     "There are some open orders.\nPlease close open orders before reconciliation.")));
    }

    void aCountOffByOneCentAsks()
    {
        TillFixture till;
        ScriptedPrompter prompter;
        till.pay(till.cash, 20);
        const MediaCountStart s = StartMediaCount(till.t.db(), station(), till.cash);
        // With no begin cash recorded there is no row to reuse (id 0), and the begin amount may be
        // edited.
        QCOMPARE(s.zmediacountid, 0);
        QVERIFY(s.beginEditable);
        prompter.answerYesNo(false);
        // Expected is 0 + 20 = 20 and counted is 19.99, a difference of −0.01. That is enough to
        // ask, and No rejects the count without writing a row.
        QVERIFY(!AcceptMediaCount(till.t.db(), station(), s, 0, 19.99, 0, {}, prompter));
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount")), 0);
        prompter.answerYesNo(true);
        QVERIFY(AcceptMediaCount(till.t.db(), station(), s, 0, 19.99, 0, {}, prompter));
        QCOMPARE(
            prompter.shown.last(),
            QString(QStringLiteral("Your count does not match to real count.\nExpected: $ 20.00, counted: "
                                   "$ 19.99, difference: $ -0.01.\nDo you wish to continue?")));
        QCOMPARE(till.t.db().scalar(QStringLiteral("select zcount from ZMediaCount")).toDouble(), 19.99);
    }

    // Cash is counted, then the cheque count is cancelled, and the whole reconciliation fails. The
    // retry then completes without a second cash row.
    void aCancelledReconciliationRetriedCountsEachMethodOnce()
    {
        TillFixture till;
        ScriptedPrompter prompter;
        till.pay(till.cash, 20);
        till.pay(till.check, 30);
        ReconcileHooks hooks;
        bool cancelCheck = true;
        hooks.countMedia = [&](int method) {
            // The cheque is cancelled only while cancelCheck is set, so the first run fails and
            // the retry does not.
            if (method == till.check && cancelCheck) return false;
            const MediaCountStart s = StartMediaCount(till.t.db(), station(), method);
            // Each count equals that method's payment, so no mismatch question is queued.
            const double net = method == till.cash ? 20 : 30;
            return AcceptMediaCount(till.t.db(), station(), s, 0, net, 0, {}, prompter);
        };
        QVERIFY(!ReconcileCashDrawer(till.t.db(), station(), till.clock, prompter, hooks));
        QCOMPARE(prompter.errors.takeLast(), QString(QStringLiteral("Reconciliation has been canceled.")));
        // The cash row stays unattached to any drawer after the cancel.
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount")), 1); // the cash count stays

        cancelCheck = false;
        prompter.answerYesNo(true);
        QVERIFY(ReconcileCashDrawer(till.t.db(), station(), till.clock, prompter, hooks));
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount where payoptionid = :p"),
                            {{QStringLiteral("p"), till.cash}}),
                 1);
        // After the retry, no count is left unattached to a drawer.
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount where zdrawerid is null")), 0);
    }

    // Another workstation reconciled the till while this one had Media Totals open: the count
    // that drawer took keeps its figures, and this one is a count of its own.
    void aCountTakenByAnotherReconciliationIsNotWrittenOver()
    {
        TillFixture till;
        ScriptedPrompter prompter;
        Db& db = till.t.db();
        RecordBeginCash(db, station(), till.cash, 50);
        till.pay(till.cash, 20);
        const MediaCountStart s = StartMediaCount(db, station(), till.cash);
        // The count starts from the begin cash row, so it carries that row's id.
        QVERIFY(s.zmediacountid != 0);
        // This drawer for worker 8 plays the other workstation's reconciliation. Attaching the row
        // to it takes the row out of this till.
        const int drawer = db.insertReturning(QStringLiteral(
            "insert into ZDrawer (workstationid, workerid, sdate) values (1, 8, current_timestamp) returning "
            "zdrawerid"));
        db.exec(QStringLiteral("update ZMediaCount set zdrawerid = :d where zmediacountid = :c"),
                {{QStringLiteral("d"), drawer}, {QStringLiteral("c"), s.zmediacountid}});

        // 50 + 20 = 70 counted with 50 left. The other drawer's row must keep a null zcount, and a
        // new row carries begin 50 and count 70.
        QVERIFY(AcceptMediaCount(db, station(), s, s.begin, 70, 50, QStringLiteral("late"), prompter));
        QCOMPARE(till.count(QStringLiteral(
                                "select count(*) from ZMediaCount where zdrawerid = :d and zcount is null"),
                            {{QStringLiteral("d"), drawer}}),
                 1);
        QCOMPARE(till.count(QStringLiteral(
                     "select count(*) from ZMediaCount where zdrawerid is null and zcount = 70 and "
                     "zbegin = 50")),
                 1);
    }

    void answeringNoDropsTheCountsAndBeginCashMayBeEnteredAgain()
    {
        TillFixture till;
        ScriptedPrompter prompter;
        RecordBeginCash(till.t.db(), station(), till.cash, 50);
        till.pay(till.card, 12);
        ReconcileHooks hooks;
        // The hook accepts any method without writing a count. Only the card was paid, and it is
        // not counted.
        hooks.countMedia = [](int) { return true; };
        // No cancels the counts. Even the begin cash row goes, and the payment stays closed but
        // unreconciled at status 1.
        prompter.answerYesNo(false);
        QVERIFY(ReconcileCashDrawer(till.t.db(), station(), till.clock, prompter, hooks));
        QCOMPARE(prompter.shown.last(), QString(QStringLiteral("Media counts have been canceled.")));
        QCOMPARE(till.count(QStringLiteral("select count(*) from ZMediaCount")), 0);
        QCOMPARE(till.count(QStringLiteral("select count(*) from OrderPmnt where status = 1")), 1);
        QVERIFY(StartBeginCash(till.t.db(), station(), prompter));
    }

    void anUncountedBeginRowIsClosedWithItsDrawerAndBlocksNothing()
    {
        TillFixture till;
        ScriptedPrompter prompter;
        RecordBeginCash(till.t.db(), station(), till.cash, 50);
        // The drawer still closes and takes the begin cash row, which keeps a null zcount.
        till.pay(till.card, 12); // no cash taken: no count of cash is asked
        ReconcileHooks hooks;
        hooks.countMedia = [](int) { return true; };
        prompter.answerYesNo(true);
        QVERIFY(ReconcileCashDrawer(till.t.db(), station(), till.clock, prompter, hooks));
        QCOMPARE(till.count(QStringLiteral(
                     "select count(*) from ZMediaCount where zcount is null and zdrawerid is not null")),
                 1);
        // The closed begin row does not count as begin cash already entered for this till.
        QVERIFY(StartBeginCash(till.t.db(), station(), prompter));
        QVERIFY(prompter.errors.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstTillCounts)
#include "tst_tillcounts.moc"
