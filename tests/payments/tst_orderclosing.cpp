/*
 * Tests the order closing and reopening transactions against a real database: the normal close and
 * reopen, the cases where either refuses, the settings each one reads, and a close racing with
 * another connection. Every test function builds a fresh Till, whose constructor seeds a client, a
 * stock item with 10 received, a two-unit order and three payments. Each test then checks the
 * outcome with state(), a snapshot of seven numbers compared against expected lists.
 * CloseOrderOnce and ReopenOrder take the fixture's database, stock journal and settings, so a
 * test changes those settings before making the call.
 */
#include "core/AppValues.h"
#include "inventory/TInvChange.h"
#include "payments/OrderClosing.h"
#include "payments/ui/OrderScreenSteps.h"
#include "settings/Prefs.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QScopeGuard>

using namespace velmora;
using velmora::test::AddItem;
using velmora::test::AddLine;
using velmora::test::AddOrder;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
// A client's order of two units of a stock item (10 in stock), worth 3 points, with an order
// payment, a tips payment and a deposit payment on the same key.
struct Till
{
    TestDb t;
    // Stock journal on the test database, used to receive the 10 units and, through the close and
    // reopen calls, to move them out and back.
    TInvChange inv{t.db(), StockSettings{}};
    OrderClosingSettings settings{true};
    // Filled by the constructor with the ids it creates; the queries in state() and scalar() bind
    // the order id.
    int item = 0, order = 0, line = 0, client = 0;

    Till()
    {
        Db& db = t.db();
        client = db.insertReturning(
            QStringLiteral("insert into client (lname) values ('Brand') returning clientid"));
        item =
            AddItem(db, QStringLiteral("Wine"), 15, {{QStringLiteral("isstockitem"), QStringLiteral("1")}});
        // Receives 10 units, so state() can count units out as 10 minus stock on hand.
        inv.RecordStockChange(item, StockChangeType::Received, {}, {}, 4, 0, 10);
        order = AddOrder(db, 1, 1, 0,
                         {{QStringLiteral("clientid"), client},
                          {QStringLiteral("points"), 3},
                          {QStringLiteral("total"), 30}});
        // Two units at 15 make the stored total of 30 given to the order above.
        line = AddLine(db, order, item, 2, 15, 1);
        // All three payments start at status 0 with 10 paid. Together they add up to the stored
        // total of 30, yet the paid-in-full test still sees NotPaid until the order payment alone
        // is raised to 30.
        for (int paidFor : {0, 1, 2})
            db.exec(QStringLiteral("insert into orderpmnt (orderid, paidforid, status, paid, net) values "
                                   "(:o, :p, 0, 10, 10)"),
                    {{QStringLiteral("o"), order}, {QStringLiteral("p"), paidFor}});
    }
    // A missing row gives a null QVariant, which toInt turns into 0.
    int scalar(const QString& sql) { return t.db().scalar(sql, {{QStringLiteral("o"), order}}).toInt(); }
    // Order status, line status, payment statuses (order, tips, deposit), points, units out.
    QList<int> state()
    {
        return {scalar(QStringLiteral("select status from sorder where orderid=:o")),
                scalar(QStringLiteral("select status from menuitem where orderid=:o")),
                scalar(QStringLiteral("select status from orderpmnt where orderid=:o and paidforid=0")),
                scalar(QStringLiteral("select status from orderpmnt where orderid=:o and paidforid=1")),
                scalar(QStringLiteral("select status from orderpmnt where orderid=:o and paidforid=2")),
                scalar(QStringLiteral("select coalesce(sum(points), 0) from loyaltypoint where orderid=:o")),
                10 - int(inv.StockOnHand(item))};
    }
};
} // namespace

class TstOrderClosing : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so each one starts at stock location 1 whatever
    // an earlier one set.
    void init() { Current().stockLocationId = 1; }

    void closeReopenClose()
    {
        Till till;
        // Once closed, the order and its order and tips payments are at 1, its line at 8, the
        // deposit payment still at 0, 3 points and 2 units out. A reopen brings everything back to
        // 0 except the line, which is left at 2.
        const QList<int> closed{1, 8, 1, 1, 0, 3, 2}, open{0, 2, 0, 0, 0, 0, 0};
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::Closed);
        QCOMPARE(till.state(), closed);
        // A second close on the closed order reports NotOpen and writes nothing, so the snapshot
        // is unchanged.
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::NotOpen);
        QCOMPARE(till.state(), closed);

        QVERIFY(ReopenOrder(till.t.db(), till.inv, till.order, till.settings));
        QCOMPARE(till.state(), open);
        // The reopen deletes the order's points rows instead of adding a cancelling row.
        QCOMPARE(till.scalar(QStringLiteral("select count(*) from loyaltypoint where orderid=:o")), 0);
        QVERIFY(!ReopenOrder(till.t.db(), till.inv, till.order, till.settings));
        QCOMPARE(till.state(), open);

        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::Closed);
        QCOMPARE(till.state(), closed);
        // After two closes and one reopen there are two rows of type 8 and one of type 1, yet
        // units out is still 2.
        QCOMPARE(till.scalar(QStringLiteral("select count(*) from invchange where changetypeid=8")), 2);
        QCOMPARE(till.scalar(QStringLiteral("select count(*) from invchange where changetypeid=1")), 1);
    }

    void pointsOnlyWithTheProgram()
    {
        Till till;
        till.settings.useLoyaltyPointsProgram = false;
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::Closed);
        // Index 5 of the snapshot is the points sum, which stays 0 through the close and the
        // reopen while the program is off.
        QCOMPARE(till.state().at(5), 0);
        QVERIFY(ReopenOrder(till.t.db(), till.inv, till.order, till.settings));
        QCOMPARE(till.state().at(5), 0);
    }

    // Only a closed order reopens: a reconciled or z-closed one has been counted by a till or a
    // day, and its payments would be counted again.
    void onlyAClosedOrderReopens_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("reconciled") << 2;
        QTest::newRow("z-closed") << 3;
    }

    void onlyAClosedOrderReopens()
    {
        QFETCH(int, status);
        Till till;
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::Closed);
        // Only rows at status 1 are raised, so the deposit payment stays at 0, as a closed order
        // leaves it.
        for (const char* table : {"sorder", "orderpmnt"})
            till.t.db().exec(QStringLiteral("update %1 set status=:s where orderid=:o and status=1")
                                 .arg(QLatin1String(table)),
                             {{QStringLiteral("s"), status}, {QStringLiteral("o"), till.order}});
        // Snapshot taken after the raise, so the comparison below shows the refused reopen wrote
        // nothing.
        const QList<int> counted = till.state();

        QVERIFY(!ReopenOrder(till.t.db(), till.inv, till.order, till.settings));
        QCOMPARE(till.state(), counted);
        QCOMPARE(counted.first(), status);
    }

    // After payment the order closes only while its payments still cover its stored total.
    void anOrderClosesOnlyPaidInFull()
    {
        Till till;
        till.settings.paidInFull = true;
        const QList<int> open = till.state();
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::NotPaid);
        QCOMPARE(till.state(), open);
        till.t.db().exec(
            QStringLiteral("update orderpmnt set paid=30, net=30 where orderid=:o and paidforid=0"),
            {{QStringLiteral("o"), till.order}});
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::Closed);
    }

    // The client's turnover discount follows each close and reopen, by the table as it is then.
    void theTurnoverDiscountFollowsCloseAndReopen()
    {
        Till till;
        till.settings.setClientDiscountOnTurnover = true;
        // The client's disc_perc should end up as the value the table gives at close time (5). The
        // table is then changed so the reopen shows it recomputes from the settings passed to it.
        till.settings.turnover = TTurnoverDiscount::FromText(QStringLiteral("20;5"));
        const auto discount = [&] {
            return till.t.db()
                .scalar(QStringLiteral("select disc_perc from client where clientid=:c"),
                        {{QStringLiteral("c"), till.client}})
                .toDouble();
        };
        QCOMPARE(CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings), CloseResult::Closed);
        QCOMPARE(discount(), 5.0);
        till.settings.turnover = TTurnoverDiscount::FromText(QStringLiteral("20;7"));
        QVERIFY(ReopenOrder(till.t.db(), till.inv, till.order, till.settings));
        QCOMPARE(discount(), 7.0);
    }

    // The order screen's close takes the preferences as they are when it runs, not as they were
    // when the screen was made.
    void aChangedPreferenceReachesTheNextClose()
    {
        Till till;
        const TPrefs prefs = Prefs();
        const TGlobals globals = Globals();
        // QCOMPARE returns from the function on failure, so the scope guard restores the global
        // preferences even when the test fails part-way.
        const auto restore = qScopeGuard([&] {
            Prefs() = prefs;
            Globals() = globals;
        });
        Prefs().UseLoyaltyPointsProgram = false;
        Globals().Takepayment = false;
        ScriptedPrompter prompter;
        // The steps are built while the loyalty program is off, and the program is switched on
        // only afterwards.
        const OrderWorkflowSteps steps = MakeOrderScreenSteps(till.t.db(), prompter, nullptr, {});
        Prefs().UseLoyaltyPointsProgram = true;

        QCOMPARE(steps.closeOnce(till.order), CloseResult::Closed);
        // 3 points are written, so the close read the preference at the moment it ran.
        QCOMPARE(till.state().at(5), 3);
    }

    // The other workstation closes the order after this one's transaction began: this one
    // starts over, finds it closed and writes nothing.
    void closedByTwoWorkstationsAtOnce()
    {
        Till till;
        TInvChange other(till.t.other(), StockSettings{});
        int attempts = 0;
        CloseResult mine = CloseResult::Closed, theirs = CloseResult::NotOpen;
        // RunInTransaction runs the lambda again when the first attempt conflicts. The attempts
        // counter keeps the other workstation's close to the first attempt.
        RunInTransaction(till.t.db(), [&] {
            // A read in this transaction first, so that it has already begun when the other
            // connection's close commits.
            till.state();
            if (++attempts == 1) theirs = CloseOrderOnce(till.t.other(), other, till.order, till.settings);
            mine = CloseOrderOnce(till.t.db(), till.inv, till.order, till.settings);
        });
        QCOMPARE(theirs, CloseResult::Closed);
        QCOMPARE(mine, CloseResult::NotOpen);
        // The same snapshot as a single close: the retried close added no second stock movement
        // and no second set of points.
        QCOMPARE(till.state(), (QList<int>{1, 8, 1, 1, 0, 3, 2}));
    }
};

VELMORA_TEST_MAIN(TstOrderClosing)
#include "tst_orderclosing.moc"
