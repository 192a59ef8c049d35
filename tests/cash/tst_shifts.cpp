// Shifts, and the questions asked around log on and log off.
#include "cash/Shifts.h"
#include "core/Clock.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Holds till location 0, workstation 1, worker 50 and the name "anna", which every prompt checked
// below begins with.
const TillContext kAnna{0, 1, 50, QStringLiteral("anna")};

// Reads the first column of a single-row query as an int. A null result from an empty query comes
// back as 0.
int count(Db& db, const char* sql)
{
    return db.scalar(QString::fromUtf8(sql)).toInt();
}

} // namespace

class TstShifts : public QObject
{
    Q_OBJECT
private slots:
    // A second clock-in is refused while a shift is open. A second clock-out is refused once the
    // shift is closed, so the end time stays at the first clock-out.
    void clockInOnceAndOutOnce()
    {
        TestDb t;
        ScriptedPrompter prompter;
        FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
        const std::optional<int> shift = ClockIn(t.db(), 50, clock, prompter);
        QVERIFY(shift);
        int open = 0;
        // The refused call returns no shift. Through the out-parameter it still reports the id of
        // the shift that blocked it.
        QVERIFY(!ClockIn(t.db(), 50, clock, prompter, &open));
        QCOMPARE(open, *shift);
        QCOMPARE(prompter.errors.last(),
                 QStringLiteral("Cannot Clock In because the worker already has started a shift."));

        // 8 × 3600 s moves the clock from 08:00 to 16:00, the end time checked below.
        clock.advanceSecs(8 * 3600);
        QVERIFY(ClockOut(t.db(), *shift, clock));
        // The clock is now at 17:00. Had the refused clock-out written its time, edate would read
        // 17:00 instead of 16:00.
        clock.advanceSecs(3600);
        QVERIFY(!ClockOut(t.db(), *shift, clock)); // a closed shift keeps its end
        const QList<ShiftRow> shifts = WorkerShifts(t.db(), 50);
        QCOMPARE(shifts.size(), 1);
        QCOMPARE(shifts.first().edate, QDateTime(QDate(2024, 6, 1), QTime(16, 0)));
        QVERIFY(!OpenShift(t.db(), 50));
    }

    // Asked once per log on, only without an open shift; Yes clocks in and offers begin cash
    // to a cashier whose till has none.
    void clockInQuestion()
    {
        TestDb t;
        ScriptedPrompter prompter;
        FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
        ShiftSettings s;
        s.autoClockInOnLogon = true;
        s.workerIsCashier = true;
        // The question clears this flag once it has been handled. The flag stays true when nothing
        // is asked, as the second call shows.
        bool pending = true;
        int beginCashAsked = 0;
        // BeginCashQuestion runs the inner callback once the begin cash offer is accepted.
        // beginCashAsked counts those runs.
        const auto beginCash = [&] {
            BeginCashQuestion(t.db(), s, kAnna, prompter, [&] { ++beginCashAsked; });
        };
        // Answers are consumed in order: the first Yes goes to the clock-in question and the
        // second to the begin cash offer.
        prompter.answerYesNo(true).answerYesNo(true);
        ClockInQuestion(t.db(), s, kAnna, pending, clock, prompter, beginCash);
        QVERIFY(!pending);
        QCOMPARE(prompter.shown,
                 QStringList({QStringLiteral("anna, You did not yet clock in, would you like to clock in?"),
                              QStringLiteral("anna, Would you like to enter begin cash drawer?")}));
        QCOMPARE(beginCashAsked, 1);
        QVERIFY(OpenShift(t.db(), 50));

        pending = true; // a new log on with the shift still open: nothing is asked
        ClockInQuestion(t.db(), s, kAnna, pending, clock, prompter, beginCash);
        QVERIFY(pending);
        // No third prompt was added, so the open shift suppressed both questions.
        QCOMPARE(prompter.shown.size(), 2);
    }

    // At log off: the reconciliation is offered only when the till has closed payments and no
    // open one; the shift ends whatever the answer to that.
    void clockOutQuestion_data()
    {
        QTest::addColumn<int>("paymentStatus"); // -1: no payment
        QTest::addColumn<bool>("offered");
        QTest::newRow("closed payments") << 1 << true;
        QTest::newRow("an open payment") << 0 << false;
        QTest::newRow("no payment") << -1 << false;
    }
    void clockOutQuestion()
    {
        QFETCH(int, paymentStatus);
        QFETCH(bool, offered);
        TestDb t;
        ScriptedPrompter prompter;
        FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
        // A shift must be open so that the log-off question has something to close.
        ClockIn(t.db(), 50, clock, prompter);
        // The payment belongs to worker 50 on workstation 1, the same till as kAnna. Status 1 is a
        // closed payment and 0 an open one.
        if (paymentStatus >= 0)
            t.db().exec(QStringLiteral(
                            "insert into OrderPmnt (orderid, paidforid, payoptionid, status, net, workerid, "
                            "workstationid) values (1, 0, 1, :s, 5, 50, 1)"),
                        {{QStringLiteral("s"), paymentStatus}});
        ShiftSettings s;
        s.autoClockOutOnLogoff = true;
        s.workerIsCashier = true;
        bool reconciled = false;
        // One Yes is always queued. A second is queued only in the row where the reconciliation is
        // offered, so every answer matches a prompt.
        prompter.answerYesNo(true);
        if (offered) prompter.answerYesNo(true);
        // This callback only records that the reconciliation ran.
        ClockOutQuestion(t.db(), s, kAnna, clock, prompter, [&] { reconciled = true; });
        QCOMPARE(reconciled, offered);
        QCOMPARE(prompter.shown.contains(
                     QStringLiteral("anna, Would you like to reconcile cash drawer before clock out?")),
                 offered);
        // In all three rows the shift ends, whether or not reconciliation was offered.
        QVERIFY(!OpenShift(t.db(), 50));
    }

    void cancelledBeginCashRecordsNothing()
    {
        TestDb t;
        ScriptedPrompter prompter;
        // The callback returns the amount entered, and nullopt means the entry was cancelled. A
        // cancelled entry makes EnterBeginCash return false and writes no ZMediaCount row.
        QVERIFY(!EnterBeginCash(t.db(), kAnna, prompter, [](std::optional<double>) { return std::nullopt; }));
        QCOMPARE(count(t.db(), "select count(*) from ZMediaCount"), 0);
        // An amount of 80 is accepted and stored as zbegin of the single row.
        QVERIFY(EnterBeginCash(t.db(), kAnna, prompter, [](std::optional<double>) { return 80.0; }));
        QCOMPARE(t.db().scalar(QStringLiteral("select zbegin from ZMediaCount")).toDouble(), 80.0);
    }
};

VELMORA_TEST_MAIN(TstShifts)
#include "tst_shifts.moc"
