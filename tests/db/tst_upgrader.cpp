/*
 * Tests Upgrader, which moves a database block by block between numbered versions, together with
 * the login path through CheckDatabaseVersion. OldDb builds a database on its own named
 * connection, either by running the bundled base script and upgrading it to a chosen version or by
 * copying a file made earlier. OldDbFile keeps one such file per version, so the costly build
 * happens only once per run. The tests check which columns appear after a range of blocks, how a
 * failing statement and an interrupted block are handled, how the stored version text is parsed,
 * and the opening stock movements that block 82 records from the old on-hand values.
 */
#include "core/AppValues.h"
#include "core/Trace.h"
#include "db/CreateDatabase.h"
#include "db/ScriptRunner.h"
#include "db/Upgrader.h"
#include "db/VersionCheck.h"
#include "inventory/StockEngine.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QFile>
#include <QSqlDatabase>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {
// A database brought to version v by the real path, open on its own connection. copyOf names
// a file of that version to start from instead (see OldDbFile).
class OldDb
{
public:
    explicit OldDb(int version, const QString& copyOf = {})
    {
        // The static counter gives each instance a new connection name, so several OldDb objects
        // and their files can exist at once without clashing.
        static int n = 0;
        m_name = QStringLiteral("old%1").arg(++n);
        m_path = test::TestTmpDir() + QLatin1Char('/') + m_name + QStringLiteral(".fdb");
        // Removes any file left from an earlier run so that creation or copying starts from
        // nothing.
        QFile::remove(m_path);
        if (!copyOf.isEmpty()) {
            QFile::copy(copyOf, m_path);
            // The copy is set to owner read and write so it can be opened and changed even if the
            // source file was not writable.
            QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            const QString e = OpenConnection(m_name, m_path);
            // Setup failures end the whole test run through qFatal, since no test can go on
            // without its database.
            if (!e.isEmpty()) qFatal("%s", qPrintable(e));
            m_db = std::make_unique<Db>(m_name);
            return;
        }
        CreateOptions o;
        o.asyncWrites = true;
        QString e = CreateEmptyDatabase(m_path, o);
        if (e.isEmpty()) e = OpenConnection(m_name, m_path);
        if (!e.isEmpty()) qFatal("%s", qPrintable(e));
        m_db = std::make_unique<Db>(m_name);
        const QFile base(QStringLiteral(":/db/base.sql"));
        QFile f(QStringLiteral(":/db/base.sql"));
        f.open(QIODevice::ReadOnly);
        // The bundled base script gives the starting schema; its version is then read back and
        // upgraded block by block to the one asked for.
        e = RunScriptText(*m_db, QString::fromUtf8(f.readAll()));
        if (!e.isEmpty()) qFatal("%s", qPrintable(e));
        Upgrader up(*m_db);
        up.UpgradeDb(up.ReadDbVersion(), version);
    }
    ~OldDb()
    {
        // The connection is closed and the Db destroyed before removeDatabase, because Qt warns
        // when a connection still in use is removed; the file is deleted last, once nothing holds
        // it.
        m_db->handle().close();
        m_db.reset();
        QSqlDatabase::removeDatabase(m_name);
        QFile::remove(m_path);
    }
    Db& db() { return *m_db; }
    QString path() const { return m_path; }
    // Closes the connection without destroying the Db, so the file can be copied while this object
    // still owns the connection name.
    void close() { m_db->handle().close(); }

private:
    QString m_name, m_path;
    std::unique_ptr<Db> m_db;
};

// A file at version v built once for the tests that start from it.
QString OldDbFile(int version)
{
    // The cache lasts for the whole test run and is keyed by version, so each version's file is
    // built once.
    static QHash<int, QString> files;
    if (!files.contains(version)) {
        OldDb old(version);
        const QString path = test::TestTmpDir() + QStringLiteral("/at%1.fdb").arg(version);
        // Closed before copying so the copy comes from a released file; when old goes out of scope
        // it deletes its own file, but the copy stays.
        old.close();
        QFile::remove(path);
        QFile::copy(old.path(), path);
        files.insert(version, path);
    }
    return files.value(version);
}

bool hasColumn(Db& db, const QString& table, const QString& column)
{
    // Both names are upper-cased to match the system table's stored form; any matching row means
    // the column exists.
    return db.scalar(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name=:t and "
                                    "rdb$field_name=:c"),
                     {{QStringLiteral("t"), table.toUpper()}, {QStringLiteral("c"), column.toUpper()}})
               .toInt() > 0;
}
} // namespace

class TstUpgrader : public QObject
{
    Q_OBJECT
private slots:
    void eightyEightRunsEightyNineAndNinety()
    {
        ScriptedPrompter p;
        OldDb old(88);
        QCOMPARE(Upgrader(old.db()).ReadDbVersion(), 88);
        // At 88 SORDER.ORDERTAGID is still absent, so its appearance proves block 89 ran, and
        // ROOMSCHED.DSATURDAY shows that block 90 ran.
        QVERIFY(!hasColumn(old.db(), QStringLiteral("SORDER"), QStringLiteral("ORDERTAGID")));
        Upgrader up(old.db());
        QVERIFY(up.UpgradeDb(88, 90));
        QCOMPARE(up.ReadDbVersion(), 90);
        QVERIFY(hasColumn(old.db(), QStringLiteral("SORDER"), QStringLiteral("ORDERTAGID")));
        QVERIFY(hasColumn(old.db(), QStringLiteral("ROOMSCHED"), QStringLiteral("DSATURDAY")));
        // Called directly, UpgradeDb shows nothing: its errors gather in errors() and the prompter
        // stays untouched.
        QVERIFY(up.errors().isEmpty());
        QVERIFY(p.shown.isEmpty());
    }

    // The login's upgrade: the script errors are collected and shown once, after the consent.
    void failingStatementStopsItsBlockButNotTheUpgrade()
    {
        ScriptedPrompter p;
        OldDb old(88);
        // Block 89 starts by creating ORDERTAG: make that fail.
        old.db().execRaw(QStringLiteral("create table ORDERTAG (ORDERTAGID integer not null)"));
        p.answerConfirm(true);
        // The confirmation answered in advance lets CheckDatabaseVersion go ahead with the upgrade
        // from 88.
        QVERIFY(CheckDatabaseVersion(old.db(), p));
        // The version still reaches 90 even though block 89 stopped at its first statement.
        QCOMPARE(Upgrader(old.db()).ReadDbVersion(), 90);
        QVERIFY(!hasColumn(old.db(), QStringLiteral("SORDER"),
                           QStringLiteral("ORDERTAGID"))); // later statement unrun
        QVERIFY(
            hasColumn(old.db(), QStringLiteral("ROOMSCHED"), QStringLiteral("DSATURDAY"))); // next block ran
        QCOMPARE(p.shown.size(), 2); // the consent, then the errors
        QVERIFY(
            p.shown.last().startsWith(QStringLiteral("Error message occurred while upgrading your DB:\n")));
        QVERIFY(p.shown.last().contains(QStringLiteral("ORDERTAG")));
        QVERIFY(p.shown.last().contains(QStringLiteral("\n\nPlease send this error message to ")));
        QCOMPARE(p.errors, QStringList{});
    }

    void versionTextAfterCommaIsIgnored()
    {
        OldDb old(90);
        // Leading blanks and everything after the comma are ignored, so ' 90,build 7' reads as 90.
        old.db().execRaw(QStringLiteral("update dbinfo set val=' 90,build 7' where param='version'"));
        QCOMPARE(Upgrader(old.db()).ReadDbVersion(), 90);
        // Text with no leading number throws DbError instead of being read as 0.
        old.db().execRaw(QStringLiteral("update dbinfo set val='ninety' where param='version'"));
        QVERIFY_THROWS_EXCEPTION(DbError, Upgrader(old.db()).ReadDbVersion());
    }

    void openingBalancesAtEightyTwo_data()
    {
        QTest::addColumn<double>("onhqty");
        QTest::addColumn<double>("onhcost");
        QTest::addColumn<QList<double>>("moves"); // qty, unit cost pairs already recorded
        QTest::addColumn<int>("changetype");      // 0: no opening movement expected
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("cost");
        // Worked example: 15 on hand at cost 150, against one movement of 10 at unit cost 10,
        // leaves a surplus of 5 recorded as type 14 at 150/15 = 10. Five at 50 leaves a shortfall
        // of -5 as type 15 at 10, and with no movements the whole 4 is recorded at 10/4 = 2.5.
        QTest::newRow("five more than movements")
            << 15.0 << 150.0 << QList<double>{10, 10} << 14 << 5.0 << 10.0;
        QTest::newRow("five short") << 5.0 << 50.0 << QList<double>{10, 10} << 15 << -5.0 << 10.0;
        QTest::newRow("explained by movements") << 10.0 << 100.0 << QList<double>{10, 10} << 0 << 0.0 << 0.0;
        QTest::newRow("no movements at all keeps its balance")
            << 4.0 << 10.0 << QList<double>{} << 14 << 4.0 << 2.5;
    }
    void openingBalancesAtEightyTwo()
    {
        QFETCH(double, onhqty);
        QFETCH(double, onhcost);
        QFETCH(QList<double>, moves);
        QFETCH(int, changetype);
        QFETCH(double, qty);
        QFETCH(double, cost);
        ScriptedPrompter p;
        InstallStockEngineHooks([] { return StockSettings{}; }); // the movements go through the stock engine
        // Starts just below block 82, so the item can still be written with the old onhqty and
        // onhcost columns.
        OldDb old(81);
        Db& db = old.db();
        const int item =
            db.insertReturning(QStringLiteral("insert into item (name, isstockitem, onhqty, onhcost) "
                                              "values ('Flour', '1', :q, :c) returning itemid"),
                               {{QStringLiteral("q"), onhqty}, {QStringLiteral("c"), onhcost}});
        // moves holds qty and cost pairs; the i + 1 bound would skip an unpaired last value.
        for (int i = 0; i + 1 < moves.size(); i += 2)
            db.exec(QStringLiteral(
                        "insert into invchange (itemid, qty, cost, changetypeid) values (:i, :q, :c, 0)"),
                    {{QStringLiteral("i"), item},
                     {QStringLiteral("q"), moves.at(i)},
                     {QStringLiteral("c"), moves.at(i + 1)}});
        // The opening movements go to location 1 whatever this workstation sells from, and the
        // workstation keeps its own.
        Current().stockLocationId = 3;
        Upgrader up(db);
        up.UpgradeDb(81, 82);
        QVERIFY2(up.errors().isEmpty(), qPrintable(up.errors()));
        // The upgrade must leave the workstation's own location at 3; it is then set back to 1 so
        // later code starts from that location.
        QCOMPARE(Current().stockLocationId, 3);
        Current().stockLocationId = 1;
        const auto rows = db.rows(
            QStringLiteral("select qty, cost, stocklocid from invchange where itemid=:i and changetypeid=:t"),
            {{QStringLiteral("i"), item}, {QStringLiteral("t"), changetype ? changetype : 14}});
        const auto other =
            db.rows(QStringLiteral("select qty from invchange where itemid=:i and changetypeid in (14, 15)"),
                    {{QStringLiteral("i"), item}});
        if (changetype == 0) {
            QVERIFY(other.isEmpty());
            return;
        }
        // Exactly one movement of either opening type, and it must be the expected type with the
        // expected quantity, unit cost and location 1.
        QCOMPARE(other.size(), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(0).toDouble(), qty);
        QCOMPARE(rows.first().value(1).toDouble(), cost);
        QCOMPARE(rows.first().value(2).toInt(), 1);
        // Once the balances are carried into movements, the old on-hand column is gone.
        QVERIFY(!hasColumn(db, QStringLiteral("ITEM"), QStringLiteral("ONHQTY")));
    }

    // A conversion stopped at any statement of block 82 (or while recording the balances)
    // leaves the database at 81; the next upgrade reaches 90 with every balance carried over.
    void openingBalancesSurviveAStoppedConversion_data()
    {
        QTest::addColumn<QString>("stopAt");
        // One data row per statement of the real block 82, so a statement added to the script gets
        // its own row; the extra row stops while the second item's balance is recorded.
        const int statements = int(SplitScript(Upgrader::ScriptBlock(82)).size());
        for (int i = 0; i < statements; ++i)
            QTest::newRow(qPrintable(QStringLiteral("statement %1").arg(i)))
                << QStringLiteral("upgrade 82 statement %1").arg(i);
        QTest::newRow("second balance") << QStringLiteral("upgrade 82 balance 2");
    }
    void openingBalancesSurviveAStoppedConversion()
    {
        QFETCH(QString, stopAt);
        ScriptedPrompter p;
        InstallStockEngineHooks([] { return StockSettings{}; });
        // Starts from the cached version-81 file rather than rebuilding one for every data row.
        OldDb old(81, OldDbFile(81));
        Db& db = old.db();
        // Items 1 and 2 hold more and less than their movements explain; item 3 has no movement.
        for (const char* values :
             {"(1, 'Flour', '1', 15, 150)", "(2, 'Sugar', '1', 5, 50)", "(3, 'Salt', '1', 4, 10)"})
            db.execRaw(
                QStringLiteral("insert into item (itemid, name, isstockitem, onhqty, onhcost) values ") +
                QString::fromLatin1(values));
        for (int item : {1, 2})
            db.exec(QStringLiteral(
                        "insert into invchange (itemid, qty, cost, changetypeid) values (:i, 10, 10, 0)"),
                    {{QStringLiteral("i"), item}});
        bool stopped = false;
        // The trace sink throws at the chosen mark to stand for a lost connection; stopped lets it
        // throw only the first time that mark is reached.
        SetTraceSink([&](const QString& mark) {
            if (mark != stopAt || stopped) return;
            stopped = true;
            throw DbError(QStringLiteral("the connection went away"), mark);
        });
        QVERIFY_THROWS_EXCEPTION(DbError, Upgrader(db).UpgradeDb(81, 90));
        SetTraceSink({});
        QVERIFY(stopped);
        // The interrupted run must leave the version at 81, so the retry starts block 82 again
        // from its beginning.
        QCOMPARE(Upgrader(db).ReadDbVersion(), 81);

        Upgrader again(db);
        again.UpgradeDb(again.ReadDbVersion(), 90);
        QVERIFY2(again.errors().isEmpty(), qPrintable(again.errors()));
        QCOMPARE(again.ReadDbVersion(), 90);
        QList<QList<double>> opening;
        db.forEach(QStringLiteral("select itemid, changetypeid, qty, cost, stocklocid from invchange where "
                                  "changetypeid in (14, 15) order by itemid"),
                   {}, [&](const QSqlRecord& r) {
                       opening << QList<double>{r.value(0).toDouble(), r.value(1).toDouble(),
                                                r.value(2).toDouble(), r.value(3).toDouble(),
                                                r.value(4).toDouble()};
                   });
        // Each row is itemid, change type, qty, unit cost and location: a surplus of 5 and a
        // shortfall of -5 at 10, and 4 at 10/4 = 2.5 for the item with no movements, all at
        // location 1.
        const QList<QList<double>> expected{{1, 14, 5, 10, 1}, {2, 15, -5, 10, 1}, {3, 14, 4, 2.5, 1}};
        QCOMPARE(opening, expected);
        QVERIFY(!hasColumn(db, QStringLiteral("ITEM"), QStringLiteral("ONHCOST")));
        // No relation named STOCKBALANCE82 may be left behind by the stopped and retried
        // conversion.
        QCOMPARE(db.scalar(QStringLiteral(
                               "select count(*) from rdb$relations where rdb$relation_name='STOCKBALANCE82'"))
                     .toInt(),
                 0);
        // Only the version row may remain in dbinfo after the retry.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from dbinfo where param<>'version'")).toInt(), 0);
    }
};

VELMORA_TEST_MAIN(TstUpgrader)
#include "tst_upgrader.moc"
