/*
 * Starts one Firebird server with a database named shared.fdb and checks two things against it.
 * First, two workstation_client processes run at once, each registers a distinct workstation and
 * each writes its own ordertag row. Second, a wrong password is refused with exactly one error
 * message. initTestCase keeps the database path in m_path, both tests reach the database through
 * descriptor(m_path), and cleanupTestCase stops the server after the last test.
 */
#include "core/AppValues.h"
#include "core/DataModule.h"
#include "support/FirebirdServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace velmora;
using velmora::test::FirebirdServer;

class TstServer : public QObject
{
    Q_OBJECT
    FirebirdServer m_server;
    QString m_path;
private slots:
    void initTestCase()
    {
        QString error;
        // startWithDatabase reports failure through the error string, so a non-empty error fails
        // initTestCase and no test runs against a missing server.
        m_path = m_server.startWithDatabase(QStringLiteral("shared.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_server.stop(); }

    void twoWorkstationsShareOneServer()
    {
        const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/workstation_client");
        const QString descriptor = m_server.descriptor(m_path);
        QProcess a, b;
        // Both clients are started before either is waited on, so their logins, registrations and
        // inserts overlap on the same server.
        a.start(client, {descriptor, QStringLiteral("till-1")});
        b.start(client, {descriptor, QStringLiteral("till-2")});
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
        const int idA = a.readAllStandardOutput().trimmed().toInt();
        const int idB = b.readAllStandardOutput().trimmed().toInt();
        // Two positive, different ids show that each process got its own workstation row even
        // though they registered at the same time.
        QVERIFY(idA > 0 && idB > 0 && idA != idB);

        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("server-check"));
        CurrentIds ids;
        QVERIFY(dm.OpenDatabase(descriptor));
        QCOMPARE(
            dm.co()
                .scalar(QStringLiteral("select count(*) from ordertag where name in ('till-1','till-2')"))
                .toInt(),
            2);
        // Registering "till-1" again here must give back the id the first client printed, so
        // registration finds the existing workstation by name instead of adding a second row.
        dm.RegisterWorkstation(QStringLiteral("till-1"), m_path, ids);
        QCOMPARE(ids.workstationId, idA);
    }

    void wrongPasswordIsRefusedWithTheMessage()
    {
        test::ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("server-bad"));
        QString d = m_server.descriptor(m_path);
        // The descriptor carries the password as plain text, so swapping that text for a wrong one
        // leaves host and path unchanged and isolates the password check.
        d.replace(QStringLiteral("masterkey"), QStringLiteral("wrong"));
        QVERIFY(!dm.OpenDatabase(d));
        // Exactly one error reaches the prompter, and it carries the fixed prefix followed by the
        // server's own message.
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().startsWith(QStringLiteral("Error when trying to connect to DB: ")));
    }
};

VELMORA_TEST_MAIN(TstServer)
#include "tst_server.moc"
