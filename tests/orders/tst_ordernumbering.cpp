/*
 * Checks how order and quote numbers are found and handed out, and how order statuses are named.
 * The next number comes from the newest order of the same kind, and a one-time override entered
 * through a prompter is used up by TakeOrderNo. Client-type numbers count only rows of the same
 * client type. Renumbering rewrites numbers after questions answered by a ScriptedPrompter, with
 * backup and progress going through hooks. cleanup clears the override after every test function
 * so a value left by one test cannot change the next.
 */
#include "core/AppValues.h"
#include "orders/OrderCodes.h"
#include "orders/OrderNumbering.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

using namespace velmora;
using namespace velmora::test;

class TstOrderNumbering : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function; the override is set without any database, so without this
    // reset a failing test could leave one set for the next.
    void cleanup() { SetNextOrderNoOverride(0); }

    void firstOrderAndFirstQuoteOfAnEmptyDatabaseGetOne()
    {
        TestDb t;
        // Kind 1 is an order and kind 0 a quote; with no rows of either kind both start at 1.
        QCOMPARE(NextOrderNo(t.db(), 1), 1);
        QCOMPARE(NextOrderNo(t.db(), 0), 1);
    }

    void numberFollowsTheNewestOrderOfTheSameKind()
    {
        TestDb t;
        AddOrder(t.db(), 5);
        AddOrder(t.db(), 3);
        AddOrder(t.db(), 40, 0); // a quote does not count for orders
        // Newest, not largest: 3 was added after 5, so orders continue at 3 + 1 = 4, while quotes
        // continue from their own 40.
        QCOMPARE(NextOrderNo(t.db(), 1), 4);
        QCOMPARE(NextOrderNo(t.db(), 0), 41);
        // an order without a number counts as 0
        t.db().exec(QStringLiteral("insert into sorder (ordertype, status) values (1, 0)"));
        // That numberless row is now the newest order, so the next number is 0 + 1.
        QCOMPARE(NextOrderNo(t.db(), 1), 1);
    }

    void overrideIsUsedOnceThenNumberingContinuesFromIt()
    {
        TestDb t;
        AddOrder(t.db(), 7);
        ScriptedPrompter p;
        p.answerNumber(100);
        // One number question, answered with 100, sets the override.
        QVERIFY(ChangeNextOrderNumber(p));
        QCOMPARE(p.titles, QStringList{QStringLiteral("Order number change")});
        // TakeOrderNo hands out the override and clears it, as the next check shows.
        const int first = TakeOrderNo(t.db(), 1);
        QCOMPARE(first, 100);
        QCOMPARE(NextOrderNoOverride(), 0);
        AddOrder(t.db(), first);
        // With the override gone, numbering follows the saved order 100.
        QCOMPARE(TakeOrderNo(t.db(), 1), 101);
    }

    void clientTypeNumbering()
    {
        TestDb t;
        QCOMPARE(NextClientTypeNo(t.db(), 2), 1);
        t.db().exec(
            QStringLiteral("insert into sorder (ordertype, clienttypeid, clienttypeno) values (1, 2, 6)"));
        t.db().exec(
            QStringLiteral("insert into sorder (ordertype, clienttypeid, clienttypeno) values (1, 3, 9)"));
        // Only rows with client type 2 count: its 6 gives 7, and type 3's 9 is ignored.
        QCOMPARE(NextClientTypeNo(t.db(), 2), 7);
        QCOMPARE(NextClientTypeNo(t.db(), 0, 5), 5); // no client type: number unchanged
    }

    void statusNames_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::newRow("open") << 0 << "open";
        QTest::newRow("closed") << 1 << "closed";
        QTest::newRow("reconciled") << 2 << "reconciled";
        QTest::newRow("z-closed") << 3 << "z-closed";
        // A code with no name, here 7, reads as open.
        QTest::newRow("unknown reads as open") << 7 << "open";
    }
    void statusNames()
    {
        QFETCH(int, status);
        QFETCH(QString, name);
        QCOMPARE(StatusName(status), name);
    }

    void renumberFromSelectedOrderKeepsItsNumberAndCountsOnAcrossKinds()
    {
        TestDb t;
        ScriptedPrompter p;
        const int a = AddOrder(t.db(), 10);
        const int b = AddOrder(t.db(), 20);
        const int c = AddOrder(t.db(), 3, 0); // a quote in between
        const int d = AddOrder(t.db(), 99);
        p.answerYesNo(true).answerYesNo(true).answerYesNo(false);
        QStringList status;
        bool backedUp = false;
        RenumberHooks hooks;
        hooks.selectedOrderId = [&] { return std::optional<int>(b); };
        hooks.backup = [&] { backedUp = true; };
        hooks.status = [&](const QString& s) { status << s; };
        // With order b selected, a keeps 10 and b keeps 20, and every later row, the quote c
        // included, gets one more than the row before: c is 21 and d is 22. The backup hook must
        // have run, and the status hook reports each checked number.
        QVERIFY(RenumberOrders(t.db(), p, hooks));
        QVERIFY(backedUp);
        QCOMPARE(OrderNo(t.db(), a), 10);
        QCOMPARE(OrderNo(t.db(), b), 20);
        QCOMPARE(OrderNo(t.db(), c), 21);
        QCOMPARE(OrderNo(t.db(), d), 22);
        QCOMPARE(status.last(), QStringLiteral("checked order 22"));
        QCOMPARE(p.shown.last(), QStringLiteral("Done! Close the program and start it again."));
    }

    void renumberAllFromOne()
    {
        TestDb t;
        ScriptedPrompter p;
        const int a = AddOrder(t.db(), 10);
        const int b = AddOrder(t.db(), 10);
        // no orders list showing: the start question is not asked
        p.answerYesNo(true).answerYesNo(true);
        // Both rows numbered 10 come out as 1 and 2, so renumbering from the start also removes
        // duplicate numbers.
        QVERIFY(RenumberOrders(t.db(), p, RenumberHooks{{}, [] {}, {}}));
        QCOMPARE(OrderNo(t.db(), a), 1);
        QCOMPARE(OrderNo(t.db(), b), 2);
    }

    void renumberDeclinedChangesNothing()
    {
        TestDb t;
        ScriptedPrompter p;
        const int a = AddOrder(t.db(), 10);
        p.answerYesNo(false);
        // A single no answer ends it: false is returned and no number changes.
        QVERIFY(!RenumberOrders(t.db(), p));
        QCOMPARE(OrderNo(t.db(), a), 10);
    }

    void defaultBackupCopiesTheSettingsFiles()
    {
        const QString dir = TestTmpDir() + QStringLiteral("/data/");
        QDir().mkpath(dir);
        // Points DataDir() at the temporary folder, so the settings file is written and backed up
        // there and not in a real data folder.
        qputenv("VELMORA_DATA_DIR", dir.toUtf8());
        QFile f(DataDir() + QStringLiteral("default.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Main]\n");
        f.close();
        CopySettingsToBackupFolder();
        // Exactly one file is copied; its name only has to end in default.cfg, so the copy may
        // carry a prefix.
        const QStringList copies = QDir(DataDir() + QStringLiteral("Backup")).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().endsWith(QStringLiteral("default.cfg")));
        // Unset so later tests read the normal data folder.
        qunsetenv("VELMORA_DATA_DIR");
    }
};

VELMORA_TEST_MAIN(TstOrderNumbering)
#include "tst_ordernumbering.moc"
