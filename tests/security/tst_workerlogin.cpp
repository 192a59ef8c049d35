/*
 * Tests how a worker is identified by typed user name and password, by password alone, and by
 * barcode or swipe card. Each case checks the outcome, the texts and captions shown through
 * ScriptedPrompter, and the global LogOn values IdentifyWorker fills. It also tests
 * HashPlainPasswords, which turns stored plain passwords into hashes and leaves hashes alone.
 * LoginFlow is then tested on a file copy of the fixture database: opening it, throttling repeated
 * failures with a LoginThrottle driven by a FixedClock, remembering the database in settings, and
 * registering the workstation in completeLogin. init resets LogOn before each test.
 */
#include "SecurityFixture.h"
#include "core/AppValues.h"
#include "core/Trace.h"
#include "security/LogOn.h"
#include "security/LoginThrottle.h"
#include "security/WorkerLogin.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QFile>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::SecurityFixture;
using velmora::test::TestDb;

namespace {
// Exact refusal texts, shared by several tests.
const QString kUserNameIncorrect = QStringLiteral("UserName is incorrect!");
const QString kPasswordIncorrect = QStringLiteral("Password is incorrect!");

// Builds a typed request. Mode, data and passwordOnly keep their defaults.
IdentifyRequest typed(const QString& user, const QString& password)
{
    IdentifyRequest r;
    r.userName = user;
    r.password = password;
    return r;
}

// The user name "last user" is set so tests can see that a password-only request records the name
// in LogOn but does not match on it.
IdentifyRequest passwordOnly(const QString& password)
{
    IdentifyRequest r = typed(QStringLiteral("last user"), password);
    r.passwordOnly = true;
    return r;
}

// Card requests carry no password. "someone" shows which login name remains when no worker is
// found.
IdentifyRequest card(LoginMode mode, const QString& data)
{
    IdentifyRequest r = typed(QStringLiteral("someone"), QString());
    r.mode = mode;
    r.data = data;
    return r;
}

// Reads the raw pwd column, so tests can tell whether a stored value was left as it was, replaced
// by a hash or rewritten.
QString storedPassword(const Db& db, int workerId)
{
    return db
        .scalar(QStringLiteral("select pwd from worker where workerid=:w"), {{QStringLiteral("w"), workerId}})
        .toString();
}
} // namespace

class TstWorkerLogin : public QObject
{
    Q_OBJECT
private slots:
    void init() { LogOn() = LogOnValues{}; }

    void typedCredentialsSetTheLogOnValues()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        const IdentifyResult r =
            IdentifyWorker(t.db(), typed(QStringLiteral("maria"), QStringLiteral("1111")), p);
        QCOMPARE(r.outcome, IdentifyOutcome::LoggedIn);
        QVERIFY(p.shown.isEmpty());
        const LogOnValues& v = LogOn();
        QCOMPARE(v.workerId, f.maria);
        QVERIFY(v.isCashier);
        QVERIFY(!v.isAdmin && !v.isInvClerk && !v.isPurchMan);
        // The role's rights text "12": right 12 alone.
        QVERIFY(v.rights.has(12));
        QVERIFY(!v.rights.has(1) && !v.rights.has(2) && !v.rights.has(20));
        // The password typed at log on is kept in LogOn as it was typed.
        QCOMPARE(v.password, QStringLiteral("1111"));
        QCOMPARE(v.loginName, QStringLiteral("maria"));
    }

    void refusalsShowTheirTextsAndCaptions_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("unknown user")
            << "nobody"
            << "1111" << int(IdentifyOutcome::UnknownUser) << kUserNameIncorrect << "Warning";
        // Matching on user names is exact: a different case or a trailing blank makes the name
        // unknown.
        QTest::newRow("user names are case-sensitive")
            << "Maria"
            << "1111" << int(IdentifyOutcome::UnknownUser) << kUserNameIncorrect << "Warning";
        QTest::newRow("no trailing blank either")
            << "maria "
            << "1111" << int(IdentifyOutcome::UnknownUser) << kUserNameIncorrect << "Warning";
        QTest::newRow("wrong password")
            << "maria"
            << "111" << int(IdentifyOutcome::WrongPassword) << kPasswordIncorrect << "Error";
        QTest::newRow("wrong plain password")
            << "admin"
            << "Admin" << int(IdentifyOutcome::WrongPassword) << kPasswordIncorrect << "Error";
    }
    void refusalsShowTheirTextsAndCaptions()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // Captured so the test can show that a refusal never rewrites the admin's stored password.
        const QString before = storedPassword(t.db(), f.admin);
        QCOMPARE(int(IdentifyWorker(t.db(), typed(user, password), p).outcome), outcome);
        QCOMPARE(p.errors, QStringList{text});
        QCOMPARE(p.titles, QStringList{caption});
        // After a refusal no worker is logged on, yet loginName holds the name that was typed.
        QCOMPARE(LogOn().workerId, 0);
        QCOMPARE(LogOn().loginName, user);
        QCOMPARE(storedPassword(t.db(), f.admin), before);
    }

    // A plain value written into the table is no way in; an older database's plain values are
    // hashed when the login opens it, and then serve.
    void plainStoredPasswordIsRefusedUntilTheDatabaseIsOpenedByTheLogin()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // A plain value written straight into pwd is refused and stays as it is, because a login
        // does not rewrite it.
        t.db().exec(QStringLiteral("update Worker set pwd='admin' where workerid=:id"),
                    {{QStringLiteral("id"), f.admin}});
        QCOMPARE(IdentifyWorker(t.db(), typed(QStringLiteral("admin"), QStringLiteral("admin")), p).outcome,
                 IdentifyOutcome::WrongPassword);
        QCOMPARE(storedPassword(t.db(), f.admin), QStringLiteral("admin"));
        // Returns how many stored values it hashed: here only the admin's.
        QCOMPARE(HashPlainPasswords(t.db()), 1);
        QCOMPARE(IdentifyWorker(t.db(), typed(QStringLiteral("admin"), QStringLiteral("admin")), p).outcome,
                 IdentifyOutcome::LoggedIn);
        const QString stored = storedPassword(t.db(), f.admin);
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(LogOn().isAdmin);
        // No role: the default set, with the stays window after log on.
        QCOMPARE(LogOn().rights, DefaultRights());
        // The hash serves the next login, and still refuses a wrong password.
        QCOMPARE(IdentifyWorker(t.db(), typed(QStringLiteral("admin"), QStringLiteral("admin")), p).outcome,
                 IdentifyOutcome::LoggedIn);
        // A later login leaves the same hash in place instead of hashing again.
        QCOMPARE(storedPassword(t.db(), f.admin), stored);
        QCOMPARE(IdentifyWorker(t.db(), typed(QStringLiteral("admin"), QStringLiteral("x")), p).outcome,
                 IdentifyOutcome::WrongPassword);
    }

    void unknownRoleGivesTheDefaultRights()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // peter logs in under the fixture's role setting, and his rights fall back to
        // DefaultRights().
        QCOMPARE(IdentifyWorker(t.db(), typed(QStringLiteral("peter"), QStringLiteral("4444")), p).outcome,
                 IdentifyOutcome::LoggedIn);
        QCOMPARE(LogOn().rights, DefaultRights());
    }

    void passwordOnlyTakesTheFirstWorkerWhosePasswordMatches()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // twin1 (plain) and twin2 (hashed) share a password: the lower key wins and is hashed.
        const IdentifyResult r = IdentifyWorker(t.db(), passwordOnly(QStringLiteral("7777")), p);
        QCOMPARE(r.outcome, IdentifyOutcome::LoggedIn);
        QCOMPARE(LogOn().workerId, f.twin1);
        QCOMPARE(LogOn().loginName, QStringLiteral("twin1"));
        // Matching the plain password of twin1 also hashes it as a side effect.
        QVERIFY(IsPasswordHash(storedPassword(t.db(), f.twin1)));
        // Hashed passwords are found too.
        QCOMPARE(IdentifyWorker(t.db(), passwordOnly(QStringLiteral("1111")), p).outcome,
                 IdentifyOutcome::LoggedIn);
        QCOMPARE(LogOn().workerId, f.maria);
        QVERIFY(p.shown.isEmpty());

        // When no worker matches, the result is WrongPassword with the "Error" caption, and
        // loginName keeps the request's user name.
        QCOMPARE(IdentifyWorker(t.db(), passwordOnly(QStringLiteral("0000")), p).outcome,
                 IdentifyOutcome::WrongPassword);
        QCOMPARE(p.errors, QStringList{kPasswordIncorrect});
        QCOMPARE(p.titles, QStringList{QStringLiteral("Error")});
        QCOMPARE(LogOn().loginName, QStringLiteral("last user"));
    }

    void anEmptyPasswordAloneLogsNobodyIn()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // Both workers are administrators with a null or empty stored password. An empty typed
        // password must match neither of them and must not set the admin flag.
        t.db().exec(QStringLiteral("insert into Worker (login, pwd, isadmin) values ('nopass', NULL, '1')"));
        t.db().exec(QStringLiteral("insert into Worker (login, pwd, isadmin) values ('blank', '', '1')"));
        QCOMPARE(IdentifyWorker(t.db(), passwordOnly(QString()), p).outcome, IdentifyOutcome::WrongPassword);
        QCOMPARE(p.errors, QStringList{kPasswordIncorrect});
        QVERIFY(!LogOn().isAdmin);
    }

    void cardsFindTheirWorkerSilently_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("found");
        // Barcode B-100 belongs to admin in the fixture. Matching is exact, and an empty scan
        // finds nothing.
        QTest::newRow("barcode") << int(LoginMode::Barcode) << "B-100" << true;
        QTest::newRow("unknown barcode") << int(LoginMode::Barcode) << "B-101" << false;
        QTest::newRow("barcode is case-sensitive") << int(LoginMode::Barcode) << "b-100" << false;
        QTest::newRow("empty scan matches no empty barcode") << int(LoginMode::Barcode) << "" << false;
        // Card data is passed as CardHash of the card, so the known admin card matches and a
        // made-up card does not.
        QTest::newRow("swipe card") << int(LoginMode::SwipeCard) << CardHash(test::AdminCard()) << true;
        QTest::newRow("unknown card")
            << int(LoginMode::SwipeCard) << CardHash({QStringLiteral("x"), {}, {}}) << false;
    }
    void cardsFindTheirWorkerSilently()
    {
        QFETCH(int, mode);
        QFETCH(QString, data);
        QFETCH(bool, found);
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        const IdentifyResult r = IdentifyWorker(t.db(), card(LoginMode(mode), data), p);
        QVERIFY(p.shown.isEmpty());
        // In every row no message is shown, and a miss returns NoMatch, not UnknownUser.
        QCOMPARE(r.outcome, found ? IdentifyOutcome::LoggedIn : IdentifyOutcome::NoMatch);
        QCOMPARE(LogOn().workerId, found ? f.admin : 0);
        QCOMPARE(LogOn().loginName, found ? QStringLiteral("admin") : QStringLiteral("someone"));
        // Nothing was typed, so there is no operator password to hand on.
        QVERIFY(LogOn().password.isEmpty());
    }

    void hashPlainPasswordsLeavesHashesAlone()
    {
        TestDb t;
        SecurityFixture f(t.db());
        // admin and twin1 are given plain values. maria keeps the hash the fixture gave her.
        for (const int worker : {f.admin, f.twin1})
            t.db().exec(QStringLiteral("update Worker set pwd=:pwd where workerid=:id"),
                        {{QStringLiteral("pwd"),
                          worker == f.admin ? QStringLiteral("admin") : QStringLiteral("7777")},
                         {QStringLiteral("id"), worker}});
        const QString maria = storedPassword(t.db(), f.maria);
        // A second run finds nothing left to hash and returns 0.
        QCOMPARE(HashPlainPasswords(t.db()), 2); // admin, twin1
        QVERIFY(IsPasswordHash(storedPassword(t.db(), f.admin)));
        // The hash stored for twin1 still accepts the old plain value "7777".
        QVERIFY(CheckPassword(storedPassword(t.db(), f.twin1), QStringLiteral("7777")).matches);
        QCOMPARE(storedPassword(t.db(), f.maria), maria);
        QCOMPARE(HashPlainPasswords(t.db()), 0);
    }

    void wrongLoginsAfterTheFifthWaitLongerEachTime()
    {
        QString file;
        {
            // The fixture database is built, all its connections are closed and the file is
            // copied, so LoginFlow opens its own copy through TfrmDM.
            TestDb t(QStringLiteral("fixture"));
            SecurityFixture f(t.db());
            file = t.path() + QStringLiteral(".throttle.fdb");
            t.closeAll();
            QVERIFY(QFile::copy(t.path(), file));
        }
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("throttle-co"));
        MemoryLoginSettings settings;
        CurrentIds ids;
        // The throttle reads time only from this clock, so waits are measured in exact seconds as
        // the clock is moved.
        FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        LoginThrottle throttle(clock);
        LoginFlow flow(dm, settings, p, ids);
        flow.setThrottle(&throttle);
        QStringList traces;
        // Every trace message is captured so the test can check what a login writes to the trace.
        SetTraceSink([&](const QString& m) { traces << m; });
        const IdentifyRequest wrong = typed(QStringLiteral("maria"), QStringLiteral("secret-guess"));
        const IdentifyRequest right = typed(QStringLiteral("maria"), QStringLiteral("1111"));
        const QString wait = QStringLiteral("Too many wrong logins. Please wait %1 seconds and try again.");

        // Four wrong passwords and one unknown user make five failures in a row. Each failure
        // shows its own error.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(flow.attempt(file, wrong).outcome, IdentifyOutcome::WrongPassword);
        QCOMPARE(flow.attempt(file, typed(QStringLiteral("mallory"), QStringLiteral("x"))).outcome,
                 IdentifyOutcome::UnknownUser);
        QCOMPARE(p.errors.size(), 5);
        // The sixth attempt is not even checked, right password or not, until the wait is over.
        QCOMPARE(flow.attempt(file, right).outcome, IdentifyOutcome::WrongPassword);
        QCOMPARE(p.errors.last(), wait.arg(5));
        clock.advanceSecs(3);
        QCOMPARE(flow.attempt(file, right).outcome, IdentifyOutcome::WrongPassword);
        QCOMPARE(p.errors.last(), wait.arg(2));
        clock.advanceSecs(2);
        // Once the 5 seconds are over, this wrong attempt is checked and fails, the sixth failure
        // in a row. The next attempt must then wait 10 seconds, twice the last wait.
        QCOMPARE(flow.attempt(file, wrong).outcome, IdentifyOutcome::WrongPassword);
        QCOMPARE(flow.attempt(file, right).outcome, IdentifyOutcome::WrongPassword);
        QCOMPARE(p.errors.last(), wait.arg(10));
        clock.advanceSecs(10);
        QCOMPARE(flow.attempt(file, right).outcome, IdentifyOutcome::LoggedIn);
        // A success starts the count again.
        QCOMPARE(flow.attempt(file, wrong).outcome, IdentifyOutcome::WrongPassword);
        // After the success, a wrong password gets the plain refusal again, with no wait.
        QCOMPARE(p.errors.last(), kPasswordIncorrect);
        // The sink is cleared before the lambda's captured list goes out of scope.
        SetTraceSink({});
        QVERIFY(traces.contains(QStringLiteral("login failed: 6 in a row")));
        QVERIFY(traces.contains(QStringLiteral("login refused: 5 s to wait")));
        // No trace may contain the guessed password, the real one or the unknown user name.
        for (const QString& t : traces)
            QVERIFY2(!t.contains(QLatin1String("secret-guess")) && !t.contains(QLatin1String("1111")) &&
                         !t.contains(QLatin1String("mallory")),
                     qPrintable(t));
        dm.Disconnect();
    }

    void loginFlowOpensChecksAndRemembersTheDatabase()
    {
        QString file;
        {
            TestDb t(QStringLiteral("fixture"));
            SecurityFixture f(t.db());
            file = t.path() + QStringLiteral(".login.fdb");
            t.closeAll();
            QVERIFY(QFile::copy(t.path(), file));
        }
        ScriptedPrompter p;
        TfrmDM dm(p, QStringLiteral("login-co"));
        MemoryLoginSettings settings;
        CurrentIds ids;
        LoginFlow flow(dm, settings, p, ids);
        const IdentifyRequest admin = typed(QStringLiteral("admin"), QStringLiteral("admin"));

        // A blank path returns NoDatabase without showing anything.
        QCOMPARE(flow.attempt(QStringLiteral("  "), admin).outcome, IdentifyOutcome::NoDatabase);
        QVERIFY(p.shown.isEmpty());

        // A missing file returns NotConnected with one connection error, and nothing is
        // remembered.
        QCOMPARE(flow.attempt(file + QStringLiteral(".missing"), admin).outcome,
                 IdentifyOutcome::NotConnected);
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().startsWith(QStringLiteral("Error when trying to connect to DB: ")));
        QVERIFY(settings.options.altDb.isEmpty());

        QCOMPARE(flow.attempt(file, typed(QStringLiteral("admin"), QStringLiteral("no"))).outcome,
                 IdentifyOutcome::WrongPassword);
        // The database is remembered in altDb only after a successful login, and the worker id is
        // copied into ids.
        QVERIFY(settings.options.altDb.isEmpty());
        QCOMPARE(flow.attempt(file, admin).outcome, IdentifyOutcome::LoggedIn);
        QCOMPARE(settings.options.altDb, file);
        QCOMPARE(ids.workerId, LogOn().workerId);

        int clockIn = 0;
        // The hook counts calls and is cleared afterwards, so no later code calls a lambda that
        // refers to this test's local counter.
        SecurityHooks().askClockIn = [&] { ++clockIn; };
        flow.completeLogin();
        SecurityHooks().askClockIn = {};
        QCOMPARE(clockIn, 1);
        QVERIFY(LogOn().clockInPromptPending);
        // completeLogin registers a workstation named by the computer name, cut to
        // WorkstationNameSize, and stores its id in ids.
        QVERIFY(ids.workstationId > 0);
        QCOMPARE(dm.co()
                     .scalar(QStringLiteral("select name from workstation where workstationid=:w"),
                             {{QStringLiteral("w"), ids.workstationId}})
                     .toString()
                     .trimmed(),
                 TfrmDM::ComputerName().left(TfrmDM::WorkstationNameSize));
        dm.Disconnect();
    }
};

VELMORA_TEST_MAIN(TstWorkerLogin)
#include "tst_workerlogin.moc"
