// Two tills on the private server close the same two hundred orders at the same time, each as
// its order screen does: every order is closed once, paid once and takes its stock out once.
#include "core/DataModule.h"
#include "inventory/TInvChange.h"
#include "support/FirebirdServer.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace velmora;
using velmora::test::FirebirdServer;

namespace {
// Both tills get the same range of this many orders, so their reported counts must add up to
// exactly this number.
constexpr int kOrders = 200;
} // namespace

class TstCloseServer : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    // Connection descriptor for the server database. It is set in initTestCase and passed to the
    // test's own connection and to both till processes.
    QString m_descriptor;

private slots:
    // Starts the private server with a new closing.fdb. Any error text fails the whole test case
    // before any test runs.
    void initTestCase()
    {
        QString error;
        const QString path = m_server.startWithDatabase(QStringLiteral("closing.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_descriptor = m_server.descriptor(path);
    }
    void cleanupTestCase() { m_server.stop(); }

    // Sets up a cash payment option and one stock item priced 10 with received stock. It then adds
    // 200 orders, each with one line of that item at 10, and commits them in a single transaction
    // before either till starts.
    void twoTillsClosingTheSameOrdersCloseEachOnce()
    {
        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("close-check"));
        QVERIFY(dm.OpenDatabase(m_descriptor));
        Db& db = dm.co();
        const int cash =
            db.insertReturning(QStringLiteral("insert into PayOption (name, mediatype, countmedia) values "
                                              "('Cash', 1, '0') returning payoptionid"));
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Drinks')"));
        const int item = test::AddItem(
            db, QStringLiteral("Wine"), 10,
            {{QStringLiteral("itemcatid"), 1}, {QStringLiteral("isstockitem"), QStringLiteral("1")}});
        TInvChange(db, StockSettings{})
            .RecordStockChange(item, StockChangeType::Received, {}, {}, 4, 0, 10000);
        // first and last are the ids of the first and last inserted orders. The tills receive them
        // as a range, and every check below counts rows between them.
        int first = 0, last = 0;
        {
            Transaction t(db);
            for (int i = 0; i < kOrders; ++i) {
                last = test::AddOrder(db, i + 1, 1, 0,
                                      {{QStringLiteral("tableid"), 0},
                                       {QStringLiteral("total"), 10},
                                       {QStringLiteral("workerid"), 1},
                                       {QStringLiteral("sdate"), QDateTime::currentDateTime()}});
                if (i == 0) first = last;
                test::AddLine(db, last, item, 1, 10);
            }
            t.commit();
        }

        // The till helper is expected beside the test binary. Each till receives the descriptor,
        // the order range, the cash option id and its own number, 1 or 2 from ++ws.
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/order_closer");
        QProcess a, b;
        int ws = 0;
        for (QProcess* t : {&a, &b})
            t->start(till, {m_descriptor, QString::number(first), QString::number(last),
                            QString::number(cash), QString::number(++ws)});
        // Waits, up to 60 seconds per read, until each till prints "ready". Only then is "go"
        // written to both, so their closing starts together and not while the other is still
        // starting up.
        for (QProcess* t : {&a, &b}) {
            while (!t->canReadLine())
                QVERIFY2(t->waitForReadyRead(60000), t->readAllStandardError().constData());
            QCOMPARE(t->readLine().trimmed(), QByteArray("ready"));
        }
        a.write("go\n");
        b.write("go\n");
        QVERIFY(a.waitForBytesWritten(10000));
        QVERIFY(b.waitForBytesWritten(10000));
        QVERIFY(a.waitForFinished(240000));
        QVERIFY(b.waitForFinished(240000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
        // Each till prints how many orders it closed. A total of exactly 200 means no order was
        // counted by both tills.
        const int closedA = a.readAllStandardOutput().trimmed().toInt();
        const int closedB = b.readAllStandardOutput().trimmed().toInt();
        qInfo("till 1 closed %d, till 2 closed %d", closedA, closedB);
        QCOMPARE(closedA + closedB, kOrders);

        const Params range{{QStringLiteral("f"), first}, {QStringLiteral("l"), last}};
        const auto count = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql), range).toInt(); };
        QCOMPARE(count("select count(*) from SOrder where orderid between :f and :l and status = 1"),
                 kOrders);
        // Exactly one payment per order, paying its total.
        QCOMPARE(count("select count(*) from OrderPmnt where orderid between :f and :l"), kOrders);
        // count(*) = 1 in the having clause catches an order paid twice, which the plain count
        // above could miss if another order went unpaid. sum(net) = 10 checks that the one payment
        // covers the order's total.
        QCOMPARE(count("select count(*) from (select orderid from OrderPmnt where orderid between :f and :l "
                       "group by orderid having count(*) = 1 and sum(net) = 10)"),
                 kOrders);
        // Exactly one sale movement per line.
        QCOMPARE(count("select count(*) from InvChange where changetypeid = 8 and orderitemid in (select "
                       "menuitemid from MenuItem where orderid between :f and :l)"),
                 kOrders);
        // Every line of the 200 orders must also carry status 8, one for each order.
        QCOMPARE(count("select count(*) from MenuItem where orderid between :f and :l and status = 8"),
                 kOrders);
    }
};

VELMORA_TEST_MAIN(TstCloseServer)
#include "tst_closeserver.moc"
