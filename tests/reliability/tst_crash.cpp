// A till killed at random points while it sells, takes payments, reconciles, closes the day and
// posts room charges on a file database: after every kill the engine's validation finds the file sound and
// no operation is found half applied. VELMORA_RELIABILITY_KILLS sets how many kills (8 by
// default), VELMORA_RELIABILITY_SEED the random points.
#include "Invariants.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "inventory/TInvChange.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>

using namespace velmora;
using namespace velmora::test;

namespace {
int EnvCount(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}
} // namespace

class TstCrash : public QObject
{
    Q_OBJECT
    QString m_path;
    SilentPrompter m_quiet;
    QStringList m_tillArgs;

    // The engine's full validation of the file, with no one attached; its report when it finds
    // anything.
    QString validate()
    {
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            QStringLiteral("-validate"), QStringLiteral("-full"), m_path});
        if (!gfix.waitForFinished(120000)) return QStringLiteral("gfix did not finish");
        const QString report = QString::fromLocal8Bit(gfix.readAll()).trimmed();
        // Two warnings are no damage. A database page warning is an orphan page: allocated by the
        // killed process and never linked into a table; it holds no data and loses none. A pointer
        // page warning is a hint left behind: a table's pointer page keeps a copy of each data
        // page's "full" and "swept" marks, the engine writes the data page first, and a kill in
        // between leaves the copy without the new mark (the server's own log names the marks).
        // No row is involved, and the next sweep puts the copy right. Every other line is damage.
        QStringList damage;
        for (const QString& line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString l = line.simplified();
            if (l != QLatin1String("Summary of validation errors") &&
                !l.startsWith(QLatin1String("Number of database page warnings")) &&
                !l.startsWith(QLatin1String("Number of pointer page warnings")))
                damage << l;
        }
        if (gfix.exitCode() != 0 || !damage.isEmpty())
            return QStringLiteral("gfix exit %1: %2").arg(gfix.exitCode()).arg(report);
        return {};
    }

    QStringList broken()
    {
        TfrmDM dm(m_quiet, QStringLiteral("crash-check"));
        if (!dm.OpenDatabase(m_path)) return {QStringLiteral("the database does not open")};
        return BrokenInvariants(dm.co());
    }

    int count(const char* sql)
    {
        TfrmDM dm(m_quiet, QStringLiteral("crash-count"));
        return dm.OpenDatabase(m_path) ? dm.co().scalar(QString::fromUtf8(sql)).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        m_path = TestTmpDir() + QStringLiteral("/crash.fdb");
        QFile::remove(m_path);
        QVERIFY(QFile::copy(TestDb::templatePath(), m_path));
        QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TfrmDM dm(m_quiet, QStringLiteral("crash-setup"));
        QVERIFY(dm.OpenDatabase(m_path));
        Db& db = dm.co();
        const int cash =
            db.scalar(QStringLiteral("select min(payoptionid) from PayOption where mediatype = 1")).toInt();
        const int account = db.insertReturning(QStringLiteral(
            "insert into PayOption (name, mediatype, countmedia) values ('Room', 3, '0') returning "
            "payoptionid"));
        const int client = db.insertReturning(QStringLiteral(
            "insert into Client (fname, lname, accountbalance, accountlimit) values ('Ada', 'Guest', 0, "
            "10000000) returning clientid"));
        const int roomType = db.insertReturning(QStringLiteral(
            "insert into RoomType (name, priceday, rcperiodid) values ('Double', 80, 1) returning "
            "roomtypeid"));
        const int room = db.insertReturning(
            QStringLiteral("insert into Room (code, roomtypeid) values ('101', :t) returning "
                           "roomid"),
            {{QStringLiteral("t"), roomType}});
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Food and drink')"));
        const auto item = [&](const char* name, double price, bool stock) {
            return db.insertReturning(
                QStringLiteral(
                    "insert into Item (name, code, price, itemcatid, status, issaleitem, isstockitem, "
                    "itemtype) "
                    "values (:n, :n, :p, 1, 0, '1', :s, 0) returning itemid"),
                {{QStringLiteral("n"), QString::fromUtf8(name)},
                 {QStringLiteral("p"), price},
                 {QStringLiteral("s"), stock ? QStringLiteral("1") : QStringLiteral("0")}});
        };
        const int wine = item("Wine", 12.5, true);
        const int soup = item("Soup", 4.25, false);
        TInvChange(db, StockSettings{})
            .RecordStockChange(wine, StockChangeType::Received, {}, {}, 3, 0, 1000000);
        m_tillArgs = QStringList{m_path,
                                 QString::number(cash),
                                 QString::number(account),
                                 QString::number(client),
                                 QString::number(room),
                                 QString::number(wine),
                                 QString::number(soup)};
    }

    void killedAtRandomPointsLeavesNothingHalfDone()
    {
        const int kills = EnvCount("VELMORA_RELIABILITY_KILLS", 8);
        const quint32 seed =
            quint32(EnvCount("VELMORA_RELIABILITY_SEED", int(QDateTime::currentSecsSinceEpoch())));
        qInfo("%d kills, seed %u", kills, seed);
        QRandomGenerator random(seed);
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/crash_till");
        QElapsedTimer timer;
        timer.start();
        for (int kill = 1; kill <= kills; ++kill) {
            QProcess p;
            p.start(till, m_tillArgs);
            QVERIFY(p.waitForStarted(10000));
            while (!p.canReadLine())
                QVERIFY2(p.waitForReadyRead(60000), p.readAllStandardError().constData());
            QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
            // Anywhere from the recovery of the last run to a few rounds on.
            QThread::msleep(random.bounded(600));
            QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(10000));
            const QString report = validate();
            QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(report)));
            const QStringList failures = broken();
            QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("after kill %1 (seed %2): %3")
                                                        .arg(kill)
                                                        .arg(seed)
                                                        .arg(failures.join(QStringLiteral("; ")))));
        }
        // The till carries on where the last one was killed and finishes its rounds cleanly.
        QProcess p;
        QStringList args = m_tillArgs;
        args << QStringLiteral("12");
        p.start(till, args);
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(validate(), QString());
        QCOMPARE(broken(), QStringList());
        const int orders = count("select count(*) from SOrder where status > 0");
        const int drawers = count("select count(*) from ZDrawer");
        const int charges = count("select count(*) from RoomCharge");
        const int days = count("select count(*) from ZSite");
        qInfo(
            "%d kills in %lld s: %d orders closed, %d drawers, %d days closed, %d room charges, no invariant "
            "broken",
            kills, timer.elapsed() / 1000, orders, drawers, days, charges);
        QCOMPARE(count("select count(*) from SOrder where status = 0"), 0);
        QVERIFY(orders >= 12);
        QVERIFY(drawers >= 4);
        QVERIFY(charges >= 6);
        QVERIFY(days >= 2);
        // The last round closed the day: nothing is left reconciled but not z-closed.
        QCOMPARE(count("select count(*) from OrderPmnt where status <> 3"), 0);
    }

    // The checker sees each kind of half-done operation: the run's database with one made up,
    // rolled back afterwards.
    void theCheckerFindsWhatIsHalfDone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("rule");
        QTest::newRow("line left open")
            << QStringLiteral("update MenuItem set status = 2 where menuitemid = (select "
                              "max(menuitemid) from MenuItem)")
            << QStringLiteral("closed order with a line not at status 8");
        QTest::newRow("payment of no order")
            << QStringLiteral("update OrderPmnt set orderid = -1 where orderpmntid = "
                              "(select max(orderpmntid) from OrderPmnt)")
            << QStringLiteral("payment without its order");
        QTest::newRow("payment missed by its drawer")
            << QStringLiteral("update OrderPmnt set status = 1, zdrawerid = null where orderpmntid = (select "
                              "min(orderpmntid) "
                              "from OrderPmnt where zdrawerid is not null)")
            << QStringLiteral("drawer with counts but earlier payments of its till still at status 1");
        QTest::newRow("stock out of an open order")
            << QStringLiteral(
                   "update SOrder set status = 0 where orderid = (select max(m.orderid) from MenuItem m join "
                   "InvChange i on i.orderitemid = m.menuitemid)")
            << QStringLiteral("stock out without a closed order");
        QTest::newRow("drawer left out of the day")
            << QStringLiteral(
                   "update ZDrawer set zsiteid = null where zdrawerid = (select max(zdrawerid) from ZDrawer)")
            << QStringLiteral("z-closed payment whose drawer is not in its site close");
        QTest::newRow("payment left out of the day")
            << QStringLiteral("update OrderPmnt set status = 2, zsiteid = null where orderpmntid = (select "
                              "max(orderpmntid) "
                              "from OrderPmnt)")
            << QStringLiteral("order and its payments on different sides of a site close");
        QTest::newRow("balance off")
            << QStringLiteral("update Client set accountbalance = accountbalance + 1")
            << QStringLiteral("client balance that is not the sum of the client's account lines");
        QTest::newRow("room charge not on the account")
            << QStringLiteral(
                   "delete from ClientAccount where clientaccountid = (select max(clientaccountid) from "
                   "ClientAccount where movetypeid = 2)")
            << QStringLiteral("room charge without its account line");
    }
    void theCheckerFindsWhatIsHalfDone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, rule);
        TfrmDM dm(m_quiet, QStringLiteral("crash-damage"));
        QVERIFY(dm.OpenDatabase(m_path));
        Transaction t(dm.co());
        QVERIFY(dm.co().exec(damage).numRowsAffected() > 0);
        const QStringList broken = BrokenInvariants(dm.co());
        QVERIFY2(broken.filter(rule).size() == 1, qPrintable(broken.join(QStringLiteral("; "))));
    }
};

VELMORA_TEST_MAIN(TstCrash)
#include "tst_crash.moc"
