// velmora-admin adduser on a server: the workstations' own Firebird user runs the program but
// cannot change the structure. check and repair on a file with a damaged index.
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "db/VersionCheck.h"
#include "security/LogOn.h"
#include "security/WorkerLogin.h"
#include "security/Workers.h"
#include "support/FirebirdServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace velmora;
using velmora::test::FirebirdServer;
using velmora::test::ScriptedPrompter;

namespace {
// The exit code stays -1 when the process did not finish in time or did not end normally.
struct Run
{
    int exitCode = -1;
    QString out;
};
// Standard output and error are merged so the checks can search one text; two minutes is the
// limit.
Run runAdmin(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VELMORA_ADMIN), args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Returns an empty string on success, otherwise "failed: " with the tool's error output; a timeout
// also counts as failure.
QString admin(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_ADMIN), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return {};
}
} // namespace

class TstAdmin : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    QString m_path;

private slots:
    // The database gets its first administrator through a setup connection, which is closed so
    // later connections start fresh.
    void initTestCase()
    {
        QString error;
        m_path = m_server.startWithDatabase(QStringLiteral("hotel.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("setup"));
        QVERIFY(dm.OpenDatabase(m_server.descriptor(m_path)));
        QVERIFY(CreateFirstAdministrator(dm.co(), p));
        dm.Disconnect();
    }
    void cleanupTestCase() { m_server.stop(); }

    // check names the index and its table and fails; repair rebuilds it; check passes again. Each
    // run ends normally (the engine is stopped only once it let go of the file).
    void checkNamesADamagedIndexAndRepairRebuildsIt()
    {
        // The query names the index whose damage the check and repair runs must report.
        const test::DamagedIndex damaged = test::DamagedIndexFile(QStringLiteral(
            "select rdb$index_name from rdb$indices where rdb$index_name = 'ORDERPMNT_ORDER_ROW_IDX'"));
        QVERIFY(!damaged.path.isEmpty());
        const Run check = runAdmin({QStringLiteral("check"), damaged.path});
        // A damaged file makes check end with exit code 1 and name both the index and its table.
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.out.contains(QStringLiteral("Number of index page errors")), qPrintable(check.out));
        QVERIFY2(check.out.contains(QStringLiteral("Index ORDERPMNT_ORDER_ROW_IDX of ORDERPMNT:")),
                 qPrintable(check.out));
        const Run repair = runAdmin({QStringLiteral("repair"), damaged.path});
        QCOMPARE(repair.exitCode, 0);
        QVERIFY2(repair.out.contains(QStringLiteral("Rebuilt ORDERPMNT.ORDERPMNT_ORDER_ROW_IDX")),
                 qPrintable(repair.out));
        const Run again = runAdmin({QStringLiteral("check"), damaged.path});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.contains(QStringLiteral("Every table and index is sound")), qPrintable(again.out));
    }

    void theProgramsUserRunsTheProgramButCannotDropATable_data()
    {
        QTest::addColumn<QString>("user");
        // An empty user lets adduser choose its default name, which is KEDBUSR as the login line
        // shows.
        QTest::newRow("the program's user") << QString();
        QTest::newRow("a user of its own name") << QStringLiteral("till_1");
    }
    void theProgramsUserRunsTheProgramButCannotDropATable()
    {
        QFETCH(QString, user);
        // The password contains a single quote and is passed unchanged both to adduser and in the
        // connection descriptor.
        QStringList args{QStringLiteral("adduser"), m_server.descriptor(m_path), QStringLiteral("t1ll's")};
        if (!user.isEmpty()) args << user;
        const QString added = admin(args);
        QVERIFY2(added.isEmpty(), qPrintable(added));

        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("till"));
        CurrentIds ids;
        const QString login = user.isEmpty() ? QStringLiteral("KEDBUSR") : user;
        // The descriptor lists file, host, port, user and password, separated by semicolons.
        QVERIFY(dm.OpenDatabase(
            QStringLiteral("%1;127.0.0.1;%2;%3;t1ll's").arg(m_path).arg(m_server.port()).arg(login)));
        // What a login does: the version check, the worker (its password is read and stored),
        // the workstation; then a row with a generated key, read back and removed.
        QVERIFY(CheckDatabaseVersion(dm.co(), p));
        IdentifyRequest r;
        r.userName = QStringLiteral("admin");
        r.password = QStringLiteral("admin");
        QCOMPARE(IdentifyWorker(dm.co(), r, p).outcome, IdentifyOutcome::LoggedIn);
        dm.RegisterWorkstation(QStringLiteral("till-") + login, m_path, ids);
        QVERIFY(ids.workstationId > 0);
        // A generated key shows the user may insert and use the generator; the row is deleted
        // again.
        const int tag = dm.co().insertReturning(
            QStringLiteral("insert into ordertag (name) values ('Terrace') returning ordertagid"));
        dm.co().exec(QStringLiteral("delete from ordertag where ordertagid=:id"),
                     {{QStringLiteral("id"), tag}});
        // The scripted prompter collects any error the steps above reported.
        QVERIFY(p.errors.isEmpty());

        // Changing the structure must fail with DbError for this user, both dropping a table and
        // dropping a column.
        QVERIFY_THROWS_EXCEPTION(DbError, dm.co().execRaw(QStringLiteral("DROP TABLE ORDERTAG")));
        QVERIFY_THROWS_EXCEPTION(DbError, dm.co().execRaw(QStringLiteral("ALTER TABLE WORKER DROP PWD")));
        dm.Disconnect();
    }
};

VELMORA_TEST_MAIN(TstAdmin)
#include "tst_admin.moc"
