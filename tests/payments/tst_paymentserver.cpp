/*
 * Races two separate till processes against one order on a private Firebird server and checks that
 * the order is paid exactly once. initTestCase starts the server with a database and keeps its
 * descriptor. Each round then creates a fresh order of 50 and hands the descriptor and the ids to
 * both tills. One till must report "paid" and the other the zero-due refusal. The order must end
 * with exactly one payment row. For account payments, the client's balance and ledger must grow by
 * 50 per round, and cash must post nothing to either.
 */
#include "core/DataModule.h"
#include "support/FirebirdServer.h"
#include "support/Lockstep.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::FirebirdServer;

namespace {
// The losing till prints this text after the prefix "refused: ", and the comparison below needs it
// to match exactly.
const QString kDueZero = QStringLiteral("Cannot add a payment because remaining amount due is already zero.");
// Each round races on a new order, so ten rounds give the timing ten chances to let both tills
// through.
constexpr int kRounds = 10;
} // namespace

// Two tills on the private server pay the full amount of one order at the same moment.
class TstPaymentServer : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    // Connection descriptor shared by this process and both till processes, so all of them reach
    // the same database file.
    QString m_descriptor;

private slots:
    // Runs once before all rows; a non-empty error from starting the server fails the whole test
    // case.
    void initTestCase()
    {
        QString error;
        const QString path = m_server.startWithDatabase(QStringLiteral("tills.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_descriptor = m_server.descriptor(path);
    }
    // Stops the server started in initTestCase once every row has run.
    void cleanupTestCase() { m_server.stop(); }

    void twoTillsPayingOneOrderPayItOnce_data()
    {
        // The value is written into PayOption.mediatype; the rows below run the race once for each
        // kind.
        QTest::addColumn<int>("mediatype");
        QTest::newRow("cash") << 1;
        QTest::newRow("account") << 3;
    }
    void twoTillsPayingOneOrderPayItOnce()
    {
        QFETCH(int, mediatype);
        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("pay-check"));
        QVERIFY(dm.OpenDatabase(m_descriptor));
        Db& db = dm.co();
        // One payment method per data row, reused in every round.
        const int method = db.insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Till', :m, '0') "
                           "returning payoptionid"),
            {{QStringLiteral("m"), mediatype}});
        // A limit of 100000 leaves the ten account payments of 50 (500 in all) far from refusal,
        // so only the race decides.
        const int client = db.insertReturning(QStringLiteral(
            "insert into Client (fname, accountbalance, accountlimit) values ('Guest', 0, 100000) "
            "returning clientid"));
        // The till program is looked up next to the test binary.
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/payment_till");

        for (int round = 0; round < kRounds; ++round) {
            const int order = db.insertReturning(
                QStringLiteral(
                    "insert into SOrder (ordertype, status, total, clientid, workerid, sdate) values "
                    "(1, 0, 50, :c, 1, current_timestamp) returning orderid"),
                {{QStringLiteral("c"), client}});
            // Both tills get the same order, client, method and an amount of 50, which equals the
            // order total.
            const QStringList args{m_descriptor, QString::number(order), QString::number(client),
                                   QString::number(method), QStringLiteral("50")};
            // Both have looked at the amount due before either may save.
            const test::LockstepOutcome r = test::RunTwoInLockstep(till, args);
            // A non-empty error means the two processes could not be run or synchronised, not that
            // the payment logic failed.
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            // Sorting removes which till won: "paid" sorts before "refused: ...", so the expected
            // list is fixed.
            QStringList outcomes{QString::fromUtf8(r.output.at(0)), QString::fromUtf8(r.output.at(1))};
            outcomes.sort();
            QCOMPARE(outcomes, (QStringList{QStringLiteral("paid"), QStringLiteral("refused: ") + kDueZero}));
            const auto rows =
                db.rows(QStringLiteral("select count(*), sum(net) from OrderPmnt where orderid=:o"),
                        {{QStringLiteral("o"), order}});
            // A double payment would show as count 2 and sum 100.
            QCOMPARE(rows.first().value(0).toInt(), 1);
            QCOMPARE(rows.first().value(1).toDouble(), 50.0);
        }
        // For account payments: 10 rounds × 50 = 500 posted; cash leaves the balance at its
        // starting 0.
        const double posted = mediatype == 3 ? 50.0 * kRounds : 0.0;
        QCOMPARE(db.scalar(QStringLiteral("select accountbalance from Client where clientid=:c"),
                           {{QStringLiteral("c"), client}})
                     .toDouble(),
                 posted);
        // The ledger sum must agree with the balance; coalesce turns "no rows" into 0 for the cash
        // case.
        QCOMPARE(
            db.scalar(QStringLiteral("select coalesce(sum(amount), 0) from ClientAccount where clientid=:c"),
                      {{QStringLiteral("c"), client}})
                .toDouble(),
            posted);
    }
};

VELMORA_TEST_MAIN(TstPaymentServer)
#include "tst_paymentserver.moc"
