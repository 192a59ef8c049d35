// Two tills, each its own process, working on one order through the server at the same moment.
#include "db/CreateDatabase.h"
#include "orders/OrderRecords.h"
#include "support/FirebirdServer.h"
#include "support/Lockstep.h"
#include "support/OrderRows.h"
#include "support/TestMain.h"

#include <QSqlDatabase>
#include <memory>

using namespace velmora;
using namespace velmora::test;

// Starts one Firebird server with a tills database for the whole test case; this process checks
// results through connection co while two till processes change the same order at once.
class TstOrderServer : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    // Database path returned by the server, handed to each till on its command line.
    QString m_path;
    // Created only after connection co opens, and reset before that connection is removed.
    std::unique_ptr<Db> m_db;

    QString m_errors; // what the tills of the last run wrote to stderr

    // Both tills connect, then start together; each returns the count of its failed actions.
    QList<int> runTills(int orderid, const QString& mode, int key, int count)
    {
        // The till program is looked for next to the test binary.
        const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/order_workstation");
        const QStringList args{m_path,
                               QString::number(m_server.port()),
                               QString::number(orderid),
                               mode,
                               QString::number(key),
                               QString::number(count)};
        const LockstepOutcome r = RunTwoInLockstep(client, args, 120000);
        m_errors = r.stderrText;
        // On a run error the test is failed and an empty list returned, so value() in the callers
        // reads 0 for both tills.
        if (!r.error.isEmpty()) {
            QTest::qFail(qPrintable(r.error), __FILE__, __LINE__);
            return {};
        }
        QList<int> failed;
        // Each till prints its count of failed actions; QByteArray::toInt gives 0 for output that
        // is not a number.
        for (const QByteArray& out : r.output)
            failed << out.toInt();
        return failed;
    }

private slots:
    void initTestCase()
    {
        QString error;
        m_path = m_server.startWithDatabase(QStringLiteral("tills.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString openError = OpenConnection(QStringLiteral("co"), m_path, m_server.options());
        QVERIFY2(openError.isEmpty(), qPrintable(openError));
        m_db = std::make_unique<Db>();
    }
    void cleanupTestCase()
    {
        // The handle is closed and m_db dropped before removeDatabase, since Qt warns when a
        // connection still in use is removed.
        if (m_db) m_db->handle().close();
        m_db.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("co"));
        m_server.stop();
    }

    void addsOfTwoTillsAllLandOnOneLine()
    {
        const int itemid = AddItem(*m_db, QStringLiteral("Espresso"), 2.2);
        // Three rounds, each on a new order numbered by the round, give a race more chances to
        // show.
        for (int round = 1; round <= 3; ++round) {
            const int orderid = AddOrder(*m_db, round);
            const QList<int> failed = runTills(orderid, QStringLiteral("add"), itemid, 100);
            const QList<OrderLine> lines = LoadOrderLines(*m_db, orderid);
            double qty = 0;
            for (const OrderLine& l : lines)
                qty += l.qty;
            const QString figures = QStringLiteral("round %1: %2 on %3 lines, failed %4 + %5")
                                        .arg(round)
                                        .arg(qty)
                                        .arg(lines.size())
                                        .arg(failed.value(0))
                                        .arg(failed.value(1));
            // 200 adds of one item, 100 per till, must merge into a single line of quantity 200;
            // two lines would show both tills inserting the item at the same moment.
            QVERIFY2(lines.size() == 1 && qty == 200 && failed == (QList<int>{0, 0}),
                     qPrintable(figures + m_errors));
        }
    }

    void removalsOfTwoTillsAllCount()
    {
        const int itemid = AddItem(*m_db, QStringLiteral("Water"), 1);
        for (int round = 1; round <= 3; ++round) {
            const int orderid = AddOrder(*m_db, round);
            // One line of 300 that both tills take down, 100 times each.
            const int line = AddLine(*m_db, orderid, itemid, 300, 1);
            const QList<int> failed = runTills(orderid, QStringLiteral("remove"), line, 100);
            const double qty = LoadOrderLine(*m_db, line)->qty;
            const QString figures = QStringLiteral("round %1: %2 left, failed %3 + %4")
                                        .arg(round)
                                        .arg(qty)
                                        .arg(failed.value(0))
                                        .arg(failed.value(1));
            // 300 less 2 × 100 leaves 100; any other figure means removals were lost or counted
            // twice.
            QVERIFY2(qty == 100 && failed == (QList<int>{0, 0}), qPrintable(figures + m_errors));
        }
    }
};

VELMORA_TEST_MAIN(TstOrderServer)
#include "tst_orderserver.moc"
