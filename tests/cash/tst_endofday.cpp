// A day at two workstations from begin cash to end of day, and what keeps an end of day from
// running.
#include "cash/EndOfDay.h"
#include "cash/TillCounts.h"
#include "cash/ZOut.h"
#include "core/Clock.h"
#include "db/CreateDatabase.h"
#include "support/MeanwhileClock.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Shared fixture for the end-of-day tests: two workers (50 anna, 51 ben) at two workstations (1
// Front, 2 Bar), pay option 1 used as cash, and a new Visa option that is not counted. Order
// numbers start at 100, so the orders of a test are numbered 100, 101 and so on in the order they
// are sold.
struct TwoTills
{
    TestDb t;
    int cash = 1, card = 0;
    int nextNo = 100;
    // The fixed clock is what every reconcile and end of day in these tests reads as the current
    // time.
    FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(23, 0))};
    // Front is worker 50 at workstation 1 and bar is worker 51 at workstation 2, both with 0 as
    // the first field.
    const TillContext front{0, 1, 50, QStringLiteral("anna")};
    const TillContext bar{0, 2, 51, QStringLiteral("ben")};

    TwoTills()
    {
        Db& db = t.db();
        db.exec(QStringLiteral(
            "insert into Worker (workerid, fname, lname, login) values (50, 'Anna', 'Berg', 'anna')"));
        db.exec(QStringLiteral(
            "insert into Worker (workerid, fname, lname, login) values (51, 'Ben', 'Cole', 'ben')"));
        db.exec(QStringLiteral("insert into Workstation (workstationid, name) values (1, 'Front')"));
        db.exec(QStringLiteral("insert into Workstation (workstationid, name) values (2, 'Bar')"));
        // countmedia '0' marks the card option as not counted, so a reconcile asks for a count of
        // cash only.
        card = db.insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Visa', 0, '0') "
                           "returning payoptionid"));
    }
    // A closed order paid at the till; its number.
    int sell(const TillContext& at, int method, double total, int status = 1)
    {
        // The number is taken before the insert, so every call uses a new number even if the
        // insert fails.
        const int no = nextNo++;
        // Subtotal and total are the same, with no discount, tax or tips, so the payment below
        // covers the order exactly.
        const int order = t.db().insertReturning(
            QStringLiteral(
                "insert into SOrder (orderno, ordertypeid, status, subtotal, discount, tax, tips, total, "
                "workerid, "
                "workstationid) values (:no, 1, :s, :t, 0, 0, 0, :t, :w, :ws) returning orderid"),
            {{QStringLiteral("no"), no},
             {QStringLiteral("s"), status},
             {QStringLiteral("t"), total},
             {QStringLiteral("w"), at.workerId},
             {QStringLiteral("ws"), at.workstationId}});
        // The payment gets the order's status, so a sale with status 0 stays open with its payment
        // unsettled.
        test::AddPayment(t.db(), order, method, total, status, at.workerId, at.workstationId);
        return no;
    }
    // Reconciles the till counting cash as counted; the drawer report's text.
    QString reconcile(const TillContext& at, double counted, ScriptedPrompter& prompter)
    {
        // Each counted method is counted with the begin amount found by StartMediaCount and the
        // given count, so the count differs from begin plus takings only by the over or short the
        // test chooses.
        ReconcileHooks hooks;
        hooks.countMedia = [&](int method) {
            const MediaCountStart s = StartMediaCount(t.db(), at, method);
            return AcceptMediaCount(t.db(), at, s, s.begin, counted, 50, {}, prompter);
        };
        QString text;
        // The drawer report text is captured when the reconcile asks for it to be printed, so the
        // test can read the figures.
        hooks.printDrawerReport = [&](int drawer) {
            text = BuildZOutText(t.db(), ZOutSettings(), at, ZOutKind::CashDrawer, drawer).report;
        };
        // An empty string means the reconcile was refused, which callers test with isEmpty.
        if (!ReconcileCashDrawer(t.db(), at, clock, prompter, hooks)) return {};
        return text;
    }
    int count(const char* sql) { return t.db().scalar(QString::fromUtf8(sql)).toInt(); }
};

} // namespace

class TstEndOfDay : public QObject
{
    Q_OBJECT
private slots:
    // Worked numbers: the front starts at 100 and takes 40 cash and 25 card, so it expects 140
    // cash and counts 142 (over 2, total 65). The bar starts at 50 and takes 12 cash, expects 62
    // and counts 62 (short 0). The site adds these up: total 77, begin 150, count 204, over 2.
    void aDayAtTwoWorkstations()
    {
        TwoTills day;
        ScriptedPrompter prompter;
        RecordBeginCash(day.t.db(), day.front, day.cash, 100);
        RecordBeginCash(day.t.db(), day.bar, day.cash, 50);
        day.sell(day.front, day.cash, 40);
        day.sell(day.front, day.card, 25);
        day.sell(day.bar, day.cash, 12);

        // The front counts 2 over: the count differs from begin plus takings, the cashier goes on.
        prompter.answerYesNo(true).answerYesNo(true);
        const QString frontReport = day.reconcile(day.front, 142, prompter);
        QVERIFY2(frontReport.contains(QStringLiteral("Over:                   2.00")),
                 qPrintable(frontReport));
        QVERIFY(frontReport.contains(QStringLiteral("Workstation: Front")));
        QVERIFY(frontReport.contains(QStringLiteral("Total    65.00    0.00 65.00")));
        // The bar's till is still open: end of day names its order.
        QVERIFY(!RunEndOfDay(day.t.db(), 50, {}, day.clock, prompter));
        QCOMPARE(prompter.errors.takeLast(),
                 QStringLiteral(
                     "There are some open or closed orders.\nPlease close and reconcile orders before End of "
                     "Day.\nSee orders with numbers: 102"));

        prompter.answerYesNo(true);
        const QString barReport = day.reconcile(day.bar, 62, prompter);
        QVERIFY2(barReport.contains(QStringLiteral("Short:                  0.00")), qPrintable(barReport));
        QVERIFY(barReport.contains(QStringLiteral("Total    12.00    0.00 12.00")));
        // Both reconciled drawers wait, with no site yet, for the end of day to take them.
        QCOMPARE(day.count("select count(*) from ZDrawer where zsiteid is null"), 2);
        // The front's next begin cash, entered before end of day, waits for the front's next drawer.
        RecordBeginCash(day.t.db(), day.front, day.cash, 50);

        int reported = 0;
        EndOfDayHooks hooks;
        hooks.runZOut = [&](int site) { reported = site; };
        // The Z-out hook only records the site it was given; a site number above 0 shows that a
        // day was closed.
        QVERIFY(RunEndOfDay(day.t.db(), 50, {}, day.clock, prompter, hooks));
        QCOMPARE(prompter.shown.last(), QStringLiteral("Done!"));
        QVERIFY(reported > 0);
        QCOMPARE(day.count("select count(*) from ZDrawer where zsiteid is null"), 0);
        QCOMPARE(day.count("select count(*) from OrderPmnt where status <> 3"), 0);
        QCOMPARE(day.count("select count(*) from SOrder where status <> 3"), 0);
        // The begin cash entered after the front's reconcile is the only count left without a
        // site, and it has no drawer yet either.
        QCOMPARE(day.count("select count(*) from ZMediaCount where zsiteid is null"), 1);
        QCOMPARE(day.count("select count(*) from ZMediaCount where zsiteid is null and zdrawerid is null"),
                 1);

        const QString site = BuildZOutText(day.t.db(), ZOutSettings(), day.front, ZOutKind::SiteClose).report;
        QVERIFY2(site.contains(QStringLiteral("Total    77.00    0.00 77.00")), qPrintable(site));
        QVERIFY(site.contains(QStringLiteral("Begin:                150.00")));
        QVERIFY(site.contains(QStringLiteral("Count:                204.00")));
        QVERIFY(site.contains(QStringLiteral("Over:                   2.00")));
        // Nothing is left for a second end of day but an empty close.
        QVERIFY(RunEndOfDay(day.t.db(), 50, {}, day.clock, prompter));
    }

    // Two workstations close the day together: the one whose close started first but wrote
    // second meets the other's update, is told, and writes no second, empty day.
    void dayIsClosedOnce()
    {
        // The first reconcile and CloseSite make an earlier day, so one site exists before the day
        // under test is reconciled with a 30 sale counted as 30.
        TwoTills day;
        ScriptedPrompter prompter;
        RecordBeginCash(day.t.db(), day.front, day.cash, 100);
        day.sell(day.front, day.cash, 40);
        prompter.answerYesNo(true);
        QVERIFY(!day.reconcile(day.front, 140, prompter).isEmpty());
        CloseSite(day.t.db(), 50, day.clock); // an earlier day
        day.sell(day.front, day.cash, 30);
        prompter.answerYesNo(true);
        QVERIFY(!day.reconcile(day.front, 30, prompter).isEmpty());

        int elsewhere = 0;
        // This clock is handed to RunEndOfDay; its function closes the site through the second
        // connection as worker 51, so the other close lands while this run is in progress.
        const test::MeanwhileClock clock(day.clock.now(),
                                         [&] { elsewhere = CloseSite(day.t.other(), 51, day.clock); });
        int reported = 0;
        EndOfDayHooks hooks;
        hooks.runZOut = [&](int site) { reported = site; };
        QVERIFY(!RunEndOfDay(day.t.db(), 50, {}, clock, prompter, hooks));
        QCOMPARE(prompter.errors.last(), DayClosedElsewhereText());
        QVERIFY(elsewhere > 0);
        // No Z-out runs for a close that lost, so reported stays 0.
        QCOMPARE(reported, 0);
        // Two sites: the earlier day and the one closed elsewhere, with no third, empty one from
        // this run.
        QCOMPARE(day.count("select count(*) from ZSite"), 2);
        QCOMPARE(day.count("select count(*) from SOrder where status <> 3"), 0);
    }

    // Ten order numbers at most, one per payment row, in number order; a cancelled dialog
    // changes nothing.
    void refusalListsTheFirstTenOrders()
    {
        // Eleven orders block the day: order 100 is open with an unpaid payment and 101 to 110 are
        // closed but not reconciled. The message lists 100 to 109 and leaves 110 out because of
        // the limit of ten.
        TwoTills day;
        ScriptedPrompter prompter;
        for (int i = 0; i < 11; ++i)
            day.sell(day.front, day.cash, 1, i == 0 ? 0 : 1);
        QVERIFY(!RunEndOfDay(day.t.db(), 50, {}, day.clock, prompter));
        QVERIFY(prompter.errors.last().endsWith(
            QStringLiteral("numbers: 100, 101, 102, 103, 104, 105, 106, 107, 108, 109")));

        // A fresh fixture with nothing to block the day; a chooser that returns no choices stands
        // for a cancelled dialog, which still counts as success but closes no day.
        TwoTills clean;
        EndOfDayHooks hooks;
        hooks.choose = [](const EndOfDaySettings&, const EndOfDayChoices&) { return std::nullopt; };
        QVERIFY(RunEndOfDay(clean.t.db(), 50, {}, clean.clock, prompter, hooks));
        QCOMPARE(clean.count("select count(*) from ZSite"), 0);
    }

    // The boxes decide what runs after the records are closed; the upload needs a site.
    void choicesRunTheirSteps_data()
    {
        // zout, backup and upload are the boxes as ticked, ftpSite is the setting and ran is the
        // expected order of the hook calls, joined with spaces.
        QTest::addColumn<bool>("zout");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("ftpSite");
        QTest::addColumn<QString>("ran");
        QTest::newRow("defaults") << true << true << false << QStringLiteral("ftp.example")
                                  << QStringLiteral("zout backup");
        QTest::newRow("upload") << false << false << true << QStringLiteral("ftp.example")
                                << QStringLiteral("upload");
        // Upload is ticked, but with no site it is not run, so nothing runs at all.
        QTest::newRow("upload without a site")
            << false << false << true << QStringLiteral("") << QStringLiteral("");
    }
    void choicesRunTheirSteps()
    {
        QFETCH(bool, zout);
        QFETCH(bool, backup);
        QFETCH(bool, upload);
        QFETCH(QString, ftpSite);
        QFETCH(QString, ran);
        TwoTills day;
        ScriptedPrompter prompter;
        QStringList steps;
        EndOfDayHooks hooks;
        hooks.choose = [&](const EndOfDaySettings&, const EndOfDayChoices&) {
            return std::optional<EndOfDayChoices>(EndOfDayChoices{zout, backup, upload});
        };
        hooks.runZOut = [&](int) { steps << QStringLiteral("zout"); };
        hooks.backup = [&] {
            steps << QStringLiteral("backup");
            return true;
        };
        hooks.uploadSales = [&](int) {
            steps << QStringLiteral("upload");
            return true;
        };
        // The upload option is shown only because it is asked for here; the site decides whether
        // it is offered at all.
        EndOfDaySettings s;
        s.showUploadSalesDataOption = true;
        s.ftpSite = ftpSite;
        QVERIFY(RunEndOfDay(day.t.db(), 50, s, day.clock, prompter, hooks));
        QCOMPARE(steps.join(QLatin1Char(' ')), ran);
    }

    // A step that cannot run here is not offered, and a step that fails is named instead of "Done!".
    void stepsNotOfferedOrFailedAreReported()
    {
        // With no backup or upload hook set, neither step can run, so the chooser receives
        // settings with both options hidden and a default with no backup, even though the settings
        // ask for the upload option.
        TwoTills day;
        ScriptedPrompter prompter;
        EndOfDayHooks hooks;
        EndOfDaySettings offered;
        EndOfDayChoices defaults;
        hooks.choose = [&](const EndOfDaySettings& s, const EndOfDayChoices& d) {
            offered = s;
            defaults = d;
            return std::optional<EndOfDayChoices>(d);
        };
        EndOfDaySettings s;
        s.showUploadSalesDataOption = true;
        s.ftpSite = QStringLiteral("ftp.example");
        QVERIFY(RunEndOfDay(day.t.db(), 50, s, day.clock, prompter, hooks));
        QVERIFY(!offered.showBackupDataOption);
        QVERIFY(!offered.showUploadSalesDataOption);
        QVERIFY(!defaults.backup);
        QCOMPARE(prompter.shown.last(), QStringLiteral("Done!"));

        // Second run: the chooser ticks backup and upload, the backup fails and the upload
        // succeeds, so only the backup is named and the day is still closed.
        hooks.backup = [] { return false; };
        hooks.uploadSales = [](int) { return true; };
        hooks.choose = [](const EndOfDaySettings&, const EndOfDayChoices&) {
            return std::optional<EndOfDayChoices>(EndOfDayChoices{false, true, true});
        };
        QVERIFY(RunEndOfDay(day.t.db(), 50, s, day.clock, prompter, hooks));
        QCOMPARE(
            prompter.errors.last(),
            QStringLiteral("The day was closed, but not every step ran:\nThe backup of the data failed."));
        QVERIFY(!prompter.shown.last().contains(QStringLiteral("Done!")));
    }

    // Open orders without payments are listed and the user decides; No leaves everything as it was,
    // Yes closes the day around them and they stay open.
    void unpaidOpenOrdersAreListedFirst()
    {
        // The front's day is reconciled; then order 300 at table T7 with 12.50 and order 301 at
        // table 0 with nothing are added open with no payment.
        TwoTills day;
        Db& db = day.t.db();
        ScriptedPrompter prompter;
        RecordBeginCash(db, day.front, day.cash, 0);
        day.sell(day.front, day.cash, 40);
        prompter.answerYesNo(true);
        QVERIFY(!day.reconcile(day.front, 40, prompter).isEmpty());
        db.exec(QStringLiteral("insert into RTable (tableid, code) values (7, 'T7')"));
        db.exec(QStringLiteral("insert into SOrder (orderno, ordertypeid, status, tableid, total, workerid, "
                               "workstationid) values (300, 1, 0, 7, 12.5, 50, 1)"));
        db.exec(QStringLiteral("insert into SOrder (orderno, ordertypeid, status, tableid, total, workerid, "
                               "workstationid) values (301, 1, 0, 0, 0, 50, 1)"));

        // Answering No returns false before anything is closed: no site, and the reconciled sale
        // keeps status 2.
        prompter.answerYesNo(false);
        QVERIFY(!RunEndOfDay(db, 50, {}, day.clock, prompter));
        const QString question = prompter.shown.last();
        QVERIFY2(question.contains(QStringLiteral("\nOrder 300, table T7, total $ 12.50\nOrder 301, table "
                                                  "none, total $ 0.00\n")),
                 qPrintable(question));
        QCOMPARE(day.count("select count(*) from ZSite"), 0);
        QCOMPARE(day.count("select count(*) from SOrder where status = 2"), 1);

        // Answering Yes closes the day: the reconciled sale moves to status 3 and gets the site,
        // and the two unpaid orders stay open with no site.
        prompter.answerYesNo(true);
        QVERIFY(RunEndOfDay(db, 50, {}, day.clock, prompter));
        QCOMPARE(prompter.shown.last(), QStringLiteral("Done!"));
        QCOMPARE(day.count("select count(*) from ZSite"), 1);
        QCOMPARE(day.count("select count(*) from SOrder where status = 3"), 1);
        QCOMPARE(day.count("select count(*) from SOrder where status = 0 and zsiteid is null"), 2);
        // Every queued answer has been used, so each question was asked exactly once.
        QCOMPARE(prompter.pendingAnswers(), 0);
    }

    // On a fresh demonstration database the past days are reconciled and closed: every till starts
    // today empty, so a first count of nothing matches, and only the dinners going on hold up the day.
    void demonstrationStartsWithItsPastDaysClosed()
    {
        // The demonstration data must load with an empty error and leave nothing that blocks an
        // end of day, no unsettled payments and no drawer waiting for a site.
        TestDb t;
        Db& db = t.db();
        const QString e = LoadDemoData(db);
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QVERIFY(OrdersBlockingEndOfDay(db).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from OrderPmnt where status <> 3")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ZDrawer where zsiteid is null")).toInt(), 0);
        // The demonstration data must have a cash option; the dereference assumes one was found.
        const int cash = *CashPayOption(db);
        // Workers 1 to 5 at locations 0 and 1 on workstation 1 each have no cash takings and a
        // begin of 0, so a first count of nothing matches.
        for (int worker = 1; worker <= 5; ++worker) {
            for (int location = 0; location <= 1; ++location) {
                const TillContext till{location, 1, worker, QString()};
                QCOMPARE(RealNet(db, SelectTill(till), cash), 0.0);
                QCOMPARE(StartMediaCount(db, till, cash).begin, 0.0);
            }
        }
        const QString site =
            BuildZOutText(db, ZOutSettings(), TillContext{0, 1, 1, QString()}, ZOutKind::SiteClose).report;
        QVERIFY2(site.contains(QStringLiteral("Count:                500.00")), qPrintable(site));
    }
};

VELMORA_TEST_MAIN(TstEndOfDay)
#include "tst_endofday.moc"
