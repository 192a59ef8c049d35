// Two workstations on one order: the order's row decides who writes, so no add, removal or
// dialog answer of one is lost or lands on an order the other has closed.
#include "FakeOrderDialogs.h"
#include "NoOrderDialogs.h"
#include "core/Prompter.h"
#include "db/CreateDatabase.h"
#include "inventory/StockMoves.h"
#include "orders/LineModifiers.h"
#include "orders/OrderEngine.h"
#include "orders/OrderLock.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QSqlDatabase>
#include <latch>
#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace {

// Checks that two workstations working on one order lose none of each other's changes and never
// write to an order the other has closed or deleted. onTwoWorkstations runs one piece of work on
// two threads at once, each with its own named connection, order engine and silent prompter, and
// returns every exception and recorded message. The tests then read the rows back: a hundred adds
// from each station, removals and modifier changes, the WriteOpenOrder guards, and a dialog
// answered after another connection closed the order. plainSettings supplies the engine settings
// for both the helper and the dialog test.
OrderEngineSettings plainSettings()
{
    OrderEngineSettings s;
    // Stock is taken out explicitly by StockOutForOrder with its own StockSettings in the add
    // test, not by the engine during the adds.
    s.useInventoryModule = false;
    // With grouping on, repeated adds of one item are expected on a single line, which the add
    // test checks as one line with qty 200.
    s.groupSameItems = true;
    return s;
}

using NoDialogs = velmora::test::NoOrderDialogs;

// Runs work on two workstations at once, each a thread with a connection of its own and an
// order screen showing orderid. Returns what went wrong (errors, messages), empty when nothing.
QStringList onTwoWorkstations(const QString& path, int orderid,
                              const std::function<void(OrderEngine&, Db&, int station)>& work)
{
    // One list per station, indexed by n (0 or 1), so each thread appends only to its own list and
    // no lock is needed; they are joined only after both threads have finished.
    QStringList problems[2];
    // Each station waits here until both have tried to connect, so the work of the two starts
    // together rather than one running to the end before the other connects.
    std::latch started(2);
    auto station = [&](int n) {
        const QString name = QStringLiteral("station%1").arg(n);
        {
            const QString error = OpenConnection(name, path);
            // The station arrives before it checks the error, so a failed connection still counts
            // down the latch; returning first would leave the other thread blocked in
            // arrive_and_wait forever.
            started.arrive_and_wait();
            if (!error.isEmpty()) {
                problems[n] << error;
                return;
            }
            // Db, prompter, dialogs and engine live in this inner scope, so they are gone before
            // removeDatabase runs; Qt warns when a connection is removed while a QSqlDatabase
            // still uses it.
            Db db(name);
            SilentPrompter prompter;
            NoDialogs dialogs;
            OrderContext ctx;
            // The engine starts as an order screen that already shows this order as opened.
            ctx.CurrentOrderId = orderid;
            ctx.blOrderOpened = true;
            OrderEngine engine(db, ctx, dialogs, prompter, plainSettings());
            try {
                // An exception from the work, such as a refused removal that the work throws,
                // becomes a problem for this station instead of ending the thread.
                work(engine, db, n);
            } catch (const std::exception& e) {
                problems[n] << QString::fromUtf8(e.what());
            }
            // Messages the silent prompter recorded count as problems too, so a refusal that the
            // engine only reports to the user still fails the test.
            problems[n] << prompter.shown;
            db.handle().close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    // Both threads are joined before the lists are read, because the lambda captures problems and
    // started by reference.
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    return problems[0] + problems[1];
}

} // namespace

class TstTwoWorkstations : public QObject
{
    Q_OBJECT
private slots:
    // elsewhere is SQL run on the other connection before the checks (empty runs nothing); open is
    // what both write guards should return.
    void onlyAnOpenOrderIsTaken_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << "" << true;
        QTest::newRow("closed") << "update sorder set status=1" << false;
        QTest::newRow("deleted") << "delete from sorder" << false;
    }
    void onlyAnOpenOrderIsTaken()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, open);
        TestDb t;
        const int orderid = AddOrder(t.db(), 1);
        const int line = AddLine(t.db(), orderid, AddItem(t.db(), QStringLiteral("Tea"), 2), 1, 2);
        // t.other() is a second connection to the same database and plays the other workstation.
        if (!elsewhere.isEmpty()) t.other().exec(elsewhere);
        int ran = 0;
        // The guard runs the callback only for an open order and returns whether it did: open
        // gives ran 2 after both calls, closed (status=1) or deleted gives 0.
        QCOMPARE(WriteOpenOrder(t.db(), orderid, [&] { ++ran; }), open);
        // The same check reached through a line id; in the deleted row only sorder is removed, yet
        // the guard still refuses.
        QCOMPARE(WriteOpenOrderOfLine(t.db(), line, [&] { ++ran; }), open);
        QCOMPARE(ran, open ? 2 : 0);
    }

    // A hundred adds from each station must all reach one grouped line: a lost update shows as qty
    // below 200 or as a second line.
    void addsOfTwoWorkstationsAllLandOnOneLine()
    {
        TestDb t;
        const int orderid = AddOrder(t.db(), 1);
        // isstockitem is set so that the later stock-out counts this item.
        const int itemid = AddItem(t.db(), QStringLiteral("Espresso"), 2.2,
                                   {{QStringLiteral("isstockitem"), QStringLiteral("1")}});
        const QStringList problems = onTwoWorkstations(t.path(), orderid, [&](OrderEngine& e, Db&, int) {
            for (int i = 0; i < 100; ++i)
                e.AddToOrder(itemid, 0, 1);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        const QList<OrderLine> lines = LoadOrderLines(t.db(), orderid);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().qty, 200.0);
        // and the close takes all two hundred out of stock
        StockSettings stock;
        // The inventory module is on only here, so the close moves stock once for the whole line:
        // one line of 200 gives a sum of -200.
        stock.useInventoryModule = true;
        TInvChange inv(t.db(), stock);
        StockOutForOrder(inv, orderid);
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select sum(qty) from invchange where itemid=:itemid"),
                             {{QStringLiteral("itemid"), itemid}})
                     .toDouble(),
                 -200.0);
    }

    // Each loop removes one water on both stations, while station 0 adds a fries modifier to the
    // steak and station 1 removes one. Water starts at 300, so 200 removals leave 100. The
    // modifier row starts at 150, and the test expects 150 + 100 − 100 = 150, so no add or removal
    // may be lost.
    void removalsAndModifiersOfTwoWorkstationsAllCount()
    {
        TestDb t;
        const int orderid = AddOrder(t.db(), 1);
        const int modcat = AddModCat(t.db(), QStringLiteral("Sides"));
        const int fries = AddModifier(t.db(), modcat, QStringLiteral("Fries"), 1);
        const int water = AddLine(t.db(), orderid, AddItem(t.db(), QStringLiteral("Water"), 1), 300, 1);
        const int steak = AddLine(
            t.db(), orderid,
            AddItem(t.db(), QStringLiteral("Steak"), 20, {{QStringLiteral("modcatid"), modcat}}), 1, 20);
        // The modifier row starts at qty 150, so a hundred removals never take it down to nothing.
        const int menumodid = InsertRow(t.db(), QStringLiteral("menumod"), QStringLiteral("menumodid"),
                                        {{QStringLiteral("menuitemid"), steak},
                                         {QStringLiteral("modifierid"), fries},
                                         {QStringLiteral("qty"), 150},
                                         {QStringLiteral("price"), 1}});
        const QStringList problems =
            onTwoWorkstations(t.path(), orderid, [&](OrderEngine& e, Db& db, int station) {
                // Each station opens its modifier session on its own connection, for the steak
                // line.
                ModifierSession mods(db, steak);
                for (int i = 0; i < 100; ++i) {
                    // A false return is a refusal; throwing turns it into a problem for this
                    // station.
                    if (!e.RemoveItemQty(orderid, water, false, 1))
                        throw std::runtime_error("a removal was refused");
                    // one workstation adds modifiers while the other takes them off
                    if (station == 0)
                        mods.add(fries);
                    else
                        e.RemoveModifier(menumodid);
                }
            });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(LoadOrderLine(t.db(), water)->qty, 100.0);
        QCOMPARE(t.db().scalar(QStringLiteral("select qty from menumod")).toInt(), 150);
    }

    // dialog names the dialog that is answered late; elsewhere, run on the other connection while
    // that dialog is open, closes or deletes the order.
    void dialogAnsweredAfterTheOrderClosedElsewhereWritesNothing_data()
    {
        QTest::addColumn<QString>("dialog"); // the one that answers after the order was closed
        QTest::addColumn<QString>("elsewhere");
        const QString closed = QStringLiteral("update sorder set status=1");
        QTest::newRow("modifiers") << "modifiers" << closed;
        QTest::newRow("hostess") << "hostess" << closed;
        QTest::newRow("price") << "price" << closed;
        QTest::newRow("price, order deleted") << "price"
                                              << "delete from sorder";
        QTest::newRow("quantity") << "quantity" << closed;
    }
    void dialogAnsweredAfterTheOrderClosedElsewhereWritesNothing()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, elsewhere);
        TestDb t;
        ScriptedPrompter prompter;
        FakeOrderDialogs dialogs;
        OrderContext ctx;
        ctx.CurrentOrderId = AddOrder(t.db(), 1);
        ctx.blOrderOpened = true;
        OrderEngineSettings s = plainSettings();
        // Needed so that ChangeItemQty shows the quantity dialog in the quantity row.
        s.showChooseItemQty = true;
        OrderEngine engine(t.db(), ctx, dialogs, prompter, s);
        int dropped = 0;
        // The order must be dropped exactly once when the late answer finds it closed.
        engine.hooks().orderDropped = [&] { ++dropped; };

        const int modcat = AddModCat(t.db(), QStringLiteral("Sides"));
        const int fries = AddModifier(t.db(), modcat, QStringLiteral("Fries"), 1);
        // The item asks the late dialog and every dialog after it.
        QVariantMap asks{{QStringLiteral("askforprice"), QStringLiteral("1")}};
        // The asks build the chain modifiers, then hostess, then price: the late dialog is the
        // first one shown, and those after it are asked too but must never appear.
        if (dialog != QLatin1String("price"))
            asks.insert(QStringLiteral("choosehostess"), QStringLiteral("1"));
        if (dialog == QLatin1String("modifiers")) asks.insert(QStringLiteral("modcatid"), modcat);
        const int steak = AddItem(t.db(), QStringLiteral("Steak"), 18, asks);
        // The modifier add made inside the open dialog must fail, because the order was closed
        // while the dialog was showing; QVERIFY here returns only from the lambda.
        dialogs.onModifiers = [&](ModifierSession& m) { QVERIFY(!m.add(fries)); };
        // Answers for every dialog: worker 7, price 21.5, qty 5.0; none of them may reach the
        // line.
        dialogs.workerAnswers << WorkerRow{7, QStringLiteral("Ann"), QStringLiteral("Lee"), {}};
        dialogs.priceAnswers << 21.5;
        dialogs.qtyAnswers << 5.0;
        // The first dialog shown runs the statement on the other connection, so the order is gone
        // before that dialog's answer comes back.
        dialogs.whileOpen = [&] { t.other().exec(elsewhere); };

        // The quantity row changes an existing line of qty 1 at 18; the others add the item, which
        // writes the line before any dialog is shown.
        if (dialog == QLatin1String("quantity"))
            engine.ChangeItemQty(AddLine(t.db(), ctx.CurrentOrderId, steak, 1, 18));
        else
            engine.AddToOrder(steak, 0, 1); // the line goes in before the dialogs

        // Exactly one message, so no later step adds a second prompt.
        QCOMPARE(prompter.shown,
                 QStringList{QStringLiteral("This order has already been closed on another workstation.")});
        QCOMPARE(dropped, 1);
        // The dropped order is no longer the current one.
        QCOMPARE(ctx.CurrentOrderId, 0);
        const QList<QSqlRecord> lines =
            t.db().rows(QStringLiteral("select qty, price, hostessid from menuitem"));
        QCOMPARE(lines.size(), 1);
        // The line keeps qty 1, price 18 and no hostess, so none of the answers (5.0, 21.5, worker
        // 7) was written.
        QCOMPARE(lines.first().value(0).toDouble(), 1.0);
        QCOMPARE(lines.first().value(1).toDouble(), 18.0);
        QVERIFY(lines.first().value(2).isNull());
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from menumod")).toInt(), 0);
        // no dialog is shown after the late one
        QCOMPARE(dialogs.workerRequests.size(), dialog == QLatin1String("hostess") ? 1 : 0);
        QCOMPARE(dialogs.priceRequests.size(), dialog == QLatin1String("price") ? 1 : 0);
    }
};

VELMORA_TEST_MAIN(TstTwoWorkstations)
#include "tst_twoworkstations.moc"
