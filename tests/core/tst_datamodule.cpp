/*
 * Tests the data module and the helpers around it against real database files. The areas covered
 * are descriptor parsing, failed opens, the schema-version check and its upgrade prompt,
 * workstation registration, reconnecting after a dropped connection, transactions, and the index
 * check after an unclean exit. Most tests copy a fixture into a closed file so that TfrmDM opens
 * it with its own connection. ScriptedPrompter stands in for the user: it collects errors and
 * shown messages and hands out confirm answers queued beforehand. Trace marks are caught through
 * SetTraceSink, and each test resets the sink to empty before the list it writes into goes out of
 * scope.
 */
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "core/Trace.h"
#include "core/Workstations.h"
#include "db/Upgrader.h"
#include "db/VersionCheck.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
// Tests match only this prefix plus a space, so whatever text the driver adds after it may vary
// without breaking them.
const QString kConnectError = QStringLiteral("Error when trying to connect to DB:");

// A fresh database file, closed, for the data module to open itself.
QString freshDatabaseFile()
{
    // The counter gives each fixture its own name (fixture1, fixture2, …), so copies made in one
    // run never share a file.
    static int n = 0;
    TestDb t(QStringLiteral("fixture%1").arg(++n));
    const QString copy = t.path() + QStringLiteral(".dm.fdb");
    // The test connections are closed before copying, so the copy comes from a file that no test
    // connection still holds open.
    t.closeAll();
    QFile::copy(t.path(), copy);
    return copy;
}

// Rows read through the index from its first entry to its last: the number, or the error.
QString rowsThroughIndex(Db& db, const QString& table, const QString& index)
{
    // The index's columns are read from the system table in segment order, so the outer order by
    // matches the index key and the forced plan below is a valid plan.
    QStringList columns;
    db.forEach(QStringLiteral("select trim(rdb$field_name) from rdb$index_segments where rdb$index_name = :n "
                              "order by rdb$field_position"),
               {{QStringLiteral("n"), index}},
               [&](const QSqlRecord& r) { columns << r.value(0).toString(); });
    // The plan clause makes the engine read through the named index, so a damaged index shows up
    // as a count different from the table's row count, or as a DbError. For the error case the
    // message text is returned, so callers compare one string either way. Example: ORDERPMNT with
    // ORDERPMNT_ORDER_ROW_IDX becomes "select count(*) from (select 1 as one from ORDERPMNT plan
    // (ORDERPMNT order ORDERPMNT_ORDER_ROW_IDX) order by …)".
    try {
        return db
            .scalar(QStringLiteral(
                        "select count(*) from (select 1 as one from %1 plan (%1 order %2) order by %3)")
                        .arg(table, index, columns.join(QLatin1Char(','))))
            .toString();
    } catch (const DbError& e) {
        return e.message();
    }
}

// Counts rows with exactly this name. It is used to prove that registering twice adds no second
// row and that a rename leaves none under the old name.
int workstationCount(Db& db, const QString& name)
{
    return db
        .scalar(QStringLiteral("select count(*) from workstation where name=:n"),
                {{QStringLiteral("n"), name}})
        .toInt();
}
} // namespace

class TstDataModule : public QObject
{
    Q_OBJECT
private slots:
    // The descriptor splits on semicolons in the order database, host, port, user, password. A
    // bare path leaves host empty and port 0.
    void descriptorFields()
    {
        const auto d =
            ConnectionDescriptor::parse(QStringLiteral("/srv/hotel.fdb;db.local;3050;CASHIER;secret"));
        QCOMPARE(d.database, QStringLiteral("/srv/hotel.fdb"));
        QCOMPARE(d.host, QStringLiteral("db.local"));
        QCOMPARE(d.port, 3050);
        QCOMPARE(d.user, QStringLiteral("CASHIER"));
        QCOMPARE(d.password, QStringLiteral("secret"));
        const auto embedded = ConnectionDescriptor::parse(QStringLiteral("/home/a/db.fdb"));
        QVERIFY(embedded.host.isEmpty());
        QCOMPARE(embedded.port, 0);
    }

    // Opening a missing path must fail with exactly one error carrying the connect prefix. It must
    // also leave reconnectWanted false, so nothing retries after the failure.
    void openFailureShowsOneMessage()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-fail"));
        QVERIFY(!dm.OpenDatabase(test::TestTmpDir() + QStringLiteral("/no/such.fdb")));
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().startsWith(kConnectError + QLatin1Char(' ')));
        QVERIFY(!dm.reconnectWanted());
    }

    // Version 91 is one above the 90 that passes, so the check refuses and shows this exact text
    // as its only error.
    void versionAboveNinetyIsRefused()
    {
        ScriptedPrompter p;
        TestDb t;
        Upgrader(t.db()).SetDbVersion(91);
        QVERIFY(!CheckDatabaseVersion(t.db(), p));
        QCOMPARE(p.errors, QStringList{QStringLiteral(
                               "You are trying to access database created by new version of the "
                               "software.\nPlease update the software with new version.\nThen try "
                               "to access database again.")});
    }

    // At version 90 nothing is shown to the user; only the two trace marks of the check's steps
    // are recorded, in this order.
    void versionNinetyPassesQuietly()
    {
        ScriptedPrompter p;
        TestDb t;
        QStringList marks;
        // The sink captures marks by reference, so it is cleared before the list leaves scope;
        // otherwise a later trace call would write through a dangling reference.
        SetTraceSink([&](const QString& m) { marks << m; });
        QVERIFY(CheckDatabaseVersion(t.db(), p));
        SetTraceSink({});
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(marks, (QStringList{QStringLiteral("cdbv 1"), QStringLiteral("cdbv 2 = 90 90")}));
    }

    // At version 89 the check asks first. A declined confirm leaves the stored version at 89 and
    // fails the check; an accepted one upgrades it to 90 and passes.
    void olderVersionNeedsConsent()
    {
        ScriptedPrompter p;
        TestDb t;
        Upgrader(t.db()).SetDbVersion(89);
        p.answerConfirm(false);
        QVERIFY(!CheckDatabaseVersion(t.db(), p));
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 89);
        p.answerConfirm(true);
        QVERIFY(CheckDatabaseVersion(t.db(), p));
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 90);
    }

    // The timestamp suffix gives each run its own name. Registering that name twice must return
    // the same id and leave one row.
    void workstationRegisteredOnceAndFoundAgain()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-ws"));
        CurrentIds ids;
        const QString path = freshDatabaseFile();
        QVERIFY(dm.OpenDatabase(path));
        const QString name = QStringLiteral("frontdesk-%1").arg(QDateTime::currentMSecsSinceEpoch());
        dm.RegisterWorkstation(name, path, ids);
        const int id = ids.workstationId;
        QVERIFY(id > 0);
        QCOMPARE(ids.stockLocationId, 1); // no sales location
        dm.RegisterWorkstation(name, path, ids);
        QCOMPARE(ids.workstationId, id);
        QCOMPARE(workstationCount(dm.co(), name), 1);
    }

    // An 80-character name is longer than WorkstationNameSize, so only its first
    // WorkstationNameSize characters are stored. The second registration must cut the name the
    // same way to find that row; otherwise it would insert a second one.
    void longComputerNameIsCutTheSameWayEachTime()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-long"));
        CurrentIds ids;
        const QString path = freshDatabaseFile();
        QVERIFY(dm.OpenDatabase(path));
        const QString longName = QString(80, QLatin1Char('x'));
        dm.RegisterWorkstation(longName, path, ids);
        const int id = ids.workstationId;
        dm.RegisterWorkstation(longName, path, ids);
        QCOMPARE(ids.workstationId, id);
        QCOMPARE(workstationCount(dm.co(), longName.left(TfrmDM::WorkstationNameSize)), 1);
    }

    // The file name quorv-test.fdb, in a folder that need not exist, changes registration. The
    // existing DEV2 row is renamed to bar-1 and its id is reused, so no DEV2 row remains.
    void demonstrationDatabaseRenamesDev2()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-demo"));
        CurrentIds ids;
        const QString path = freshDatabaseFile();
        QVERIFY(dm.OpenDatabase(path));
        const int dev2 = dm.co().insertReturning(
            QStringLiteral("insert into workstation (name) values ('DEV2') returning workstationid"));
        dm.RegisterWorkstation(QStringLiteral("bar-1"), QStringLiteral("/any/folder/quorv-test.fdb"), ids);
        QCOMPARE(ids.workstationId, dev2);
        QCOMPARE(workstationCount(dm.co(), QStringLiteral("DEV2")), 0);
    }

    // A workstation linked to a sales location gets that location's id and the stock location the
    // sales location points to.
    void salesLocationGivesItsStockLocation()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-loc"));
        CurrentIds ids;
        const QString path = freshDatabaseFile();
        QVERIFY(dm.OpenDatabase(path));
        Db& db = dm.co();
        const int loc = db.insertReturning(
            QStringLiteral("insert into stockloc (name) values ('Bar') returning stocklocid"));
        const int sales =
            db.insertReturning(QStringLiteral("insert into salesloc (name, stocklocid) values ('Bar', :s) "
                                              "returning saleslocid"),
                               {{QStringLiteral("s"), loc}});
        const int ws = db.insertReturning(
            QStringLiteral("insert into workstation (name) values ('bar-pos') returning workstationid"));
        QCOMPARE(LoadSalesLocations(db), (QList<QPair<int, QString>>{{sales, QStringLiteral("Bar")}}));
        SaveWorkstationSalesLocation(db, ws, sales); // as the Workstations window saves it
        dm.RegisterWorkstation(QStringLiteral("bar-pos"), path, ids);
        QCOMPARE(ids.salesLocationId, sales);
        QCOMPARE(ids.stockLocationId, loc);

        // Saving 0 clears the link, and LoadWorkstations then reports saleslocid as 0 for that
        // row.
        SaveWorkstationSalesLocation(db, ws, 0);
        const QList<WorkstationRow> rows = LoadWorkstations(db);
        const auto bar = std::find_if(rows.begin(), rows.end(),
                                      [&](const WorkstationRow& r) { return r.workstationid == ws; });
        QVERIFY(bar != rows.end());
        QCOMPARE(bar->name, QStringLiteral("bar-pos"));
        QCOMPARE(bar->saleslocid, 0);
    }

    // After the handle is closed underneath it, the first query still throws DbError to its
    // caller. The module reopens the connection behind that failure, so the next query returns 1
    // and no error reaches the user.
    void droppedConnectionIsReopenedOnce()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-drop"));
        const QString path = freshDatabaseFile();
        QVERIFY(dm.OpenDatabase(path));
        dm.co().handle().close(); // the connection goes away under us
        QVERIFY_THROWS_EXCEPTION(DbError, dm.co().scalar(QStringLiteral("select 1 from rdb$database")));
        QVERIFY(dm.co().isOpen());
        QCOMPARE(dm.co().scalar(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
        QVERIFY(p.errors.isEmpty());
    }

    // Renaming the file makes every reopen fail. Three failing queries still give one message, and
    // reconnectWanted ends false, so later failures stop prompting.
    void failedReconnectShowsExactlyOneMessage()
    {
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("dm-gone"));
        const QString path = freshDatabaseFile();
        QVERIFY(dm.OpenDatabase(path));
        dm.co().handle().close();
        QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
        for (int i = 0; i < 3; ++i)
            QVERIFY_THROWS_EXCEPTION(DbError, dm.co().scalar(QStringLiteral("select 1 from rdb$database")));
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().startsWith(kConnectError + QLatin1Char(' ')));
        QVERIFY(!dm.reconnectWanted());
    }

    // A Transaction left by an exception without commit rolls back, so 'lost' is not stored.
    // RunInTransaction commits, and t.other() is a second connection that sees 'kept' only once it
    // has been committed.
    void transactionRollsBackUnlessCommitted()
    {
        TestDb t;
        Db& db = t.db();
        try {
            Transaction tx(db);
            db.exec(QStringLiteral("insert into workstation (name) values ('lost')"));
            throw std::runtime_error("failure half way");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(workstationCount(db, QStringLiteral("lost")), 0);
        RunInTransaction(db,
                         [&] { db.exec(QStringLiteral("insert into workstation (name) values ('kept')")); });
        QCOMPARE(workstationCount(t.other(), QStringLiteral("kept")), 1);
    }

    // A start after a process that had the file open ended without closing it checks the indexes of
    // the growing tables and rebuilds the one that fails; the rows are found through it again.
    void damagedIndexIsRebuiltAtTheStartAfterAnUncleanExit_data()
    {
        // Each row gives a query that returns the name of the index to damage: a plain index, or
        // the primary-key index of ORDERPMNT.
        QTest::addColumn<QString>("indexQuery");
        QTest::newRow("plain index") << QStringLiteral(
            "select rdb$index_name from rdb$indices where rdb$index_name = 'ORDERPMNT_ORDER_ROW_IDX'");
        QTest::newRow("primary key") << QStringLiteral(
            "select rdb$index_name from rdb$relation_constraints where rdb$relation_name = "
            "'ORDERPMNT' and rdb$constraint_type = 'PRIMARY KEY'");
    }
    void damagedIndexIsRebuiltAtTheStartAfterAnUncleanExit()
    {
        QFETCH(QString, indexQuery);
        // DamagedIndexFile returns the file path, the table, the index and the true row count; an
        // empty path means the damaged file could not be built.
        const test::DamagedIndex damaged = test::DamagedIndexFile(indexQuery);
        QVERIFY(!damaged.path.isEmpty());
        const QString& path = damaged.path;
        const QString& table = damaged.table;
        const QString& index = damaged.index;
        const QString rows = QString::number(damaged.rows);

        // Closed cleanly last time: no check, and the index fails whoever reads through it.
        QStringList traces;
        // One sink collects traces across both opens, so the check's marks, or their absence, can
        // be examined afterwards.
        SetTraceSink([&](const QString& m) { traces << m; });
        {
            ScriptedPrompter p;
            TfrmDM dm(p, QStringLiteral("dm-damage"));
            QVERIFY(dm.OpenDatabase(path));
            // With no leftover mark the check does not run, so reading through the index still
            // disagrees with the true row count.
            QVERIFY(rowsThroughIndex(dm.co(), table, index) != rows);
            QVERIFY(p.shown.isEmpty());
        }
        // No trace containing "index" proves the first open skipped the check entirely.
        QVERIFY(traces.filter(QStringLiteral("index")).isEmpty());

        // The mark a process leaves beside the file while it has it open, left by one that is gone.
        QFile mark(path + QStringLiteral(".open-0-co"));
        // An empty file named path.open-*-co is enough to look like a mark left by a process that
        // ended without closing.
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.close();
        {
            ScriptedPrompter p;
            TfrmDM dm(p, QStringLiteral("dm-damage"));
            // This open sees the stale mark, checks the indexes and rebuilds the damaged one, so
            // the count through it matches again. Exactly one message names the rebuilt
            // table.index.
            QVERIFY(dm.OpenDatabase(path));
            QCOMPARE(rowsThroughIndex(dm.co(), table, index), rows);
            QCOMPARE(p.shown.size(), 1);
            QVERIFY2(p.shown.first().contains(table + QLatin1Char('.') + index), qPrintable(p.shown.first()));
        }
        SetTraceSink({});
        // The trace "index rebuilt TABLE.INDEX" confirms the rebuild came from the check, not from
        // some other path.
        QVERIFY2(traces.contains(QStringLiteral("index rebuilt ") + table + QLatin1Char('.') + index),
                 qPrintable(traces.join(QLatin1Char('\n'))));
        // The stale mark is removed by that open, and no other open-* mark remains after the clean
        // close.
        QVERIFY(!mark.exists());
        // Only our own mark was beside the file, and it went with the clean close.
        QCOMPARE(QDir(QFileInfo(path).absolutePath())
                     .entryList({QFileInfo(path).fileName() + QStringLiteral(".open-*")}),
                 QStringList());
    }

    // rows() must surface a division error that only appears during fetch as DbError, not as a
    // quiet result.
    void fetchTimeErrorIsRaised()
    {
        TestDb t;
        // The division fails only when the row is fetched.
        QVERIFY_THROWS_EXCEPTION(DbError, t.db().rows(QStringLiteral("select 1/0 from rdb$database")));
    }
};

VELMORA_TEST_MAIN(TstDataModule)
#include "tst_datamodule.moc"
