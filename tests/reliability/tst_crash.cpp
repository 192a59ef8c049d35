// A till killed at random points on a file database with forced writes, as in production, in two
// loops: one that sells, takes payments, reconciles, closes the day and posts room charges, and one
// that pays orders in every medium and deletes and pays again. After every kill the engine's
// validation finds the file sound, no operation is found half applied, and an index the kill left
// failing is named, compared with its table and rebuilt by the next start.
// VELMORA_RELIABILITY_KILLS sets how many kills per loop (6 by default), VELMORA_RELIABILITY_SEED
// the random points.
#include "Invariants.h"
#include "core/DataModule.h"
#include "core/IndexCheck.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "db/CreateDatabase.h"
#include "inventory/TInvChange.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// What the engine's full validation said, sorted.
struct Validation
{
    QString report;
    QStringList damage;     // anything but the warnings that are no damage and the index lines
    QStringList indexLines; // "Number of index page errors : 1", "... warnings ...", record warnings
    int indexErrors = 0;
};

// The engine's full validation of the file, with no one attached.
Validation Validate(const QString& path)
{
    Validation v;
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        QStringLiteral("-validate"), QStringLiteral("-full"), path});
    if (!gfix.waitForFinished(120000)) {
        v.damage << QStringLiteral("gfix did not finish");
        return v;
    }
    v.report = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    // Two warnings are no damage. A database page warning is an orphan page: allocated by the
    // killed process and never linked into a table; it holds no data and loses none. A pointer
    // page warning is a hint left behind: a table's pointer page keeps a copy of each data
    // page's "full" and "swept" marks, the engine writes the data page first, and a kill in
    // between leaves the copy without the new mark (the server's own log names the marks).
    // No row is involved, and the next sweep puts the copy right. Index lines are kept apart:
    // the next start checks the indexes. So are record warnings: a kill mid-transaction can leave
    // a version of the dead transaction behind, which the first read of its table removes; the
    // file is validated again after the next start has read the tables, and must be clean then.
    // Every other line is damage.
    static const QRegularExpression number(QStringLiteral(":\\s*(\\d+)"));
    for (const QString& line : v.report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString l = line.simplified();
        if (l.startsWith(QLatin1String("Number of index page")) ||
            l.startsWith(QLatin1String("Number of record level warnings"))) {
            v.indexLines << l;
            if (l.startsWith(QLatin1String("Number of index page errors")))
                v.indexErrors += number.match(l).captured(1).toInt();
        } else if (l != QLatin1String("Summary of validation errors") &&
                   !l.startsWith(QLatin1String("Number of database page warnings")) &&
                   !l.startsWith(QLatin1String("Number of pointer page warnings"))) {
            v.damage << l;
        }
    }
    if (gfix.exitCode() != 0) v.damage << QStringLiteral("gfix exit %1").arg(gfix.exitCode());
    return v;
}

// For every index of the growing tables: the rows found through the index (read in its order
// from end to end) against the rows of a natural read. The differences, one line per index.
// Opened plainly, without the start's check.
QStringList IndexesAgainstTables(const QString& path)
{
    QStringList differences;
    const QString name = QStringLiteral("crash-compare");
    {
        const QString e = OpenConnection(name, path);
        if (!e.isEmpty()) return {QStringLiteral("cannot open: ") + e};
        Db db(name);
        for (const QString& table : GrowingTables()) {
            const int natural =
                db.scalar(QStringLiteral("select count(*) from %1 plan (%1 natural)").arg(table)).toInt();
            const auto indexes =
                db.rows(QStringLiteral(
                            "select trim(rdb$index_name), coalesce(rdb$index_type, 0) from rdb$indices where "
                            "rdb$relation_name = :t and coalesce(rdb$index_inactive, 0) = 0"),
                        {{QStringLiteral("t"), table}});
            for (const QSqlRecord& index : indexes) {
                QStringList columns;
                db.forEach(QStringLiteral("select trim(rdb$field_name) from rdb$index_segments where "
                                          "rdb$index_name = :n order by rdb$field_position"),
                           {{QStringLiteral("n"), index.value(0)}}, [&](const QSqlRecord& r) {
                               columns
                                   << r.value(0).toString() +
                                          (index.value(1).toInt() == 1 ? QStringLiteral(" desc") : QString());
                           });
                QString through;
                try {
                    through =
                        db.scalar(QStringLiteral(
                                      "select count(*) from (select 1 as one from %1 plan (%1 order %2) "
                                      "order by %3)")
                                      .arg(table, index.value(0).toString(), columns.join(QLatin1Char(','))))
                            .toString();
                } catch (const DbError& e) {
                    through = e.message();
                }
                if (through != QString::number(natural))
                    differences << QStringLiteral("%1.%2: %3 rows through the index, %4 read naturally")
                                       .arg(table, index.value(0).toString(), through)
                                       .arg(natural);
            }
        }
        db.handle().close();
    }
    QSqlDatabase::removeDatabase(name);
    return differences;
}

// What the kills found, over a loop.
struct KillCounts
{
    int kills = 0;
    int killsWithIndexErrors = 0;
    int indexErrors = 0;
    int rebuilt = 0;
    int rowsMissed = 0; // kills after which an index missed rows before the next start
    int goneOnRead = 0; // kills whose index errors were gone once the tables had been read
    QString text() const
    {
        return QStringLiteral(
                   "%1 kills left %2 index page errors (gone once the tables were read after %3), %4 left "
                   "an index missing rows, %5 indexes rebuilt at the next start; no invariant broken")
            .arg(killsWithIndexErrors)
            .arg(indexErrors)
            .arg(goneOnRead)
            .arg(rowsMissed)
            .arg(rebuilt);
    }
};
} // namespace

class TstCrash : public QObject
{
    Q_OBJECT
    QString m_till;
    QString m_payments;
    SilentPrompter m_quiet;
    QStringList m_traces;

    QStringList broken(const QString& path)
    {
        TfrmDM dm(m_quiet, QStringLiteral("crash-check"));
        if (!dm.OpenDatabase(path)) return {QStringLiteral("the database does not open")};
        return BrokenInvariants(dm.co());
    }

    int count(const QString& path, const char* sql)
    {
        TfrmDM dm(m_quiet, QStringLiteral("crash-count"));
        return dm.OpenDatabase(path) ? dm.co().scalar(QString::fromUtf8(sql)).toInt() : -1;
    }

    // A copy of the template with forced writes, as the program's databases are made, and the
    // records both loops work with.
    static void prepare(const QString& path)
    {
        QFile::remove(path);
        QVERIFY(QFile::copy(TestDb::templatePath(), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QProcess::execute(QStringLiteral("gfix"),
                                   {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                    QStringLiteral("-write"), QStringLiteral("sync"), path}),
                 0);
        SilentPrompter quiet;
        TfrmDM dm(quiet, QStringLiteral("crash-setup"));
        QVERIFY(dm.OpenDatabase(path));
        Db& db = dm.co();
        db.exec(
            QStringLiteral("insert into PayOption (name, mediatype, countmedia) values ('Room', 3, '0')"));
        db.exec(QStringLiteral(
            "insert into Client (fname, lname, accountbalance, accountlimit) values ('Ada', 'Guest', "
            "0, 10000000)"));
        for (int payer = 1; payer <= 3; ++payer) {
            db.exec(
                QStringLiteral("insert into Client (fname, lname, accountbalance, accountlimit) values (:f, "
                               "'Payer', 0, 10000000)"),
                {{QStringLiteral("f"), QStringLiteral("Payer %1").arg(payer)}});
            db.exec(QStringLiteral(
                        "insert into GiftCard (code, amount, balance, cdate, sdate, status) values (:c, "
                        "1000000, 1000000, current_timestamp, current_timestamp, 0)"),
                    {{QStringLiteral("c"), QStringLiteral("PAYER-%1").arg(payer)}});
        }
        const int roomType =
            db.insertReturning(QStringLiteral("insert into RoomType (name, priceday, rcperiodid) values "
                                              "('Double', 80, 1) returning roomtypeid"));
        db.exec(QStringLiteral("insert into Room (code, roomtypeid) values ('101', :t)"),
                {{QStringLiteral("t"), roomType}});
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (1, 'Food and drink')"));
        const auto item = [&](const char* name, double price, bool stock) {
            return db.insertReturning(
                QStringLiteral(
                    "insert into Item (name, code, price, itemcatid, status, issaleitem, isstockitem, "
                    "itemtype) values (:n, :n, :p, 1, 0, '1', :s, 0) returning itemid"),
                {{QStringLiteral("n"), QString::fromUtf8(name)},
                 {QStringLiteral("p"), price},
                 {QStringLiteral("s"), stock ? QStringLiteral("1") : QStringLiteral("0")}});
        };
        const int wine = item("Wine", 12.5, true);
        item("Soup", 4.25, false);
        TInvChange(db, StockSettings{})
            .RecordStockChange(wine, StockChangeType::Received, {}, {}, 3, 0, 1000000);
    }

    // Kills the loop at random points; after each kill the file is validated, an index error is
    // named and its index compared with its table before and after the next start, and the
    // invariants are checked (opening the file is the next start).
    void killLoop(const QString& path, const QString& loop, KillCounts& counts)
    {
        const int kills = EnvCount("VELMORA_RELIABILITY_KILLS", 6);
        const quint32 seed =
            quint32(EnvCount("VELMORA_RELIABILITY_SEED", int(QDateTime::currentSecsSinceEpoch())));
        qInfo("%s loop: %d kills, seed %u", qPrintable(loop), kills, seed);
        QRandomGenerator random(seed);
        const QString till = QCoreApplication::applicationDirPath() + QStringLiteral("/crash_till");
        for (int kill = 1; kill <= kills; ++kill) {
            QProcess p;
            p.start(till, {path, loop});
            QVERIFY(p.waitForStarted(10000));
            while (!p.canReadLine())
                QVERIFY2(p.waitForReadyRead(60000), p.readAllStandardError().constData());
            QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
            // Anywhere from the recovery of the last run to a few rounds on (a payments round, with
            // its deletions, takes longer).
            QThread::msleep(random.bounded(loop == QLatin1String("payments") ? 2500 : 1200));
            QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(10000));
            ++counts.kills;
            const QString where = QStringLiteral("after %1 kill %2 (seed %3)").arg(loop).arg(kill).arg(seed);
            const Validation v = Validate(path);
            QVERIFY2(v.damage.isEmpty(), qPrintable(where + QStringLiteral(": ") + v.report));
            if (!v.indexLines.isEmpty()) {
                ServiceTarget target;
                target.database = path;
                const ValidationReport named = ValidateTables(target);
                QStringList names;
                for (const IndexFault& f : named.faults)
                    names << f.table + QLatin1Char('.') + f.index + QStringLiteral(" (") +
                                 f.lines.join(QStringLiteral("; ")) + QLatin1Char(')');
                // What the error means, on a copy so that the next start sees the file as the kill
                // left it: the rows found through each index against a natural read, and the
                // validation once the tables were read.
                const QString copy = path + QStringLiteral(".before.fdb");
                QFile::remove(copy);
                QVERIFY(QFile::copy(path, copy));
                const QStringList before = IndexesAgainstTables(copy);
                const Validation afterRead = Validate(copy);
                QFile::remove(copy);
                qInfo("%s: %s; %s; indexes against their tables: %s; validation after reading the tables: %s",
                      qPrintable(where), qPrintable(v.indexLines.join(QStringLiteral(", "))),
                      qPrintable(names.isEmpty() ? QStringLiteral("the check of the tables names no index")
                                                 : names.join(QStringLiteral(", "))),
                      qPrintable(before.isEmpty() ? QStringLiteral("all rows found")
                                                  : before.join(QStringLiteral("; "))),
                      qPrintable(afterRead.indexLines.isEmpty()
                                     ? QStringLiteral("clean")
                                     : afterRead.indexLines.join(QStringLiteral(", "))));
                counts.killsWithIndexErrors += v.indexErrors > 0;
                counts.indexErrors += v.indexErrors;
                counts.rowsMissed += !before.isEmpty();
                counts.goneOnRead += afterRead.indexLines.isEmpty();
            }
            // The next start: its check rebuilds what fails.
            m_traces.clear();
            const QStringList failures = broken(path);
            counts.rebuilt += int(m_traces.filter(QStringLiteral("index rebuilt")).size());
            QVERIFY2(failures.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + failures.join(QStringLiteral("; "))));
            if (!v.indexLines.isEmpty()) {
                const Validation after = Validate(path);
                QVERIFY2(after.damage.isEmpty() && after.indexLines.isEmpty(),
                         qPrintable(where + QStringLiteral(", after the next start: ") + after.report));
                const QStringList differences = IndexesAgainstTables(path);
                QVERIFY2(differences.isEmpty(),
                         qPrintable(where + QStringLiteral(", after the next start: ") +
                                    differences.join(QStringLiteral("; "))));
                qInfo(
                    "%s: the next start rebuilt %lld indexes; validation clean, every index finds every row",
                    qPrintable(where), qlonglong(m_traces.filter(QStringLiteral("index rebuilt")).size()));
            }
        }
    }

private slots:
    void initTestCase()
    {
        SetTraceSink([this](const QString& m) { m_traces << m; });
        m_till = TestTmpDir() + QStringLiteral("/crash.fdb");
        m_payments = TestTmpDir() + QStringLiteral("/payments.fdb");
        prepare(m_till);
        prepare(m_payments);
    }
    void cleanupTestCase() { SetTraceSink({}); }

    void killedAtRandomPointsLeavesNothingHalfDone()
    {
        QElapsedTimer timer;
        timer.start();
        KillCounts counts;
        killLoop(m_till, QStringLiteral("till"), counts);
        if (QTest::currentTestFailed()) return;
        // The till carries on where the last one was killed and finishes its rounds cleanly.
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_till"),
                {m_till, QStringLiteral("till"), QStringLiteral("12")});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const Validation last = Validate(m_till);
        QVERIFY2(last.damage.isEmpty() && last.indexLines.isEmpty(), qPrintable(last.report));
        QCOMPARE(broken(m_till), QStringList());
        const int orders = count(m_till, "select count(*) from SOrder where status > 0");
        const int drawers = count(m_till, "select count(*) from ZDrawer");
        const int charges = count(m_till, "select count(*) from RoomCharge");
        const int days = count(m_till, "select count(*) from ZSite");
        qInfo("%d kills in %lld s: %d orders closed, %d drawers, %d days closed, %d room charges; %s",
              counts.kills, timer.elapsed() / 1000, orders, drawers, days, charges,
              qPrintable(counts.text()));
        QCOMPARE(count(m_till, "select count(*) from SOrder where status = 0"), 0);
        QVERIFY(orders >= 12);
        QVERIFY(drawers >= 4);
        QVERIFY(charges >= 6);
        QVERIFY(days >= 2);
        // The last round closed the day: nothing is left reconciled but not z-closed.
        QCOMPARE(count(m_till, "select count(*) from OrderPmnt where status <> 3"), 0);
    }

    void paymentsKilledAtRandomPointsLeaveNothingHalfDone()
    {
        QElapsedTimer timer;
        timer.start();
        KillCounts counts;
        killLoop(m_payments, QStringLiteral("payments"), counts);
        if (QTest::currentTestFailed()) return;
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_till"),
                {m_payments, QStringLiteral("payments"), QStringLiteral("9")});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const Validation last = Validate(m_payments);
        QVERIFY2(last.damage.isEmpty() && last.indexLines.isEmpty(), qPrintable(last.report));
        QCOMPARE(broken(m_payments), QStringList());
        const int orders = count(m_payments, "select count(*) from SOrder where status > 0");
        const int payments = count(m_payments, "select count(*) from OrderPmnt");
        const int lines = count(m_payments, "select count(*) from ClientAccount");
        const int points = count(m_payments, "select count(*) from LoyaltyPoint");
        qInfo("%d kills in %lld s: %d orders paid and closed, %d payments, %d account lines, %d points rows; "
              "%s",
              counts.kills, timer.elapsed() / 1000, orders, payments, lines, points,
              qPrintable(counts.text()));
        QCOMPARE(count(m_payments, "select count(*) from SOrder where status = 0"), 0);
        QVERIFY(orders >= 9);
        // Every medium was used, and payments were deleted and paid again.
        for (const int media : {1, 3, 4, 5})
            QVERIFY2(count(m_payments,
                           qPrintable(QStringLiteral("select count(*) from OrderPmnt p join PayOption m on "
                                                     "m.payoptionid = p.payoptionid where m.mediatype = %1")
                                          .arg(media))) > 0,
                     qPrintable(QString::number(media)));
        QVERIFY(count(m_payments, "select count(*) from ClientAccount where amount < 0") > 0);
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
    void theCheckerFindsWhatIsHalfDone() { checkerFinds(m_till); }

    // The money rules, on the payments loop's database.
    void theCheckerFindsMoneyOutOfStep_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("rule");
        QTest::newRow("gift card not charged")
            << QStringLiteral("update GiftCard set balance = balance + 1 where code = 'PAYER-1'")
            << QStringLiteral("gift card balance that is not its amount less its payments");
        QTest::newRow("points spent twice")
            << QStringLiteral("update LoyaltyPoint set points = points - 1 where loyaltypointid = (select "
                              "max(loyaltypointid) from LoyaltyPoint where points < 0)")
            << QStringLiteral("order whose points payments are not the points it spent");
        QTest::newRow("closing's points lost")
            << QStringLiteral(
                   "delete from LoyaltyPoint where loyaltypointid = (select max(loyaltypointid) from "
                   "LoyaltyPoint where points > 0)")
            << QStringLiteral("closed order whose points were not awarded once");
        QTest::newRow("account payment reversed twice")
            << QStringLiteral(
                   "insert into ClientAccount (clientid, movetypeid, moveorderid, amount) select "
                   "clientid, movetypeid, moveorderid, -amount from ClientAccount where "
                   "clientaccountid = (select max(clientaccountid) from ClientAccount where amount < 0)")
            << QStringLiteral("order whose account lines are not its account payments");
        QTest::newRow("payment row lost")
            << QStringLiteral(
                   "delete from OrderPmnt where orderpmntid = (select max(orderpmntid) from OrderPmnt p "
                   "join PayOption m on m.payoptionid = p.payoptionid where m.mediatype = 1)")
            << QStringLiteral("closed order whose payments are not its total");
    }
    void theCheckerFindsMoneyOutOfStep() { checkerFinds(m_payments); }

private:
    void checkerFinds(const QString& path)
    {
        QFETCH(QString, damage);
        QFETCH(QString, rule);
        TfrmDM dm(m_quiet, QStringLiteral("crash-damage"));
        QVERIFY(dm.OpenDatabase(path));
        Transaction t(dm.co());
        QVERIFY(dm.co().exec(damage).numRowsAffected() > 0);
        const QStringList broken = BrokenInvariants(dm.co());
        QVERIFY2(broken.filter(rule).size() == 1, qPrintable(broken.join(QStringLiteral("; "))));
    }
};

VELMORA_TEST_MAIN(TstCrash)
#include "tst_crash.moc"
