// The order screen's workflow against a real database: closing with payment and the bill, the
// ways a close stops, tables, whose orders a worker sees, deleting and reopening.
#include "PaymentFixture.h"
#include "inventory/StockMoves.h"
#include "orders/OrderWorkflow.h"
#include "payments/ClientLedger.h"
#include "payments/OrderClosing.h"
#include "payments/OrderDeletion.h"
#include "support/OrderRows.h"
#include "support/TestMain.h"

#include <memory>

using namespace velmora;
using velmora::test::AddItem;
using velmora::test::AddLine;
using velmora::test::PaymentFixture;

namespace {
// The message the workflow shows when the order on screen was closed or deleted elsewhere. Two
// tests compare against it.
const QString kClosedElsewhere = QStringLiteral("This order has already been closed on another workstation.");

// One workstation's order screen over the fixture's database, with the real closing, reopening
// and deleting transactions; payment and the bill are scripted per test.
struct Screen
{
    PaymentFixture f;
    OrderContext ctx;
    OrderWorkflowSettings settings;
    // Worker fields in aggregate order. Tests change single fields, such as isAdmin, before
    // make().
    OrderWorker worker{1, 1, false, true, true, true, true, false, false, false};
    std::unique_ptr<OrderWorkflow> wf;
    int stockItem = 0;
    // Records which scripted steps ran and in what order, for example "payment" then "bill".
    QStringList steps;

    Screen()
    {
        // By default a close asks no bill question and no order type, so a test only meets the
        // steps it sets up.
        settings.askForPrintBillAfterCloseOrder = false;
        settings.showOrderTypeButton = false;
        // Lines count only with an item of an existing category.
        f.db().exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Drinks')"));
        stockItem =
            AddItem(f.db(), QStringLiteral("Wine"), 15,
                    {{QStringLiteral("isstockitem"), QStringLiteral("1")}, {QStringLiteral("itemcatid"), 1}});
        TInvChange inv(f.db(), StockSettings{});
        // 10 units of Wine are received, so stockRows and stock on hand can be checked after a
        // sale.
        inv.RecordStockChange(stockItem, StockChangeType::Received, {}, {}, 4, 0, 10);
    }

    // Builds the workflow from the settings and worker as they are at this call, so a test must
    // change them before calling make(). The steps are wired to the real close, reopen and delete
    // calls, each with a fresh stock journal on the fixture's database.
    OrderWorkflow& make()
    {
        OrderWorkflowSteps s;
        // The scripted payment records itself and pays 30, the full total of an order from
        // orderWithWine.
        s.takePayment = [this](int orderId, int) {
            steps << QStringLiteral("payment");
            pay(orderId, 30);
            return true;
        };
        s.printBill = [this](int) {
            steps << QStringLiteral("bill");
            return true;
        };
        // The same closing settings as the reopen step below, so a close and a reopen of one order
        // use matching rules.
        s.closeOnce = [this](int orderId) {
            TInvChange inv(f.db(), StockSettings{});
            return CloseOrderOnce(f.db(), inv, orderId, OrderClosingSettings{true, 1});
        };
        s.reopen = [this](int orderId) {
            TInvChange inv(f.db(), StockSettings{});
            return ReopenOrder(f.db(), inv, orderId, OrderClosingSettings{true, 1});
        };
        s.deleteOrder = [this](int orderId) {
            TInvChange inv(f.db(), StockSettings{});
            DeleteOrder(f.db(), inv, orderId);
        };
        wf = std::make_unique<OrderWorkflow>(f.db(), ctx, f.prompter, settings, TotalsSettings{}, worker, s);
        return *wf;
    }

    // Inserts one order payment (paidforid 0) at status 0, with paid and net both set to amount.
    void pay(int orderId, double amount)
    {
        f.db().exec(
            QStringLiteral(
                "insert into orderpmnt (orderid, paidforid, status, paid, net) values (:o, 0, 0, :a, :a)"),
            {{QStringLiteral("o"), orderId}, {QStringLiteral("a"), amount}});
    }

    // A new order on the screen with two units of the stock item.
    int orderWithWine(int clientId = 0)
    {
        // The line goes straight into the database, so CalcTotal must run afterwards for the
        // workflow's totals to include it: two at 15 give 30.
        wf->NewOrder(clientId);
        AddLine(f.db(), ctx.CurrentOrderId, stockItem, 2, 15);
        wf->CalcTotal();
        return ctx.CurrentOrderId;
    }

    // A missing row reads as 0, which the deletion test relies on.
    int scalar(const QString& sql, int orderId)
    {
        return f.db().scalar(sql, {{QStringLiteral("o"), orderId}}).toInt();
    }
    int status(int orderId)
    {
        return scalar(QStringLiteral("select status from sorder where orderid=:o"), orderId);
    }
    // Counts stock movements through the order's lines, so it covers both the movement out at the
    // close and the one back at a reopen.
    int stockRows(int orderId)
    {
        return scalar(
            QStringLiteral(
                "select count(*) from invchange where orderitemid in (select menuitemid from menuitem "
                "where orderid=:o)"),
            orderId);
    }
};
} // namespace

class TstOrderWorkflow : public QObject
{
    Q_OBJECT
private slots:
    void closingStoresTotalsClosesAndMovesOn()
    {
        Screen s;
        // With takepayment off and no bill question, the close goes straight to CloseOrderOnce.
        s.settings.takepayment = false;
        OrderWorkflow& wf = s.make();
        const int order = s.orderWithWine();

        QVERIFY(wf.CloseOrderWithPayment());
        // No payment window and no bill asked for: the order closes straight away.
        QVERIFY(s.steps.isEmpty());
        QCOMPARE(s.status(order), 1);
        // The close moves the lines to status 8, and the stored total of 30 is written.
        QCOMPARE(s.scalar(QStringLiteral("select max(status) from menuitem where orderid=:o"), order), 8);
        QCOMPARE(s.f.db()
                     .scalar(QStringLiteral("select total from sorder where orderid=:o"),
                             {{QStringLiteral("o"), order}})
                     .toDouble(),
                 30.0);
        QCOMPARE(s.stockRows(order), 1);
        // The screen moved on to the table's next open order: there is none.
        QCOMPARE(s.ctx.CurrentOrderId, 0);
        QCOMPARE(wf.orderLabel(), QStringLiteral("new"));
        QVERIFY(s.f.prompter.shown.isEmpty());
    }

    void theQuestionAfterPaymentDecidesTheBill()
    {
        Screen s;
        s.settings.askForPrintBillAfterCloseOrder = true;
        OrderWorkflow& wf = s.make();
        const int order = s.orderWithWine();
        // Yes to the bill and don't show again. The workflow's settings then switch from asking to
        // always printing, as checked below.
        s.f.prompter.answerYesNoDontShow(true, true);

        QVERIFY(wf.CloseOrderWithPayment());
        QCOMPARE(s.steps, (QStringList{QStringLiteral("payment"), QStringLiteral("bill")}));
        QVERIFY(!wf.settings().askForPrintBillAfterCloseOrder);
        QVERIFY(wf.settings().printBillAfterCloseOrder);
        QCOMPARE(s.status(order), 1);
        // Every payment row, including the scripted payment's, is closed along with the order.
        QCOMPARE(s.scalar(QStringLiteral("select min(status) from orderpmnt where orderid=:o"), order), 1);
    }

    // Each way a close can stop: nothing of the closing is written, the payments already taken
    // stay with the open order, and the user hears why when there is something to say.
    void aCloseThatStopsLeavesTheOrderOpen_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QStringList>("shown");
        // The rows with "cancel" and "bill" expect no error text, since the user chose them. The
        // stock row expects an error starting with the given prefix.
        QTest::newRow("payment cancelled") << QStringLiteral("cancel") << QStringList();
        QTest::newRow("bill not printed") << QStringLiteral("bill") << QStringList();
        QTest::newRow("stock error") << QStringLiteral("stock")
                                     << QStringList{QStringLiteral("The order was not closed: ")};
    }

    void aCloseThatStopsLeavesTheOrderOpen()
    {
        QFETCH(QString, stop);
        QFETCH(QStringList, shown);
        Screen s;
        s.settings.printBillAfterCloseOrder = true;
        OrderWorkflow& wf = s.make();
        const int order = s.orderWithWine(s.f.client());
        // Each stop replaces one scripted step on the workflow that already exists, leaving the
        // others as make() set them.
        if (stop == QStringLiteral("cancel")) wf.steps().takePayment = [](int, int) { return false; };
        if (stop == QStringLiteral("bill")) wf.steps().printBill = [](int) { return false; };
        if (stop == QStringLiteral("stock")) {
            // The stock journal refuses the sale after the order row, lines and payments were
            // written in the closing transaction.
            s.f.db().execRaw(QStringLiteral("CREATE EXCEPTION TST_NO_STOCK 'stock refused'"));
            // The trigger raises on every stock row of type 8. The close writes that row after the
            // order, line and payment updates in the same transaction, so all of them roll back.
            s.f.db().execRaw(
                QStringLiteral("CREATE TRIGGER TST_NO_STOCK_BI FOR INVCHANGE BEFORE INSERT AS BEGIN "
                               "IF (NEW.CHANGETYPEID = 8) THEN EXCEPTION TST_NO_STOCK; END"));
        }

        QVERIFY(!wf.CloseOrderWithPayment());
        QCOMPARE(s.status(order), 0);
        QCOMPARE(s.scalar(QStringLiteral("select max(status) from menuitem where orderid=:o"), order), 0);
        QCOMPARE(
            s.scalar(QStringLiteral("select count(*) from orderpmnt where orderid=:o and status<>0"), order),
            0);
        QCOMPARE(s.scalar(QStringLiteral("select count(*) from loyaltypoint where orderid=:o"), order), 0);
        QCOMPARE(s.stockRows(order), 0);
        // The screen keeps the order open and current after the failed close, so the user can try
        // again.
        QCOMPARE(s.ctx.CurrentOrderId, order);
        QVERIFY(s.ctx.blOrderOpened);
        // Errors must match in number and each must start with the expected prefix.
        QCOMPARE(s.f.prompter.errors.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(s.f.prompter.errors.at(i).startsWith(shown.at(i)),
                     qPrintable(s.f.prompter.errors.at(i)));
    }

    // Another workstation closes the order while this one is in the payment window: this one
    // writes nothing more (no second stock movement, no second points row) and says so.
    void theCloseOfAnotherWorkstationWins()
    {
        Screen s;
        OrderWorkflow& wf = s.make();
        const int client = s.f.client();
        const int order = s.orderWithWine(client);
        // Points of 3 make the close write a points row, so a second close would show up as a
        // second row.
        s.f.db().exec(QStringLiteral("update sorder set points=3 where orderid=:o"),
                      {{QStringLiteral("o"), order}});
        // Inside this screen's payment step, another connection pays 30 and closes the order. This
        // screen's own close then finds it no longer open.
        wf.steps().takePayment = [&](int orderId, int) {
            Db& other = s.f.t.other();
            TInvChange inv(other, StockSettings{});
            s.pay(orderId, 30);
            return CloseOrderOnce(other, inv, orderId, OrderClosingSettings{true, 1}) == CloseResult::Closed;
        };
        wf.UpdateAll();

        QVERIFY(!wf.CloseOrderWithPayment());
        QCOMPARE(s.f.prompter.shown, QStringList{kClosedElsewhere});
        QCOMPARE(s.status(order), 1);
        // Exactly the one stock movement and one points row from the other workstation's close.
        QCOMPARE(s.stockRows(order), 1);
        QCOMPARE(s.scalar(QStringLiteral("select count(*) from loyaltypoint where orderid=:o"), order), 1);
        QCOMPARE(s.ctx.CurrentOrderId, 0);
    }

    void anOrderDeletedElsewhereIsDropped()
    {
        Screen s;
        OrderWorkflow& wf = s.make();
        const int order = s.orderWithWine();
        // The order is deleted on the other connection, outside this workflow.
        TInvChange inv(s.f.t.other(), StockSettings{});
        DeleteOrder(s.f.t.other(), inv, order);

        QVERIFY(wf.CheckOrderStillOpen());
        // The deleted order gets the same message as one closed elsewhere. The screen drops it,
        // and the close that follows has nothing to close.
        QCOMPARE(s.f.prompter.shown, QStringList{kClosedElsewhere});
        QCOMPARE(s.ctx.CurrentOrderId, 0);
        QVERIFY(!wf.CloseOrderWithPayment());
    }

    void reopeningShowsTheOrderOpenWithItsPayments()
    {
        Screen s;
        OrderWorkflow& wf = s.make();
        const int order = s.orderWithWine();
        // An order payment of 5, plus a deposit payment already at status 1. The reopen must leave
        // the deposit alone.
        s.pay(order, 5);
        s.f.db().exec(
            QStringLiteral(
                "insert into orderpmnt (orderid, paidforid, status, paid, net) values (:o, 2, 1, 9, 9)"),
            {{QStringLiteral("o"), order}});
        QVERIFY(wf.CloseOrderWithPayment());
        // After the close the screen moved away, so the order is loaded again as the current one.
        // It shows as closed with Open Order offered.
        s.ctx.CurrentOrderId = order;
        wf.GetOrder();
        QVERIFY(!s.ctx.blOrderOpened);
        QVERIFY(wf.buttons().openOrder);

        QVERIFY(wf.ReopenCurrentOrder());
        QVERIFY(s.ctx.blOrderOpened);
        // Reopened lines are at 2 and order payments go back to 0. The deposit payment keeps its
        // status 1.
        QCOMPARE(s.scalar(QStringLiteral("select min(status) from menuitem where orderid=:o"), order), 2);
        QCOMPARE(
            s.scalar(QStringLiteral("select max(status) from orderpmnt where orderid=:o and paidforid=0"),
                     order),
            0);
        QCOMPARE(
            s.scalar(QStringLiteral("select status from orderpmnt where orderid=:o and paidforid=2"), order),
            1);
        QCOMPARE(s.stockRows(order), 2); // out at the close, back at the reopening
    }

    void choosingAnotherTable_data()
    {
        QTest::addColumn<bool>("autoSelect");
        QTest::newRow("AutoSelectTable") << true;
        QTest::newRow("without") << false;
    }

    void choosingAnotherTable()
    {
        QFETCH(bool, autoSelect);
        Screen s;
        s.settings.autoSelectTable = autoSelect;
        OrderWorkflow& wf = s.make();
        Db& db = s.f.db();
        const int t1 =
            db.insertReturning(QStringLiteral("insert into rtable (code) values ('T1') returning tableid"));
        const int t2 =
            db.insertReturning(QStringLiteral("insert into rtable (code) values ('T2') returning tableid"));
        // TableIdForCode trims the spaces around the code before looking it up.
        QCOMPARE(TableIdForCode(db, QStringLiteral(" T2 ")), t2);
        const auto orderAt = [&](int table, int minutes, int status) {
            return db.insertReturning(
                QStringLiteral("insert into sorder (orderno, ordertype, status, tableid, "
                               "partscount, sdate, workerid) values "
                               "(1, 1, :s, :t, 1, :d, 1) returning orderid"),
                {{QStringLiteral("s"), status},
                 {QStringLiteral("t"), table},
                 {QStringLiteral("d"), QDateTime(QDate(2024, 5, 1), QTime(12, minutes))}});
        };
        // On T2: an open order at 12:00, an open one at 12:10 and a closed one at 12:20. The
        // latest open one, 12:10, is the one expected to be picked.
        orderAt(t2, 0, 0);
        const int newest = orderAt(t2, 10, 0);
        orderAt(t2, 20, 1);
        s.ctx.CurrentTableId = t1;
        // This screen's order is on T1 when the table change happens.
        const int mine = s.orderWithWine();

        wf.TableChanged(t2);
        // The order left behind is stored with its totals either way.
        QCOMPARE(db.scalar(QStringLiteral("select total from sorder where orderid=:o"),
                           {{QStringLiteral("o"), mine}})
                     .toDouble(),
                 30.0);
        const int table = db.scalar(QStringLiteral("select tableid from sorder where orderid=:o"),
                                    {{QStringLiteral("o"), mine}})
                              .toInt();
        if (autoSelect) {
            // With autoSelectTable the screen switches to T2's newest open order and leaves its
            // own order on T1. Without it, the order on screen moves to T2.
            QCOMPARE(s.ctx.CurrentOrderId, newest);
            QCOMPARE(table, t1);
        } else {
            QCOMPARE(s.ctx.CurrentOrderId, mine);
            QCOMPARE(table, t2); // the order moves to the table chosen
        }
    }

    void whoseOrdersAWorkerGets_data()
    {
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("adminsSeeAll");
        QTest::addColumn<bool>("getsOwn");
        // Only worker 1's own orders when the own-orders setting holds, unless the worker is an
        // admin and admins see all orders.
        QTest::newRow("everyone's") << false << false << false << false;
        QTest::newRow("own only") << true << false << false << true;
        QTest::newRow("admin, own only") << true << true << false << true;
        QTest::newRow("admin who sees all") << true << true << true << false;
    }

    void whoseOrdersAWorkerGets()
    {
        QFETCH(bool, ownOnly);
        QFETCH(bool, admin);
        QFETCH(bool, adminsSeeAll);
        QFETCH(bool, getsOwn);
        Screen s;
        s.settings.workerCanSeeOwnOrders = ownOnly;
        s.settings.adminsCanSeeAllOrders = adminsSeeAll;
        s.worker.isAdmin = admin;
        OrderWorkflow& wf = s.make();
        const auto orderOf = [&](int worker, int minutes) {
            return s.f.db().insertReturning(
                QStringLiteral(
                    "insert into sorder (orderno, ordertype, status, tableid, partscount, sdate, workerid) "
                    "values "
                    "(1, 1, 0, 0, 1, :d, :w) returning orderid"),
                {{QStringLiteral("w"), worker},
                 {QStringLiteral("d"), QDateTime(QDate(2024, 5, 1), QTime(12, minutes))}});
        };
        // Worker 1's order is at 12:00 and worker 2's at 12:30. When visibility is not limited,
        // the later order of worker 2 is the one expected.
        const int own = orderOf(1, 0);
        const int others = orderOf(2, 30);

        wf.GetOrder();
        QCOMPARE(s.ctx.CurrentOrderId, getsOwn ? own : others);
    }

    void deletingUndoesEverythingTheOrderWrote()
    {
        Screen s;
        OrderWorkflow& wf = s.make();
        Db& db = s.f.db();
        const int guest = s.f.client(), company = s.f.client();
        const int order = s.orderWithWine(guest);
        const int line = db.scalar(QStringLiteral("select max(menuitemid) from menuitem where orderid=:o"),
                                   {{QStringLiteral("o"), order}})
                             .toInt();
        TInvChange inv(db, StockSettings{});
        // The order's stock goes out before deletion, so the check at the end shows the delete put
        // it back to 10.
        StockOutForOrder(inv, order);
        // Charged to two accounts, points earned and spent, a gift card sold, three payments.
        for (const auto& [client, amount] : {std::pair{guest, 20.0}, std::pair{company, 10.0}}) {
            db.exec(
                QStringLiteral(
                    "insert into clientaccount (clientid, amount, movetypeid, moveorderid) values (:c, :a, "
                    "0, :o)"),
                {{QStringLiteral("c"), client}, {QStringLiteral("a"), amount}, {QStringLiteral("o"), order}});
            db.exec(
                QStringLiteral("update client set accountbalance = accountbalance + :a where clientid=:c"),
                {{QStringLiteral("c"), client}, {QStringLiteral("a"), amount}});
        }
        // Points earned (3) and spent (-2) on the order. The delete removes both rows.
        for (int points : {3, -2})
            db.exec(
                QStringLiteral("insert into loyaltypoint (clientid, orderid, points) values (:c, :o, :p)"),
                {{QStringLiteral("c"), guest}, {QStringLiteral("o"), order}, {QStringLiteral("p"), points}});
        // Points the guest spent on a deposit that happens to have the order's number.
        AddPoints(db, guest, order, -10, PointsOf::Deposit);
        const int card = s.f.giftCard(QStringLiteral("GC1"), 50);
        db.exec(QStringLiteral("update giftcard set soitemid=:l where giftcardid=:g"),
                {{QStringLiteral("l"), line}, {QStringLiteral("g"), card}});
        // Three payments of 5, one of each kind. Only the deposit payment (paidforid 2) is still
        // there after the delete.
        for (int paidFor : {0, 1, 2})
            db.exec(
                QStringLiteral(
                    "insert into orderpmnt (orderid, paidforid, status, paid, net) values (:o, :p, 0, 5, 5)"),
                {{QStringLiteral("o"), order}, {QStringLiteral("p"), paidFor}});
        // Confirms the delete question.
        s.f.prompter.answerYesNo(true);

        QVERIFY(wf.DeleteCurrentOrder());
        QCOMPARE(s.status(order), 0); // no row: the scalar reads 0
        QCOMPARE(s.scalar(QStringLiteral("select count(*) from sorder where orderid=:o"), order), 0);
        QCOMPARE(s.scalar(QStringLiteral("select count(*) from menuitem where orderid=:o"), order), 0);
        QCOMPARE(s.scalar(QStringLiteral("select count(*) from orderpmnt where orderid=:o"), order),
                 1); // the deposit
        QCOMPARE(s.scalar(QStringLiteral("select count(*) from clientaccount where moveorderid=:o"), order),
                 0);
        QCOMPARE(s.f.balance(guest), 0.0);
        QCOMPARE(s.f.balance(company), 0.0);
        QCOMPARE(s.scalar(QStringLiteral("select sum(points) from loyaltypoint where orderid=:o"), order),
                 -10);
        QCOMPARE(TotalPoints(db, guest), -10);
        // The gift card sold on the order's line is unlinked from it.
        QVERIFY(db.scalar(QStringLiteral("select soitemid from giftcard where giftcardid=:g"),
                          {{QStringLiteral("g"), card}})
                    .isNull());
        TInvChange after(db, StockSettings{});
        QCOMPARE(after.StockOnHand(s.stockItem), 10.0);
        // No order takes its place: the table is free.
        QCOMPARE(s.ctx.CurrentOrderId, 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from sorder")).toInt(), 0);
        QVERIFY(!wf.hasLines());
    }

    // Another till adds a line between this one's payment and its close (while the bill question
    // is open): the close refuses, the order stays open with what was paid, and says so.
    void aLineAddedAfterThePaymentStopsTheClose()
    {
        Screen s;
        s.settings.printBillAfterCloseOrder = true;
        OrderWorkflow& wf = s.make();
        // Replaces the close with one that requires full payment, so the line added during the
        // bill step makes the 30 already paid fall short.
        wf.steps().closeOnce = [&](int orderId) {
            TInvChange inv(s.f.db(), StockSettings{});
            OrderClosingSettings closing{true, 1};
            closing.paidInFull = true;
            return CloseOrderOnce(s.f.db(), inv, orderId, closing);
        };
        const int order = s.orderWithWine();
        wf.steps().printBill = [&](int orderId) {
            // The other till, as its screen does: the line, then the order's new total.
            Db& other = s.f.t.other();
            // On the other connection: one more unit at 15 and a stored total of 45, in the order
            // that till's screen writes them.
            AddLine(other, orderId, s.stockItem, 1, 15);
            other.exec(QStringLiteral("update sorder set total=45 where orderid=:o"),
                       {{QStringLiteral("o"), orderId}});
            return true;
        };

        QVERIFY(!wf.CloseOrderWithPayment());
        QCOMPARE(
            s.f.prompter.errors,
            QStringList{QStringLiteral("This order was changed on another workstation after the payment: "
                                       "what was paid no longer matches its total. The order stays open.")});
        QCOMPARE(s.status(order), 0);
        // The payment of 30 stays with the open order at status 0, and no stock moves.
        QCOMPARE(s.scalar(QStringLiteral("select max(status) from orderpmnt where orderid=:o"), order), 0);
        QCOMPARE(s.stockRows(order), 0);
        QCOMPARE(s.ctx.CurrentOrderId, order);
        // After the refusal the screen reloads the order, so its total shows the other till's 45.
        QCOMPARE(wf.totals().total, 45.0);
        // Once the rest is paid the order closes.
        wf.steps().takePayment = [&](int orderId, int) {
            // A further 15 makes 30 + 15 = 45, which covers the new total, so the close goes
            // through.
            s.pay(orderId, 15);
            return true;
        };
        wf.steps().printBill = [](int) { return true; };
        QVERIFY(wf.CloseOrderWithPayment());
        QCOMPARE(s.status(order), 1);
    }

    // A reconciled or z-closed order has been counted: Open Order says why it stays as it is.
    void aReconciledOrderIsNotReopened()
    {
        Screen s;
        OrderWorkflow& wf = s.make();
        const int order = s.orderWithWine();
        QVERIFY(wf.CloseOrderWithPayment());
        // The order and all its payments are set to status 2 by hand, as a reconciliation would
        // leave them.
        s.f.db().exec(QStringLiteral("update sorder set status=2 where orderid=:o"),
                      {{QStringLiteral("o"), order}});
        s.f.db().exec(QStringLiteral("update orderpmnt set status=2 where orderid=:o"),
                      {{QStringLiteral("o"), order}});
        s.ctx.CurrentOrderId = order;
        wf.GetOrder();

        QVERIFY(!wf.ReopenCurrentOrder());
        QCOMPARE(s.f.prompter.errors, QStringList{QStringLiteral("This order has been reconciled or closed "
                                                                 "with the end of day. It cannot be opened "
                                                                 "again.")});
        // The refused reopen leaves both the order and its payments at 2.
        QCOMPARE(s.status(order), 2);
        QCOMPARE(s.scalar(QStringLiteral("select min(status) from orderpmnt where orderid=:o"), order), 2);
    }
};

VELMORA_TEST_MAIN(TstOrderWorkflow)
#include "tst_orderworkflow.moc"
