// Moving lines between orders, transferring and merging an order at another table, splitting,
// dividing and refunding, against a real database.
#include "orders/OrderActions.h"
#include "orders/OrderMoves.h"
#include "orders/Refunds.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {
// A database with a category, two items and the order screen's workflow over it.
struct Orders
{
    // Owns the database every query here runs on; it is declared first, so it is built before and
    // destroyed after every member that uses it.
    TestDb t;
    ScriptedPrompter prompter;
    // Shared with the workflow: a test sets CurrentOrderId here before GetOrder, and reads
    // CurrentOrderId and CurrentTableId back after an action has changed the order on screen.
    OrderContext ctx;
    OrderWorkflowSettings settings;
    OrderWorker worker{1, 1, false, true, true, true, true, true, true, true};
    // Built in the constructor from the members declared above it. Members are destroyed in
    // reverse order, so both pointers go first and the workflow and actions never outlive the
    // context, prompter or settings they were given.
    std::unique_ptr<OrderWorkflow> wf;
    std::unique_ptr<OrderActions> actions;
    int soup = 0;  // 10.00, may be grouped
    int steak = 0; // 25.00, has modifiers
    int sauce = 0; // a modifier

    Orders()
    {
        // Set before the workflow is built from these settings, so the workflow starts with it in
        // place.
        settings.showOrderTypeButton = false;
        // Fixed ids 1 for the category and the modifier category, because the items and the
        // modifier below refer to them by those numbers.
        db().exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Kitchen')"));
        db().exec(QStringLiteral("insert into ModCat (modcatid, name) values (1, 'Sauces')"));
        soup = AddItem(db(), QStringLiteral("Soup"), 10, {{QStringLiteral("itemcatid"), 1}});
        // The steak gets modifier category 1, which lets addModifier hang the pepper sauce on
        // steak lines.
        steak = AddItem(db(), QStringLiteral("Steak"), 25,
                        {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("modcatid"), 1}});
        sauce = AddModifier(db(), 1, QStringLiteral("Pepper"), 2);
        // The workflow and actions come last, after the items exist, and see whatever the tests
        // insert through db() from here on.
        wf = std::make_unique<OrderWorkflow>(db(), ctx, prompter, settings, TotalsSettings{}, worker);
        actions = std::make_unique<OrderActions>(db(), *wf, prompter, LineMoveSettings{});
    }
    Db& db() { return t.db(); }
    // Runs a single-value query on the test database; a test passes its own named parameters.
    QVariant value(const QString& sql, const Params& p = {}) { return db().scalar(sql, p); }
    // Shorthand for queries that take one ":id" parameter and return a count or another whole
    // number.
    int count(const QString& sql, int id) { return value(sql, {{QStringLiteral("id"), id}}).toInt(); }
    int table(const QString& code)
    {
        // Adds a table row with the given code and returns its new tableid, so a test can transfer
        // to a table by code.
        return InsertRow(db(), QStringLiteral("rtable"), QStringLiteral("tableid"),
                         {{QStringLiteral("code"), code}});
    }
    int orderAt(int tableid)
    {
        // The order is created first and then moved to the table, because AddOrder takes no table.
        const int o = AddOrder(db(), 1);
        db().exec(QStringLiteral("update sorder set tableid=:t where orderid=:o"),
                  {{QStringLiteral("t"), tableid}, {QStringLiteral("o"), o}});
        return o;
    }
    void show(int orderid)
    {
        // The id must be set before GetOrder, which loads the order named by the context; without
        // it the previous order would be reloaded.
        ctx.CurrentOrderId = orderid;
        wf->GetOrder();
    }
    int addModifier(int menuitemid, int qty, double price)
    {
        // Attaches the pepper modifier to a line. menuitemid is a line id (a menuitem row), not an
        // item id; qty and price are stored as given.
        return InsertRow(db(), QStringLiteral("menumod"), QStringLiteral("menumodid"),
                         {{QStringLiteral("menuitemid"), menuitemid},
                          {QStringLiteral("modifierid"), sauce},
                          {QStringLiteral("qty"), qty},
                          {QStringLiteral("price"), price}});
    }
    double total(int orderid)
    {
        // Reads the stored sorder.total, not the workflow's figures, so it reflects only what has
        // been written to the database.
        return value(QStringLiteral("select total from sorder where orderid=:o"),
                     {{QStringLiteral("o"), orderid}})
            .toDouble();
    }
};
} // namespace

class TstOrderMoves : public QObject
{
    Q_OBJECT
private slots:
    // A part of a line carries the line's price and status and joins only a line that has
    // both; a quantity at least as large as the line moves the line itself.
    void moveLineQty_data()
    {
        // Each row sets up a source line and, optionally, a line of the same item on the
        // destination order, then checks what is left, how many lines the destination has, and the
        // quantity on its matching line.
        QTest::addColumn<double>("lineQty");
        QTest::addColumn<double>("moveQty");
        QTest::addColumn<int>("destStatus"); // -1: no line of the item on the destination
        QTest::addColumn<double>("destPrice");
        QTest::addColumn<double>("leftQty"); // 0: the source line moved
        QTest::addColumn<int>("destLines");
        QTest::addColumn<double>("destQty"); // on the destination line at 9.50, status 1
        // Trace: 3 on the line, move 1, no line on the destination: 2 stay on the source, and the
        // destination gets one new line of 1.
        QTest::newRow("one of three") << 3.0 << 1.0 << -1 << 0.0 << 2.0 << 1 << 1.0;
        QTest::newRow("all of it") << 3.0 << 3.0 << -1 << 0.0 << 0.0 << 1 << 3.0;
        // A quantity of 5 against a line of 3 moves the line itself, so the source ends with no
        // quantity at all and the destination line holds the 3.
        QTest::newRow("more than there is") << 3.0 << 5.0 << -1 << 0.0 << 0.0 << 1 << 3.0;
        // Moving 1 of a 0.5 line moves the whole line, so the destination gets 0.5, not 1.
        QTest::newRow("one of a half") << 0.5 << 1.0 << -1 << 0.0 << 0.0 << 1 << 0.5;
        // A destination line already at 9.50 with status 1 takes the moved 1 on top of its own 1,
        // giving 2 on a single line.
        QTest::newRow("joins a sent line at its price") << 3.0 << 1.0 << 1 << 9.5 << 2.0 << 1 << 2.0;
        // A status 0 line at the same price stays apart, so the destination has two lines and the
        // checked line (status 1 at 9.50) holds only the moved 1.
        QTest::newRow("never joins a new line") << 3.0 << 1.0 << 0 << 9.5 << 2.0 << 2 << 1.0;
        QTest::newRow("never joins another price") << 3.0 << 1.0 << 1 << 10.0 << 2.0 << 2 << 1.0;
    }

    void moveLineQty()
    {
        QFETCH(double, lineQty);
        QFETCH(double, moveQty);
        QFETCH(int, destStatus);
        QFETCH(double, destPrice);
        QFETCH(double, leftQty);
        QFETCH(int, destLines);
        QFETCH(double, destQty);
        // Every row starts from a fresh database, so the rows do not share orders or lines.
        Orders o;
        const int from = AddOrder(o.db(), 1);
        const int to = AddOrder(o.db(), 2);
        // Sold at 9.50 (the item costs 10.00 now) and sent to the kitchen.
        const int line = AddLine(o.db(), from, o.soup, lineQty, 9.5, 1);
        // The commission fields are set on the source line so the test can see whether the moved
        // part carries them.
        o.db().exec(
            QStringLiteral("update menuitem set hostessid=3, comrate=5, comamount=0.48 where menuitemid=:m"),
            {{QStringLiteral("m"), line}});
        // -1 means the destination starts empty. Otherwise it gets one line of 1, so the final sum
        // check adds 1.
        if (destStatus >= 0) {
            const int d = AddLine(o.db(), to, o.soup, 1, destPrice, destStatus);
            o.db().exec(QStringLiteral("update menuitem set hostessid=3, comrate=5 where menuitemid=:m"),
                        {{QStringLiteral("m"), d}});
        }

        // The empty last argument passes no extra options; every row expects Moved.
        QCOMPARE(MoveLineQty(o.db(), from, line, to, moveQty, {}), MoveResult::Moved);
        QCOMPARE(o.value(QStringLiteral("select sum(qty) from menuitem where orderid=:o"),
                         {{QStringLiteral("o"), from}})
                     .toDouble(),
                 leftQty);
        QCOMPARE(o.count(QStringLiteral("select count(*) from menuitem where orderid=:id"), to), destLines);
        // Filters on status 1 and price 9.5, so a destination line at another status or price is
        // never counted as the moved one.
        const QList<QSqlRecord> moved = o.db().rows(
            QStringLiteral(
                "select qty, hostessid, comrate, comamount from menuitem where orderid=:o and status=1 and "
                "price=9.5"),
            {{QStringLiteral("o"), to}});
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().value(0).toDouble(), destQty);
        // The moved part keeps hostessid and comrate whether it became a new line or joined one;
        // comamount is read but not compared.
        QCOMPARE(moved.first().value(1).toInt(), 3);
        QCOMPARE(moved.first().value(2).toDouble(), 5.0);
        // Nothing was made out of nothing.
        QCOMPARE(o.value(QStringLiteral("select sum(qty) from menuitem")).toDouble(),
                 lineQty + (destStatus >= 0 ? 1.0 : 0.0));
    }

    // A modifier is charged once whatever its line's quantity: it stays with the part that keeps
    // the line and moves only with the whole line.
    void aModifierGoesWithItsLineOnce()
    {
        Orders o;
        const int from = AddOrder(o.db(), 1);
        const int to = AddOrder(o.db(), 2);
        // Two steaks on one line with one sauce, so moving 1 splits the line.
        const int line = AddLine(o.db(), from, o.steak, 2, 25);
        o.addModifier(line, 1, 2);
        const QString modsOn = QStringLiteral(
            "select count(*) from menumod where menuitemid in (select menuitemid from menuitem "
            "where orderid=:id)");

        // Moving 1 of 2 leaves the line, with its modifier, on the source; the new part on the
        // destination has no modifier.
        QCOMPARE(MoveLineQty(o.db(), from, line, to, 1, {}), MoveResult::Moved);
        QCOMPARE(o.count(modsOn, to), 0);
        QCOMPARE(o.count(modsOn, from), 1);
        // The whole rest moves with its modifier.
        QCOMPARE(MoveLineQty(o.db(), from, line, to, 1, {}), MoveResult::Moved);
        // Two lines on the destination, one from each move, and the sauce travels only with the
        // second.
        QCOMPARE(o.count(QStringLiteral("select count(*) from menuitem where orderid=:id"), to), 2);
        QCOMPARE(o.count(modsOn, to), 1);
    }

    // Whatever moves between orders, the orders together charge what they charged before; a
    // refund pays back exactly what the sale charged. The sale: two steaks at 25.00 with a
    // pepper sauce at 2.00 and half a soup at 10.00 (57.00 before its discount); a second order at
    // another table holds a soup at 10.00 with the same discount.
    void movesAndRefundsKeepTheTotals_data()
    {
        // Seven operations times three discounts give twenty-one rows, each named as "operation,
        // discount", for example "split the half, 10 %".
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("discType"); // -1 none, 0 percent, 1 money
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("before"); // the sale's total
        const QList<std::tuple<const char*, int, double, double>> discounts{
            {"no discount", -1, 0.0, 57.0}, {"10 %", 0, 10.0, 51.3}, {"5.00 off", 1, 5.0, 52.0}};
        for (const char* op : {"split one of two", "split the line of two", "split the half", "divide",
                               "merge", "refund the order", "refund the line"})
            for (const auto& [name, type, value, before] : discounts)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(op), QLatin1String(name))))
                    << QString::fromLatin1(op) << type << value << before;
    }

    void movesAndRefundsKeepTheTotals()
    {
        QFETCH(QString, operation);
        QFETCH(int, discType);
        QFETCH(double, discount);
        QFETCH(double, before);
        Orders o;
        // The sale sits at table T1 so the merge case has a table to leave and T2 to join.
        const int sale = o.orderAt(o.table(QStringLiteral("T1")));
        const int steaks = AddLine(o.db(), sale, o.steak, 2, 25);
        o.addModifier(steaks, 1, 2);
        const int soup = AddLine(o.db(), sale, o.soup, 0.5, 10);
        OrderDiscount d;
        // With discType -1 the type falls back to Percent with a zero fraction, but giveDiscount
        // never applies it, so the no-discount rows carry no discount at all.
        d.type = discType == 1 ? DiscountType::Currency : DiscountType::Percent;
        d.fraction = discType == 0 ? discount / 100 : 0;
        d.amount = discType == 1 ? discount : 0;
        // Loads the order, applies the discount when there is one, then UpdateAll, which the
        // stored totals read by o.total depend on.
        const auto giveDiscount = [&](int orderid) {
            o.show(orderid);
            if (discType >= 0) o.wf->setDiscount(d);
            o.wf->UpdateAll();
        };
        giveDiscount(sale);
        QCOMPARE(o.total(sale), before);
        // Totals of all orders together; a split or divide must neither add nor lose money across
        // the parts.
        const auto sumOfTotals = [&] {
            return o.value(QStringLiteral("select sum(total) from sorder")).toDouble();
        };

        if (operation.startsWith(QStringLiteral("split"))) {
            o.show(sale);
            // BeginSplit returns the order being split and makes a new empty order current, which
            // is read from the context on the next line.
            const int source = o.actions->BeginSplit();
            const int part = o.ctx.CurrentOrderId;
            const bool half = operation.endsWith(QStringLiteral("half"));
            // Chooses the quantity from the operation name: "one of" gives 1, a name ending in
            // "half" gives 0.5, and otherwise 2, the whole steak line.
            const double qty = operation.contains(QStringLiteral("one of")) ? 1 : half ? 0.5 : 2;
            QCOMPARE(o.actions->SplitMove(source, half ? soup : steaks, part, qty), MoveResult::Moved);
            // EndSplit stores both orders, so exactly two remain and their totals add up to the
            // sale's.
            o.actions->EndSplit(source, part);
            QCOMPARE(o.value(QStringLiteral("select count(*) from sorder")).toInt(), 2);
            QCOMPARE(sumOfTotals(), before);
        } else if (operation == QStringLiteral("divide")) {
            o.show(sale);
            // Divides into two parts; the sum over all orders equals the single total from before.
            QCOMPARE(o.actions->Divide(2), DivideResult::Divided);
            QCOMPARE(sumOfTotals(), before);
        } else if (operation == QStringLiteral("merge")) {
            // The order already at T2 holds one soup at 10.00; the sale then merges into it.
            const int there = o.orderAt(o.table(QStringLiteral("T2")));
            AddLine(o.db(), there, o.soup, 1, 10);
            // A money discount is the sale's alone; a percent discount is the same at both.
            o.show(there);
            // Only a percent discount is given here, so 10 % gives 9.00 at T2 and a total before
            // the merge of 51.30 + 9.00 = 60.30; with 5.00 off T2 stays at 10.00 and the total is
            // 52.00 + 10.00 = 62.00.
            if (discType == 0) o.wf->setDiscount(d);
            o.wf->UpdateAll();
            const double both = sumOfTotals();
            o.show(sale);
            // Answering yes to the question asked on transfer merges the sale into the order at
            // T2, which leaves one order.
            o.prompter.answerYesNo(true);
            QVERIFY(o.actions->TransferToTable(QStringLiteral("T2")));
            QCOMPARE(o.value(QStringLiteral("select count(*) from sorder")).toInt(), 1);
            QCOMPARE(o.total(there), both);
        } else if (operation == QStringLiteral("refund the order")) {
            // Status 1 is set first, because an order still open is refused; refundingAnOrder
            // shows that at its end.
            o.db().exec(QStringLiteral("update sorder set status=1 where orderid=:o"),
                        {{QStringLiteral("o"), sale}});
            NewOrderFields f;
            f.orderno = 9;
            f.workerid = 1;
            const int refund = RefundOrder(o.db(), o.prompter, sale, f);
            QVERIFY(refund > 0);
            o.show(refund);
            o.wf->UpdateAll();
            // The refund's total is the exact negative of the sale's for every discount row, and
            // the sale keeps its own total.
            QCOMPARE(o.total(refund), -before);
            QCOMPARE(o.total(sale), before);
        } else {
            // The steaks come back on another open order: the line and its sauce are paid back
            // together, at the order's percent (a discount in money is never paid out).
            const int back = o.orderAt(o.table(QStringLiteral("T2")));
            // The returned steaks are entered as a normal line with their sauce; RefundLine then
            // turns that line into a refund of the sale's steak line.
            const int returned = AddLine(o.db(), back, o.steak, 2, 25);
            o.addModifier(returned, 1, 2);
            QVERIFY(RefundLine(o.db(), returned, sale, steaks, 25, QStringLiteral("cold")));
            giveDiscount(back);
            // Worked: 2 x 25.00 + 2.00 = 52.00 comes back as -52.00; with 10 % it is -52.00 x 0.9
            // = -46.80, and 5.00 off has no effect.
            QCOMPARE(o.total(back), discType == 0 ? -46.8 : -52.0);
            QCOMPARE(o.total(sale), before);
        }
    }

    void nothingMovesToOrFromAClosedOrder()
    {
        Orders o;
        const int from = AddOrder(o.db(), 1);
        // The extra arguments give the destination a state that MoveLineQty treats as not open;
        // the same arguments make the sold order in refundingALine closed.
        const int to = AddOrder(o.db(), 2, 1, 1);
        const int line = AddLine(o.db(), from, o.soup, 3, 10);
        // Refused in both directions, whichever of the two orders is the closed one.
        QCOMPARE(MoveLineQty(o.db(), from, line, to, 1, {}), MoveResult::OrderNotOpen);
        QCOMPARE(MoveLineQty(o.db(), to, line, from, 1, {}), MoveResult::OrderNotOpen);
        // After both refusals the line still has its full 3, and the closed order gained nothing.
        QCOMPARE(o.value(QStringLiteral("select qty from menuitem where menuitemid=:m"),
                         {{QStringLiteral("m"), line}})
                     .toDouble(),
                 3.0);
        QCOMPARE(o.count(QStringLiteral("select count(*) from menuitem where orderid=:id"), to), 0);
    }

    // The refusals of a transfer, and a move to a free table.
    void transferToTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        // T9 is never created, so the lookup by code finds no table.
        QTest::newRow("no such table")
            << QStringLiteral("T9") << QStringLiteral("The destination table does not exist.");
        // The order already stands at T1, so T1 is refused as the same table.
        QTest::newRow("the same table")
            << QStringLiteral("T1") << QStringLiteral("Cannot transfer order to the same table.");
        // An empty error marks the success row: T2 exists and has no order on it.
        QTest::newRow("a free table") << QStringLiteral("T2") << QString();
    }

    void transferToTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, error);
        Orders o;
        const int t1 = o.table(QStringLiteral("T1"));
        const int t2 = o.table(QStringLiteral("T2"));
        const int order = o.orderAt(t1);
        AddLine(o.db(), order, o.soup, 1, 10);
        o.show(order);

        // TransferToTable returns true only on the success row, and the prompter records exactly
        // the one error message on a refusal.
        QCOMPARE(o.actions->TransferToTable(code), error.isEmpty());
        QCOMPARE(o.prompter.errors, error.isEmpty() ? QStringList() : QStringList{error});
        // On a refusal the order keeps T1; on success the stored tableid and the context both
        // follow to T2 while the current order stays the same.
        const int expectedTable = error.isEmpty() ? t2 : t1;
        QCOMPARE(o.value(QStringLiteral("select tableid from sorder where orderid=:o"),
                         {{QStringLiteral("o"), order}})
                     .toInt(),
                 expectedTable);
        QCOMPARE(o.ctx.CurrentOrderId, order);
        QCOMPARE(o.ctx.CurrentTableId, expectedTable);
    }

    void answeringNoLeavesTwoOpenOrdersAtTheTable()
    {
        Orders o;
        const int t1 = o.table(QStringLiteral("T1"));
        const int t2 = o.table(QStringLiteral("T2"));
        const int order = o.orderAt(t1);
        // T2 already has an open order, so the transfer asks whether to merge.
        const int there = o.orderAt(t2);
        AddLine(o.db(), order, o.soup, 1, 10);
        o.show(order);
        // The scripted answer is no: the order moves to T2 but is not merged into the order there.
        o.prompter.answerYesNo(false);

        QVERIFY(o.actions->TransferToTable(QStringLiteral("T2")));
        // The question's typographic apostrophe reaches the user as written, not as Latin-1 bytes.
        QVERIFY(o.prompter.shown.last().endsWith(QStringLiteral("order on destination’s table?")));
        // Both open orders now stand at T2, and the order that was already there received none of
        // the moved lines.
        QCOMPARE(o.count(QStringLiteral("select count(*) from sorder where status=0 and tableid=:id"), t2),
                 2);
        QCOMPARE(o.count(QStringLiteral("select count(*) from menuitem where orderid=:id"), there), 0);
    }

    // Merging moves the lines, the order and tips payments, the account postings they made and the
    // loyalty points; deposits are not the order's and stay; balances are not touched.
    void mergingMovesPaymentsAndPostingsWithTheLines()
    {
        Orders o;
        const int t1 = o.table(QStringLiteral("T1"));
        const int t2 = o.table(QStringLiteral("T2"));
        const int order = o.orderAt(t1);
        const int there = o.orderAt(t2);
        AddLine(o.db(), order, o.soup, 2, 10);
        AddLine(o.db(), there, o.steak, 1, 25);
        // The client's account balance of 20 is checked again at the end, to show that moving
        // postings does not recalculate it.
        const int client = InsertRow(
            o.db(), QStringLiteral("client"), QStringLiteral("clientid"),
            {{QStringLiteral("lname"), QStringLiteral("Guest")}, {QStringLiteral("accountbalance"), 20}});
        // Three payments on the order, with paidforid 0, 1 and 2; only those below 2 follow the
        // merge.
        for (int paidfor : {0, 1, 2})
            InsertRow(o.db(), QStringLiteral("orderpmnt"), QStringLiteral("orderpmntid"),
                      {{QStringLiteral("orderid"), order},
                       {QStringLiteral("paidforid"), paidfor},
                       {QStringLiteral("paid"), 10},
                       {QStringLiteral("net"), 10}});
        // An account posting that names the order through moveorderid; stayid 7 lets the check
        // below find it after the move.
        InsertRow(o.db(), QStringLiteral("clientaccount"), QStringLiteral("clientaccountid"),
                  {{QStringLiteral("clientid"), client},
                   {QStringLiteral("amount"), 20},
                   {QStringLiteral("movetypeid"), 0},
                   {QStringLiteral("moveorderid"), order},
                   {QStringLiteral("stayid"), 7}});
        InsertRow(o.db(), QStringLiteral("loyaltypoint"), QStringLiteral("loyaltypointid"),
                  {{QStringLiteral("clientid"), client},
                   {QStringLiteral("orderid"), order},
                   {QStringLiteral("points"), 2}});
        // Points spent on a deposit with the order's number are the deposit's.
        InsertRow(o.db(), QStringLiteral("loyaltypoint"), QStringLiteral("loyaltypointid"),
                  {{QStringLiteral("clientid"), client},
                   {QStringLiteral("orderid"), order},
                   {QStringLiteral("cadepositid"), order},
                   {QStringLiteral("points"), -10}});
        o.show(order);
        o.prompter.answerYesNo(true);

        // The old order row is gone after the merge, and the target order holds its own steak plus
        // the moved soup line.
        QVERIFY(o.actions->TransferToTable(QStringLiteral("T2")));
        QCOMPARE(o.count(QStringLiteral("select count(*) from sorder where orderid=:id"), order), 0);
        QCOMPARE(o.count(QStringLiteral("select count(*) from menuitem where orderid=:id"), there), 2);
        QCOMPARE(o.count(QStringLiteral("select count(*) from orderpmnt where orderid=:id and paidforid<2"),
                         there),
                 2);
        // The payment with paidforid 2 still names the old order id, even though that order no
        // longer exists.
        QCOMPARE(o.count(QStringLiteral("select count(*) from orderpmnt where orderid=:id and paidforid=2"),
                         order),
                 1);
        QCOMPARE(
            o.count(QStringLiteral("select count(*) from clientaccount where moveorderid=:id and stayid=7"),
                    there),
            1);
        QCOMPARE(o.count(QStringLiteral("select count(*) from loyaltypoint where orderid=:id"), there), 1);
        // The 2 points earned move to the target order; the -10 spent on the deposit stay under
        // the old id.
        QCOMPARE(o.count(QStringLiteral("select sum(points) from loyaltypoint where orderid=:id"), order),
                 -10);
        QCOMPARE(o.value(QStringLiteral("select accountbalance from client where clientid=:c"),
                         {{QStringLiteral("c"), client}})
                     .toDouble(),
                 20.0);
        // The screen shows the merged order at its table.
        QCOMPARE(o.ctx.CurrentOrderId, there);
        // Worked: 2 x 10.00 soup + 25.00 steak = 45.00, both in the workflow's totals and in the
        // stored subtotal.
        QCOMPARE(o.wf->totals().subtotal, 45.0);
        QCOMPARE(o.value(QStringLiteral("select subtotal from sorder where orderid=:o"),
                         {{QStringLiteral("o"), there}})
                     .toDouble(),
                 45.0);
    }

    void closingTheSplitWithoutMovesLeavesNoEmptyOrder()
    {
        Orders o;
        const int t1 = o.table(QStringLiteral("T1"));
        const int order = o.orderAt(t1);
        const int line = AddLine(o.db(), order, o.soup, 3, 10);
        o.show(order);

        // BeginSplit returns the order being split and switches the context to a new order.
        int source = o.actions->BeginSplit();
        QCOMPARE(source, order);
        const int fresh = o.ctx.CurrentOrderId;
        QVERIFY(fresh != order);
        // Ending with nothing moved deletes the new order and makes the source current again.
        o.actions->EndSplit(source, fresh);
        QCOMPARE(o.count(QStringLiteral("select count(*) from sorder where orderid=:id"), fresh), 0);
        QCOMPARE(o.ctx.CurrentOrderId, order);

        // With a line moved both orders stay, each with its totals stored.
        source = o.actions->BeginSplit();
        const int second = o.ctx.CurrentOrderId;
        QCOMPARE(o.actions->SplitMove(source, line, second, 1), MoveResult::Moved);
        o.actions->EndSplit(source, second);
        // Worked: 3 soups at 10.00, one moved, leave 20.00 on the source and 10.00 on the part.
        QCOMPARE(o.total(order), 20.0);
        QCOMPARE(o.total(second), 10.0);
    }

    // Three parts: two copies, every part with parts count 3 and a third of the total; the copies
    // keep each line's commission, serial number, expiry date, cost and modifiers.
    void dividingMakesEqualParts()
    {
        Orders o;
        const int order = o.orderAt(o.table(QStringLiteral("T1")));
        // The steak line is given status 1 and every attribute that the copies are later checked
        // for.
        const int line = AddLine(o.db(), order, o.steak, 1, 25, 1);
        o.db().exec(
            QStringLiteral("update menuitem set hostessid=3, comrate=5, comamount=1.25, serialn='SN1', "
                           "expdate='2030-01-01', cost=7 where menuitemid=:m"),
            {{QStringLiteral("m"), line}});
        o.addModifier(line, 1, 5);
        // Worked total: 25.00 steak + 5.00 sauce + 3 x 10.00 soup = 60.00, a third of which is
        // 20.00.
        AddLine(o.db(), order, o.soup, 3, 10);
        o.show(order);

        QCOMPARE(o.actions->Divide(3), DivideResult::Divided);
        const QList<QSqlRecord> parts =
            o.db().rows(QStringLiteral("select orderid, partscount, total, orderno, istaxfree from "
                                       "sorder order by orderid"));
        QCOMPARE(parts.size(), 3);
        // Each of the three parts must get its own order number, so the set must end with three
        // entries.
        QSet<int> numbers;
        for (const QSqlRecord& p : parts) {
            QCOMPARE(p.value(1).toInt(), 3);
            QCOMPARE(p.value(2).toDouble(), 20.0);
            numbers << p.value(3).toInt();
        }
        QCOMPARE(numbers.size(), 3);
        // The workflow shows a part of 20.00 after the division.
        QCOMPARE(o.wf->totals().total, 20.0);
        // Counts steak lines on orders other than the original that match all the copied
        // attributes and carry a modifier priced 5; the two copies give 2.
        const QList<QSqlRecord> copies = o.db().rows(
            QStringLiteral(
                "select count(*) from menuitem m where m.orderid<>:o and m.status=1 and m.hostessid=3 and "
                "m.comrate=5 and m.comamount=1.25 and m.serialn='SN1' and m.expdate='2030-01-01' and "
                "m.cost=7 "
                "and exists (select 1 from menumod d where d.menuitemid=m.menuitemid and d.price=5)"),
            {{QStringLiteral("o"), order}});
        QCOMPARE(copies.first().value(0).toInt(), 2);

        // A divided order is refused a second division with the recorded error, and no orders are
        // added.
        QCOMPARE(o.actions->Divide(2), DivideResult::AlreadyDivided);
        QCOMPARE(o.prompter.errors,
                 QStringList{QStringLiteral(
                     "This order has already been divided. We cannot divide it second time.")});
        QCOMPARE(o.value(QStringLiteral("select count(*) from sorder")).toInt(), 3);
    }

    // A division that cannot finish leaves the order as it was: one order, one part.
    void aDivisionThatStopsChangesNothing_data()
    {
        QTest::addColumn<bool>("userStops");
        QTest::newRow("database error") << false;
        QTest::newRow("stopped by the user") << true;
    }

    void aDivisionThatStopsChangesNothing()
    {
        QFETCH(bool, userStops);
        Orders o;
        const int order = o.orderAt(o.table(QStringLiteral("T1")));
        AddLine(o.db(), order, o.soup, 3, 10);
        o.show(order);
        // Stores the totals first, so the final check of 30.00 (3 x 10.00) shows the stored
        // figures did not change.
        o.wf->UpdateAll();
        if (userStops) {
            o.prompter.cancelProgressAt(2);
        } else {
            // The third part cannot be written.
            o.db().execRaw(QStringLiteral("CREATE EXCEPTION TST_NO_PART 'no more parts'"));
            o.db().execRaw(
                QStringLiteral("CREATE TRIGGER TST_NO_PART_BI FOR SORDER BEFORE INSERT AS BEGIN "
                               "IF ((SELECT COUNT(*) FROM SORDER) >= 3) THEN EXCEPTION TST_NO_PART; END"));
        }

        // A user's stop gives Stopped and the trigger gives Failed; in both cases the copies
        // already written are gone afterwards, and the order keeps partscount 1.
        QCOMPARE(o.actions->Divide(4), userStops ? DivideResult::Stopped : DivideResult::Failed);
        QCOMPARE(o.value(QStringLiteral("select count(*) from sorder")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("select count(*) from menuitem")).toInt(), 1);
        QCOMPARE(o.count(QStringLiteral("select partscount from sorder where orderid=:id"), order), 1);
        QCOMPARE(o.total(order), 30.0);
        QCOMPARE(o.wf->totals().total, 30.0);
        // The progress, then why nothing changed.
        QCOMPARE(o.prompter.shown.size(), 2);
        QVERIFY2(o.prompter.shown.last().startsWith(userStops
                                                        ? QStringLiteral("Dividing was stopped.")
                                                        : QStringLiteral("The order was not divided: ")),
                 qPrintable(o.prompter.shown.last()));
    }

    void refundingALine()
    {
        Orders o;
        const int sold = AddOrder(o.db(), 1, 1, 1);
        // A closed sale holding one soup at 12.50; the open order's line of 2 is refunded against
        // it.
        const int soldLine = AddLine(o.db(), sold, o.soup, 1, 12.5, 8);
        const int order = AddOrder(o.db(), 2);
        const int line = AddLine(o.db(), order, o.soup, 2, 12.5);

        // Before any refund the form loaded for a line names the line's own order as
        // refundorderid.
        const std::optional<RefundLineForm> f = LoadRefundLine(o.db(), line);
        QVERIFY(f);
        QCOMPARE(f->refundorderid, order);
        QCOMPARE(f->itemName, QStringLiteral("Soup"));
        // The sale's soup lines that can be refunded, given the line being refunded; here only the
        // one sold line.
        const QList<RefundableLine> lines = RefundableLines(o.db(), sold, o.soup, line);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().menuitemid, soldLine);

        // The refunded line takes the negated price and status 4, keeps its quantity of 2, and
        // records the sale, the sale's line and the reason.
        QVERIFY(RefundLine(o.db(), line, sold, soldLine, 12.5, QStringLiteral("cold")));
        const QSqlRecord r =
            o.db()
                .rows(
                    QStringLiteral("select price, status, qty, refundorderid, refundmenuitemid, refundreason "
                                   "from menuitem where menuitemid=:m"),
                    {{QStringLiteral("m"), line}})
                .first();
        QCOMPARE(r.value(0).toDouble(), -12.5);
        QCOMPARE(r.value(1).toInt(), 4);
        QCOMPARE(r.value(2).toDouble(), 2.0);
        QCOMPARE(r.value(3).toInt(), sold);
        QCOMPARE(r.value(4).toInt(), soldLine);
        QCOMPARE(r.value(5).toString(), QStringLiteral("cold"));
        // Loaded again, the form shows the positive price and the sale's id.
        const std::optional<RefundLineForm> again = LoadRefundLine(o.db(), line);
        QCOMPARE(again->price, 12.5);
        QCOMPARE(again->refundorderid, sold);
        // A closed order's line is not refunded.
        QVERIFY(!RefundLine(o.db(), soldLine, sold, std::nullopt, 1, {}));
    }

    // The refund pays back what was paid: with a discount in money or in percent, the refund's
    // total is minus the sale's; modifiers come negated and the sale keeps its own.
    void refundingAnOrder_data()
    {
        QTest::addColumn<int>("discType");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("discPerc");
        // discType 0 with a zero fraction is no discount; the third row uses type 0 with a
        // fraction of 0.10.
        QTest::newRow("no discount") << 0 << 0.0 << 0.0;
        QTest::newRow("currency discount") << 1 << 5.0 << 0.0;
        QTest::newRow("percent discount") << 0 << 0.0 << 10.0;
    }

    void refundingAnOrder()
    {
        QFETCH(int, discType);
        QFETCH(double, discount);
        QFETCH(double, discPerc);
        Orders o;
        const int sold = o.orderAt(o.table(QStringLiteral("T1")));
        const int line = AddLine(o.db(), sold, o.steak, 2, 25);
        o.addModifier(line, 1, 2);
        o.db().exec(QStringLiteral("update sorder set invno='INV-7' where orderid=:o"),
                    {{QStringLiteral("o"), sold}});
        o.show(sold);
        OrderDiscount d;
        // The int from the data row is cast to DiscountType directly, so 0 and 1 must match that
        // enum's values.
        d.type = DiscountType(discType);
        d.amount = discount;
        d.fraction = discPerc / 100;
        o.wf->setDiscount(d);
        // Whatever sorder.total holds after the discount is what the refund must negate.
        const double paid = o.total(sold);
        // The sale is closed with status 1 so that RefundOrder accepts it.
        o.db().exec(QStringLiteral("update sorder set status=1 where orderid=:o"),
                    {{QStringLiteral("o"), sold}});

        NewOrderFields f;
        f.orderno = 9;
        f.workerid = 1;
        // A fixed date for the refund order, so each run of the test stores the same fields.
        f.sdate = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
        const int refund = RefundOrder(o.db(), o.prompter, sold, f);
        QVERIFY(refund > 0);
        o.show(refund);
        QCOMPARE(o.wf->totals().total, -paid);
        // The refund carries the sale's invoice number as its reference number.
        QCOMPARE(o.wf->header().refno, QStringLiteral("INV-7"));
        QCOMPARE(
            o.count(
                QStringLiteral(
                    "select count(*) from menuitem where orderid=:id and status=4 and price=-25 and qty=2"),
                refund),
            1);
        // The copied sauce on the refund's line is priced -2; the next check shows the sale's own
        // sauce still at 2.
        QCOMPARE(
            o.count(QStringLiteral(
                        "select count(*) from menumod where price=-2 and menuitemid in (select menuitemid "
                        "from menuitem where orderid=:id and refundmenuitemid is not null)"),
                    refund),
            1);
        QCOMPARE(
            o.count(QStringLiteral("select count(*) from menumod where menuitemid=:id and price=2"), line),
            1);
        // An open order is not refunded.
        QCOMPARE(RefundOrder(o.db(), o.prompter, refund, f), 0);
    }

    // A closed order is refunded once; the sale of a gift card is refunded only while the card
    // holds what it was sold for, and the refund uses the card up.
    void anOrderIsRefundedOnce()
    {
        Orders o;
        // A 50.00 item of item type 1, so its sale is tied to the gift card below through
        // soitemid.
        const int card = AddItem(o.db(), QStringLiteral("Gift card"), 50,
                                 {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("itemtype"), 1}});
        const int sold = AddOrder(o.db(), 1, 1, 1);
        const int line = AddLine(o.db(), sold, card, 1, 50, 8);
        // The card was sold for 50 but holds 30, so the first refund must fail.
        const int giftcard = InsertRow(o.db(), QStringLiteral("giftcard"), QStringLiteral("giftcardid"),
                                       {{QStringLiteral("code"), QStringLiteral("GC-1")},
                                        {QStringLiteral("amount"), 50},
                                        {QStringLiteral("balance"), 30},
                                        {QStringLiteral("sdate"), QDateTime(QDate(2024, 3, 1), QTime(12, 0))},
                                        {QStringLiteral("soitemid"), line},
                                        {QStringLiteral("status"), 0}});
        NewOrderFields f;
        f.orderno = 9;
        f.workerid = 1;
        f.sdate = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
        // Reads the card's balance and edate, which must both stay unchanged on a refusal and
        // change on a refund.
        const auto cardState = [&] {
            return o.db()
                .rows(QStringLiteral("select balance, edate from giftcard where giftcardid=:g"),
                      {{QStringLiteral("g"), giftcard}})
                .first();
        };

        // Refused with the card's code in the message; no refund order is made and the balance
        // stays 30.
        QCOMPARE(RefundOrder(o.db(), o.prompter, sold, f), 0);
        QCOMPARE(
            o.prompter.errors,
            QStringList{QStringLiteral(
                "The gift card GC-1 sold with this order has been used. The order cannot be refunded.")});
        QCOMPARE(o.value(QStringLiteral("select count(*) from sorder")).toInt(), 1);
        QCOMPARE(cardState().value(0).toDouble(), 30.0);

        // With the full 50 back on the card, the refund goes through, sets the balance to 0 and
        // gives edate a value.
        o.db().exec(QStringLiteral("update giftcard set balance=50 where giftcardid=:g"),
                    {{QStringLiteral("g"), giftcard}});
        const int refund = RefundOrder(o.db(), o.prompter, sold, f);
        QVERIFY(refund > 0);
        QCOMPARE(cardState().value(0).toDouble(), 0.0);
        QVERIFY(!cardState().value(1).isNull());

        // However the refund order stands, the sale is not refunded again.
        o.db().exec(QStringLiteral("update sorder set status=1 where orderid=:o"),
                    {{QStringLiteral("o"), refund}});
        QCOMPARE(RefundOrder(o.db(), o.prompter, sold, f), 0);
        // The message names the refund by its order number, 9 from f.orderno, and still only the
        // sale and one refund exist.
        QCOMPARE(o.prompter.errors.last(),
                 QStringLiteral("This order has already been refunded by order 9."));
        QCOMPARE(o.value(QStringLiteral("select count(*) from sorder")).toInt(), 2);
    }
};

VELMORA_TEST_MAIN(TstOrderMoves)
#include "tst_ordermoves.moc"
