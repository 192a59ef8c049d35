/*
 * Runs concurrency checks against a real Firebird server that is started once per test case.
 * initTestCase starts the server with a database file and keeps its connection descriptor. Every
 * test passes that descriptor to stock_till child processes and also opens its own TfrmDM
 * connection. Each test seeds items and stock through that connection, runs two tills at the same
 * moment, then reads invchange and the stock balance back. runBoth relies on RunTwoInLockstep to
 * hold both processes past their read, so every round forces the clash instead of leaving it to
 * timing.
 */
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "db/StockBalance.h"
#include "support/FirebirdServer.h"
#include "support/Lockstep.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::FirebirdServer;

namespace {
// Each lockstep test repeats its clash this many times, with a fresh order or a fresh item per
// round, so one lucky interleaving cannot pass on its own.
constexpr int kRounds = 5;
} // namespace

// Two workstations on the private server move the same stock at the same moment, each in a
// transaction that read the stock before either wrote.
class TstStockServer : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    // Set by initTestCase from the started database. It is the first argument of every stock_till
    // process and is what each test's TfrmDM opens.
    QString m_descriptor;

    // Runs the two workstations with the same arguments, both past their reading before either
    // goes on.
    void runBoth(const QStringList& args)
    {
        const test::LockstepOutcome r =
            test::RunTwoInLockstep(QCoreApplication::applicationDirPath() + QStringLiteral("/stock_till"),
                                   QStringList{m_descriptor} + args);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        // Each till must print exactly one line, "done". A missing line, a third line or an error
        // text fails the round before any stock is checked.
        QCOMPARE(r.output, (QByteArrayList{"done", "done"}));
    }

private slots:
    void initTestCase()
    {
        QString error;
        // startWithDatabase reports failure through error instead of throwing. Checking it here
        // stops the whole case before any test opens an empty descriptor.
        const QString path = m_server.startWithDatabase(QStringLiteral("stock.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_descriptor = m_server.descriptor(path);
    }
    void cleanupTestCase() { m_server.stop(); }

    void twoWorkstationsClosingOneOrderTakeItsStockOnce()
    {
        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("stock-check"));
        QVERIFY(dm.OpenDatabase(m_descriptor));
        Db& db = dm.co();
        const int wine = db.insertReturning(
            QStringLiteral("insert into item (name, isstockitem) values ('Wine', '1') returning itemid"));
        for (int round = 0; round < kRounds; ++round) {
            // A new order each round, with one line of two units of the same wine item, so the
            // expected journal sum grows by a fixed step.
            const int order = db.insertReturning(
                QStringLiteral("insert into sorder (status, partscount) values (1, 1) returning orderid"));
            db.exec(
                QStringLiteral("insert into menuitem (orderid, itemid, qty, price) values (:o, :i, 2, 10)"),
                {{QStringLiteral("o"), order}, {QStringLiteral("i"), wine}});
            runBoth({QStringLiteral("stockout"), QString::number(order), QString::number(wine),
                     QStringLiteral("0")});
            // The running sum of wine moves must fall by exactly 2 per round: -2 after round 0 and
            // -10 after round 4. If both tills had taken the line's stock, it would fall by 4 per
            // round.
            QCOMPARE(db.scalar(QStringLiteral("select sum(qty) from invchange where itemid=:i"),
                               {{QStringLiteral("i"), wine}})
                         .toDouble(),
                     -2.0 * (round + 1));
        }
    }

    void twoWorkstationsSellingTheLastUnitOfALot()
    {
        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("lot-check"));
        QVERIFY(dm.OpenDatabase(m_descriptor));
        Db& db = dm.co();
        for (int round = 0; round < kRounds; ++round) {
            // A fresh flour item each round, so the lot sums below start from nothing.
            const int flour = db.insertReturning(QStringLiteral(
                "insert into item (name, isstockitem) values ('Flour', '1') returning itemid"));
            // FIFO: the first lot holds one unit at 2.00, the second five at 4.00.
            for (const auto& [qty, cost] : {std::pair{1.0, 2.0}, std::pair{5.0, 4.0}})
                db.exec(
                    QStringLiteral(
                        "insert into invchange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, "
                        "cost) values (1, :i, :q, :q, 3, 0, :c)"),
                    {{QStringLiteral("i"), flour}, {QStringLiteral("q"), qty}, {QStringLiteral("c"), cost}});
            runBoth(
                {QStringLiteral("sell"), QStringLiteral("1"), QString::number(flour), QStringLiteral("1")});
            // changetypeid 8 rows are the sale moves. Under FIFO, the first sale takes the single
            // 2.00 unit and the second must move on to the 4.00 lot. Two rows at 2.00 would mean
            // both tills took the same last unit.
            const auto costs =
                db.rows(QStringLiteral("select cost from invchange where itemid=:i and changetypeid=8 "
                                       "order by cost"),
                        {{QStringLiteral("i"), flour}});
            QCOMPARE(costs.size(), 2);
            QCOMPARE(costs.at(0).value(0).toDouble(), 2.0);
            QCOMPARE(costs.at(1).value(0).toDouble(), 4.0);
            // The remaining avqty over the received lots (qty > 0) is 1 + 5 = 6 units minus the
            // two sold, which is 4.
            QCOMPARE(db.scalar(QStringLiteral("select sum(avqty) from invchange where itemid=:i and qty>0"),
                               {{QStringLiteral("i"), flour}})
                         .toDouble(),
                     4.0);
        }
    }

    // Two tills sell the same item over and over at the same time: every sale that went through
    // is in the journal once, and the balance never parts from the journal.
    void twoTillsSellingOneItemKeepBalanceAndJournalTogether()
    {
        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("balance-check"));
        QVERIFY(dm.OpenDatabase(m_descriptor));
        Db& db = dm.co();
        const int beer = db.insertReturning(
            QStringLiteral("insert into item (name, isstockitem) values ('Beer', '1') returning itemid"));
        db.exec(QStringLiteral(
                    "insert into invchange (stocklocid, itemid, qty, avqty, changetypeid, orderitemid, cost) "
                    "values (1, :i, 1000, 1000, 3, 0, 1.5)"),
                {{QStringLiteral("i"), beer}});
        constexpr int kSales = 200;
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/stock_till");
        // Driven by hand instead of through runBoth, because each till here reports how many sales
        // went through, as "done N", not just "done".
        QProcess a, b;
        const QStringList args{m_descriptor, QStringLiteral("sellmany"), QString::number(kSales),
                               QString::number(beer), QStringLiteral("0")};
        a.start(till, args);
        b.start(till, args);
        // Both tills must say "ready" before either gets "go", so their sale loops start together.
        // Each wait for output is allowed 60 seconds.
        for (QProcess* t : {&a, &b}) {
            while (!t->canReadLine())
                QVERIFY2(t->waitForReadyRead(60000), t->readAllStandardError().constData());
            QCOMPARE(t->readLine().trimmed(), QByteArray("ready"));
        }
        a.write("go\n");
        b.write("go\n");
        int sold = 0;
        for (QProcess* t : {&a, &b}) {
            QVERIFY(t->waitForFinished(120000));
            QVERIFY2(t->exitCode() == 0, t->readAllStandardError().constData());
            const QByteArray said = t->readAllStandardOutput().trimmed();
            QVERIFY2(said.startsWith("done "), said.constData());
            // "done " is five characters, so mid(5) is the count of sales that went through.
            sold += said.mid(5).toInt();
        }
        // With 1000 units in stock and 400 sales asked for, no sale has a reason to fail, so the
        // total must be exactly twice kSales.
        QCOMPARE(sold, 2 * kSales);
        // Each sale that went through must appear exactly once in the journal, as one changetypeid
        // 8 row.
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from invchange where itemid=:i and changetypeid=8"),
                      {{QStringLiteral("i"), beer}})
                .toInt(),
            sold);
        const StockBalanceRow balance = ReadStockBalance(db, beer, 1);
        // The balance must match the journal. With 400 sold, qty is 600 and value is 1.5 × 600 =
        // 900.
        QCOMPARE(balance.qty, 1000.0 - sold);
        QCOMPARE(balance.value, 1.5 * (1000.0 - sold));
        QCOMPARE(StockBalanceGaps(db).size(), 0);
    }
};

VELMORA_TEST_MAIN(TstStockServer)
#include "tst_stockserver.moc"
