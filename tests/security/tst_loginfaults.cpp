// A database that cannot be used, or a server that goes away, never ends the program at the
// login: the window stays open and the user sees one message.
#include "core/Trace.h"
#include "db/CreateDatabase.h"
#include "db/Upgrader.h"
#include "security/LogOn.h"
#include "security/ui/DescriptorEdit.h"
#include "security/ui/TfrmLogin.h"
#include "support/FirebirdServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <memory>

using namespace velmora;
using velmora::test::FirebirdServer;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
// A copy of the version-90 template with one statement run on it.
QString databaseWith(const QString& statement)
{
    // Numbered file names give every data row its own database, since all rows are built before
    // the first test runs; the second call, for example, yields fault2.fdb.
    static int n = 0;
    const QString path = test::TestTmpDir() + QStringLiteral("/fault%1.fdb").arg(++n);
    // QFile::copy does not overwrite, so a file left by an earlier run is removed first.
    QFile::remove(path);
    QFile::copy(TestDb::templatePath(), path);
    // Makes the copy writable by its owner whatever permissions the template carries.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        const QString name = QStringLiteral("prepare");
        // OpenConnection returns an empty string on success; any error text aborts the run.
        if (!OpenConnection(name, path).isEmpty()) qFatal("cannot open %s", qPrintable(path));
        Db(name).execRaw(statement);
        QSqlDatabase::database(name).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    return path;
}

// A Firebird database that is not one of ours.
QString foreignDatabase()
{
    const QString path = test::TestTmpDir() + QStringLiteral("/foreign.fdb");
    QFile::remove(path);
    // Gives a valid Firebird file with none of the application's tables, so the login's error
    // names DBINFO, as the data row expects.
    const QString error = CreateEmptyDatabase(path);
    if (!error.isEmpty()) qFatal("%s", qPrintable(error));
    return path;
}

// Puts a login window over its own data module and settings, with settings.options.altDb pointing
// at the database under test.
struct Login
{
    CurrentIds ids;
    TfrmDM dm;
    MemoryLoginSettings settings;
    // Declared after dm, settings and ids because its constructor takes them, and members are
    // built in declaration order.
    LoginFlow flow;
    std::unique_ptr<TfrmLogin> window;
    Login(const QString& database, Prompter& prompter)
        : dm(prompter, QStringLiteral("login-co")), flow(dm, settings, prompter, ids)
    {
        settings.options.altDb = database;
        window = std::make_unique<TfrmLogin>(flow, false);
        window->show();
    }
    ~Login()
    {
        // The window is destroyed before the connection named login-co is disconnected.
        window.reset();
        dm.Disconnect();
    }
    // Sets the fields directly rather than typing, then clicks OK, which runs the login flow
    // before the click returns.
    void ok()
    {
        window->findChild<QLineEdit*>(QStringLiteral("edUserName"))->setText(QStringLiteral("admin"));
        window->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("admin"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
    }
    bool stillOpen() const { return window->isVisible() && window->result() != QDialog::Accepted; }
};
} // namespace

class TstLoginFaults : public QObject
{
    Q_OBJECT
private slots:
    // Clears the global logon state so an earlier test's login cannot satisfy this test's checks.
    void init() { LogOn() = LogOnValues{}; }
    // Drops any sink whose lambda captures the ending test's locals.
    void cleanup() { SetTraceSink({}); }

    void anUnusableDatabaseKeepsTheLoginOpen_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("upgradeOffered");
        QTest::addColumn<QString>("message");
        // A non-numeric version makes the integer conversion error the expected message, and no
        // upgrade is offered.
        QTest::newRow("version is text")
            << databaseWith(QStringLiteral("update DbInfo set val='ninety' where param='version'")) << false
            << QStringLiteral("'ninety' is not a valid integer value");
        QTest::newRow("not a database of ours") << foreignDatabase() << false << QStringLiteral("DBINFO");
        // Version 56 runs the built-in step 57, whose table exists already: the step raises.
        QTest::newRow("a built-in upgrade step fails")
            << databaseWith(QStringLiteral("update DbInfo set val='56' where param='version'")) << true
            << QStringLiteral("INVUNIT");
    }

    // Exactly one error must reach the user and no scripted answer may be left; for the upgrade
    // row this proves the confirmation was asked and answered.
    void anUnusableDatabaseKeepsTheLoginOpen()
    {
        QFETCH(QString, database);
        QFETCH(bool, upgradeOffered);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        if (upgradeOffered) prompter.answerConfirm(true);
        Login login(database, prompter);
        login.ok();
        QVERIFY(login.stillOpen());
        QVERIFY(!LogOn().loggedIn);
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY2(prompter.errors.first().contains(message, Qt::CaseInsensitive),
                 qPrintable(prompter.errors.first()));
        QCOMPARE(prompter.pendingAnswers(), 0);
    }

    // While the login opens and upgrades the database, a second OK, a card or Escape does nothing.
    void anUpgradeRunningIgnoresTheWindowsActions()
    {
        ScriptedPrompter prompter;
        prompter.answerConfirm(true);
        // Version 88 is below 90, so after the confirmation the login runs the upgrade.
        Login login(databaseWith(QStringLiteral("update DbInfo set val='88' where param='version'")),
                    prompter);
        int checks = 0;
        bool okEnabled = true, closed = false;
        // cdbv 1 is counted; at the first mark starting with cdbv 2, reached while the upgrade
        // runs, the sink fires a second OK, admin's barcode, Escape and reject at the window.
        SetTraceSink([&](const QString& mark) {
            if (mark == QStringLiteral("cdbv 1")) ++checks;
            if (!mark.startsWith(QStringLiteral("cdbv 2"))) return;
            okEnabled = login.window->findChild<QPushButton*>(QStringLiteral("btOK"))->isEnabled();
            login.ok();
            login.window->identify(LoginMode::Barcode, QStringLiteral("B-100"));
            QTest::keyClick(login.window.get(), Qt::Key_Escape);
            login.window->reject();
            closed = !login.window->isVisible();
        });
        login.ok();
        SetTraceSink({});
        // A single cdbv 1 shows the second OK started no further version check; the window stayed
        // open and the upgrade still reached 90.
        QCOMPARE(checks, 1);
        QVERIFY(!okEnabled);
        QVERIFY(!closed);
        QCOMPARE(Upgrader(login.dm.co()).ReadDbVersion(), 90);
        QVERIFY(login.window->findChild<QPushButton*>(QStringLiteral("btOK"))->isEnabled());
    }

    // The database field shows the password part masked and edits the descriptor as typed.
    void theDatabaseFieldMasksThePassword_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys"); // typed text; "<" is Backspace, "^" Home, ">" Right
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed whole") << QString() << QStringLiteral("h.fdb;srv;3050;KEDBUSR;pw")
                                     << QStringLiteral("h.fdb;srv;3050;KEDBUSR;pw")
                                     << QStringLiteral("h.fdb;srv;3050;KEDBUSR;\u25CF\u25CF");
        QTest::newRow("backspace at the end")
            << QStringLiteral("d;h;1;u;abc") << QStringLiteral("<") << QStringLiteral("d;h;1;u;ab")
            << QStringLiteral("d;h;1;u;\u25CF\u25CF");
        // After Home, nine Right presses put the cursor after d;h;1;u;a, so X lands inside the
        // password: abc becomes aXbc and shows four dots.
        QTest::newRow("typed inside the password")
            << QStringLiteral("d;h;1;u;abc") << QStringLiteral("^>>>>>>>>>X")
            << QStringLiteral("d;h;1;u;aXbc") << QStringLiteral("d;h;1;u;\u25CF\u25CF\u25CF\u25CF");
        // Ten Right presses put the cursor after ab; Backspace removes b, giving ac.
        QTest::newRow("backspace inside the password")
            << QStringLiteral("d;h;1;u;abc") << QStringLiteral("^>>>>>>>>>><") << QStringLiteral("d;h;1;u;ac")
            << QStringLiteral("d;h;1;u;\u25CF\u25CF");
        // Without semicolons the text is a plain path, shown as typed.
        QTest::newRow("a file path has no password")
            << QString() << QStringLiteral("/data/hotel.fdb") << QStringLiteral("/data/hotel.fdb")
            << QStringLiteral("/data/hotel.fdb");
    }
    void theDatabaseFieldMasksThePassword()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, descriptor);
        QFETCH(QString, shown);
        DescriptorEdit edit;
        edit.setDescriptor(start);
        edit.show();
        edit.setFocus();
        // Moves the cursor to the end without selecting, so typed keys append to the start text.
        edit.end(false);
        for (QChar c : keys) {
            if (c == u'<')
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else if (c == u'^')
                QTest::keyClick(&edit, Qt::Key_Home);
            else if (c == u'>')
                QTest::keyClick(&edit, Qt::Key_Right);
            else
                QTest::keyClicks(&edit, QString(c));
        }
        // descriptor() holds the real text, text() the masked display.
        QCOMPARE(edit.descriptor(), descriptor);
        QCOMPARE(edit.text(), shown);
    }

    void aServerStoppedDuringTheLoginGivesOneMessage()
    {
        FirebirdServer server;
        QString error;
        // Returns the database path; a non-empty error means the server did not start.
        const QString path = server.startWithDatabase(QStringLiteral("login.fdb"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        ScriptedPrompter prompter;
        int reconnects = 0;
        QStringList marks;
        // The server goes away between opening the database and reading its version.
        SetTraceSink([&](const QString& mark) {
            marks << mark;
            // Stopping the server at cdbv 1 makes the version read fail on a connection that was
            // already open.
            if (mark == QStringLiteral("cdbv 1")) server.stop();
            if (mark == QStringLiteral("reconnect")) ++reconnects;
        });
        Login login(server.descriptor(path), prompter);
        login.ok();
        QVERIFY(login.stillOpen());
        // One reconnect attempt and one message: the failure is reported once, not once per
        // attempt.
        QCOMPARE(reconnects, 1);
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY2(prompter.errors.first().startsWith(QStringLiteral("Error when trying to connect to DB: ")),
                 qPrintable(prompter.errors.first()));
        // The server password of the descriptor is neither shown nor traced.
        QVERIFY(!(marks + prompter.shown).join(QLatin1Char('\n')).contains(QStringLiteral("masterkey")));
    }
};

VELMORA_TEST_MAIN(TstLoginFaults)
#include "tst_loginfaults.moc"
