#include "core/DataModule.h"
#include "support/FirebirdServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace velmora;
using velmora::test::FirebirdServer;

namespace {
const QString kDueZero = QStringLiteral("Cannot add a payment because remaining amount due is already zero.");
constexpr int kRounds = 10;
} // namespace

// Two tills on the private server pay the full amount of one order at the same moment.
class TstPaymentServer : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    QString m_descriptor;

private slots:
    void initTestCase()
    {
        const QString error = m_server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QString createError;
        const QString path = m_server.createDatabase(QStringLiteral("tills.fdb"), &createError);
        QVERIFY2(createError.isEmpty(), qPrintable(createError));
        m_descriptor = m_server.descriptor(path);
    }
    void cleanupTestCase() { m_server.stop(); }

    void twoTillsPayingOneOrderPayItOnce_data()
    {
        QTest::addColumn<int>("mediatype");
        QTest::newRow("cash") << 1;
        QTest::newRow("account") << 3;
    }
    void twoTillsPayingOneOrderPayItOnce()
    {
        QFETCH(int, mediatype);
        test::ScriptedPrompter p;
        TfrmDM dm(QStringLiteral("pay-check"));
        QVERIFY(dm.OpenDatabase(m_descriptor));
        Db& db = dm.co();
        const int method = db.insertReturning(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Till', :m, '0') "
                           "returning payoptionid"),
            {{QStringLiteral("m"), mediatype}});
        const int client = db.insertReturning(QStringLiteral(
            "insert into Client (fname, accountbalance, accountlimit) values ('Guest', 0, 100000) "
            "returning clientid"));
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/payment_till");

        for (int round = 0; round < kRounds; ++round) {
            const int order = db.insertReturning(
                QStringLiteral(
                    "insert into SOrder (ordertype, status, total, clientid, workerid, sdate) values "
                    "(1, 0, 50, :c, 1, current_timestamp) returning orderid"),
                {{QStringLiteral("c"), client}});
            const QStringList args{m_descriptor, QString::number(order), QString::number(client),
                                   QString::number(method), QStringLiteral("50")};
            QProcess a, b;
            a.start(till, args);
            b.start(till, args);
            // Both have looked at the amount due before either may save.
            for (QProcess* t : {&a, &b}) {
                while (!t->canReadLine())
                    QVERIFY2(t->waitForReadyRead(60000), t->readAllStandardError().constData());
                QCOMPARE(t->readLine().trimmed(), QByteArray("ready"));
            }
            // QProcess writes from its buffer only while waiting: send both before waiting on either.
            a.write("go\n");
            b.write("go\n");
            QVERIFY(a.waitForBytesWritten(10000));
            QVERIFY(b.waitForBytesWritten(10000));
            QVERIFY(a.waitForFinished(60000));
            QVERIFY(b.waitForFinished(60000));
            QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
            QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
            QStringList outcomes{QString::fromUtf8(a.readAllStandardOutput().trimmed()),
                                 QString::fromUtf8(b.readAllStandardOutput().trimmed())};
            outcomes.sort();
            QCOMPARE(outcomes, (QStringList{QStringLiteral("paid"), QStringLiteral("refused: ") + kDueZero}));
            const auto rows =
                db.rows(QStringLiteral("select count(*), sum(net) from OrderPmnt where orderid=:o"),
                        {{QStringLiteral("o"), order}});
            QCOMPARE(rows.first().value(0).toInt(), 1);
            QCOMPARE(rows.first().value(1).toDouble(), 50.0);
        }
        const double posted = mediatype == 3 ? 50.0 * kRounds : 0.0;
        QCOMPARE(db.scalar(QStringLiteral("select accountbalance from Client where clientid=:c"),
                           {{QStringLiteral("c"), client}})
                     .toDouble(),
                 posted);
        QCOMPARE(
            db.scalar(QStringLiteral("select coalesce(sum(amount), 0) from ClientAccount where clientid=:c"),
                      {{QStringLiteral("c"), client}})
                .toDouble(),
            posted);
    }
};

VELMORA_TEST_MAIN(TstPaymentServer)
#include "tst_paymentserver.moc"
