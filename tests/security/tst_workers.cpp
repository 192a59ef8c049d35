/*
 * Tests the worker account rules end to end against a throwaway database. It covers the guards
 * that keep the last worker and the last administrator from being deleted, the removal of a
 * worker's shifts with the worker, password hashing on save and import, the first administrator's
 * login, the allowed login characters, and how role rights are stored. Each test builds its own
 * TestDb, and most pair it with a ScriptedPrompter that records errors, shown questions and titles
 * and hands back scripted answers, so assertions compare whole message texts. SecurityFixture
 * seeds workers whose ids the tests read as f.admin, f.maria and f.peter.
 */
#include "SecurityFixture.h"
#include "core/RecordRules.h"
#include "security/Password.h"
#include "security/SecRoles.h"
#include "security/WorkerLogin.h"
#include "security/Workers.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::SecurityFixture;
using velmora::test::TestDb;

namespace {
// Compared whole against the prompter's error list, so any change to the wording DeleteWorker
// reports must be copied here.
const QString kLastWorker =
    QStringLiteral("You are trying to delete last worker from database.\nYou cannot do that. Try to "
                   "add another worker.\nThen you may try to delete this worker.");
const QString kOnlyAdmin =
    QStringLiteral("This is the only one worker in database who is an administrator.\nTry to check "
                   "Is Admin option for one of other workers.\nThen you may try to delete this worker.");

// Runs a single-value query and converts the result with QVariant::toInt, so a null result reads
// as 0.
int count(const Db& db, const QString& sql)
{
    return db.scalar(sql).toInt();
}
} // namespace

class TstWorkers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterCoreRecordRules({}); }

    void theLastWorkerIsNotDeleted()
    {
        ScriptedPrompter p;
        TestDb t;
        // Inserted straight by SQL with isadmin '0', so a refusal here can only come from the
        // last-worker guard, never from the administrator guard.
        const int only = t.db().insertReturning(
            QStringLiteral("insert into worker (login, isadmin) values ('solo', '0') returning workerid"));
        QVERIFY(!DeleteWorker(t.db(), p, only));
        QCOMPARE(p.errors, QStringList{kLastWorker});
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from worker")), 1);
    }

    void theOnlyAdministratorIsNotDeleted()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // In the fixture this admin is the only worker flagged as administrator, so the guard
        // refuses before any question is asked.
        QVERIFY(!DeleteWorker(t.db(), p, f.admin));
        QCOMPARE(p.errors, QStringList{kOnlyAdmin});
        // Another administrator lifts the guard; the question names the login.
        t.db().exec(QStringLiteral("update worker set isadmin='1' where workerid=:w"),
                    {{QStringLiteral("w"), f.maria}});
        // Answering no makes DeleteWorker return false with the row kept, which shows the guard
        // passed and the confirmation was reached.
        p.answerYesNo(false);
        QVERIFY(!DeleteWorker(t.db(), p, f.admin));
        QCOMPARE(p.shown.last(), QStringLiteral("Delete worker \"admin\"?"));
        QCOMPARE(p.titles.last(), QStringLiteral("Warning"));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from worker where login='admin'")), 1);
    }

    void deletingAWorkerDeletesTheShiftsToo()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        // One shift for maria and one for peter: deleting maria may remove only hers, leaving
        // exactly one row.
        t.db().exec(QStringLiteral("insert into wshift (workerid) values (:w)"),
                    {{QStringLiteral("w"), f.maria}});
        t.db().exec(QStringLiteral("insert into wshift (workerid) values (:w)"),
                    {{QStringLiteral("w"), f.peter}});
        p.answerYesNo(true);
        QVERIFY(DeleteWorker(t.db(), p, f.maria));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from worker where login='maria'")), 0);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from wshift")), 1);
        QVERIFY(p.errors.isEmpty());
    }

    // A new database's administrator is saved like any worker: hashed, and able to log in.
    void theFirstAdministratorIsAWorkerLikeAnyOther()
    {
        ScriptedPrompter p;
        TestDb t;
        QVERIFY(CreateFirstAdministrator(t.db(), p));
        const auto rows = t.db().rows(QStringLiteral("select pwd, isadmin from worker where login='admin'"));
        QCOMPARE(rows.size(), 1);
        // The stored value must be a hash, never the plain password.
        QVERIFY(IsPasswordHash(rows.first().value(0).toString()));
        IdentifyRequest r;
        r.userName = QStringLiteral("admin");
        r.password = QStringLiteral("admin");
        // Logging in with "admin" as both name and password shows that the first administrator
        // gets that password and that IdentifyWorker checks it against the hash; LogOn() then
        // reports an administrator session.
        QCOMPARE(IdentifyWorker(t.db(), r, p).outcome, IdentifyOutcome::LoggedIn);
        QVERIFY(LogOn().isAdmin);
        QVERIFY(p.errors.isEmpty());
    }

    void savingStoresTheHashOfANewPassword()
    {
        ScriptedPrompter p;
        TestDb t;
        QVariantMap row = NewWorkerRow();
        QCOMPARE(row.value(QStringLiteral("ispurchman")).toString(), QStringLiteral("0"));
        row[QStringLiteral("login")] = QStringLiteral("nina");
        row[QStringLiteral("fname")] = QStringLiteral("Nina");
        // SaveWorker writes the new workerid back into row; the second save below relies on it to
        // update the same record, which the final count of 1 confirms.
        QVERIFY(SaveWorker(t.db(), p, row, QStringLiteral("pw-1")));
        const int id = row.value(QStringLiteral("workerid")).toInt();
        QVERIFY(id > 0);
        auto stored = [&] {
            return t.db()
                .scalar(QStringLiteral("select pwd from worker where workerid=:w"),
                        {{QStringLiteral("w"), id}})
                .toString();
        };
        const QString first = stored();
        QVERIFY(IsPasswordHash(first));
        QVERIFY(CheckPassword(first, QStringLiteral("pw-1")).matches);
        // Saving without a new password keeps the stored one.
        row[QStringLiteral("city")] = QStringLiteral("Ghent");
        // An empty QString as password means keep the stored hash, so the value must equal first
        // exactly.
        QVERIFY(SaveWorker(t.db(), p, row, QString()));
        QCOMPARE(stored(), first);
        QCOMPARE(LoadWorkers(t.db()).first().value(QStringLiteral("city")).toString(),
                 QStringLiteral("Ghent"));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from worker")), 1);
    }

    void savingRefusesAnEmptyLoginAndTheLastAdminsFlag()
    {
        ScriptedPrompter p;
        TestDb t;
        SecurityFixture f(t.db());
        QVariantMap row = NewWorkerRow();
        // NewWorkerRow leaves login empty, so this save is refused and nothing is added to the
        // fixture's five workers.
        QVERIFY(!SaveWorker(t.db(), p, row, QStringLiteral("x")));
        QCOMPARE(p.errors, QStringList{QStringLiteral("Login cannot be empty for worker.")});
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from worker")), 5);

        // LoadWorkers returns the fixture administrator first; the test relies on that order.
        QVariantMap admin = LoadWorkers(t.db()).first();
        QCOMPARE(admin.value(QStringLiteral("workerid")).toInt(), f.admin);
        admin[QStringLiteral("isadmin")] = QStringLiteral("0");
        QVERIFY(!SaveWorker(t.db(), p, admin, QString()));
        QVERIFY(p.errors.last().startsWith(
            QStringLiteral("You cannot uncheck Is Admin option for this worker.")));
        // On this refusal SaveWorker also puts "1" back into the caller's row, not only in the
        // stored record.
        QCOMPARE(admin.value(QStringLiteral("isadmin")).toString(), QStringLiteral("1"));
    }

    void loginCharacters_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<bool>("allowed");
        // Each row is named by its character; letters, digits, '-', '.' and '_' pass, while blank,
        // quote, semicolon, '@', '/' and '%' are refused.
        for (char c : {'a', 'Z', '7', '-', '.', '_'})
            QTest::newRow(QByteArray(1, c).constData()) << QChar::fromLatin1(c) << true;
        for (char c : {' ', '\'', ';', '@', '/', '%'})
            QTest::newRow(QByteArray(1, c).constData()) << QChar::fromLatin1(c) << false;
    }
    void loginCharacters()
    {
        QFETCH(QChar, c);
        QFETCH(bool, allowed);
        QCOMPARE(IsLoginCharAllowed(c), allowed);
    }

    void importHashesWhatItImports()
    {
        TestDb t;
        // With no hook installed ImportWorkers returns false.
        QVERIFY(!ImportWorkers(t.db())); // no import installed
        QList<ImportColumn> seen;
        // The hook gets the target table and the column list and inserts a plain password; the
        // checks below show that ImportWorkers hashes it after the hook returns.
        WorkerImportHook() = [&](const QString& table, const QList<ImportColumn>& columns) {
            seen = columns;
            t.db().exec(
                QStringLiteral(
                    "insert into %1 (login, pwd, fname, lname) values ('kim', 'kim-pw', 'Kim', 'Lee')")
                    .arg(table));
            return true;
        };
        QVERIFY(ImportWorkers(t.db()));
        // Reset here so no later call finds this hook, which captures this test's locals by
        // reference.
        WorkerImportHook() = {};
        QCOMPARE(seen.size(), 14);
        QCOMPARE(seen.first().column, QStringLiteral("login"));
        // Of the 14 columns, login comes first, column 1 is required and column 4 is not.
        QVERIFY(seen.at(1).required && !seen.at(4).required);
        const QString pwd =
            t.db().scalar(QStringLiteral("select pwd from worker where login='kim'")).toString();
        QVERIFY(IsPasswordHash(pwd));
        QVERIFY(CheckPassword(pwd, QStringLiteral("kim-pw")).matches);
    }

    void rolesKeepTheirRightsText()
    {
        TestDb t;
        const int id = AddSecRole(t.db(), QStringLiteral("Night desk"));
        QVERIFY(LoadSecRoles(t.db()).last().paramValues.isNull());
        WorkerRightsSet r;
        // The bits are set out of order, yet the saved text lists them ascending with ';' between
        // them, so 24, 2, 12, 11 becomes "2;11;12;24".
        for (int n : {24, 2, 12, 11})
            r.set(n);
        SaveSecRole(t.db(), id, QStringLiteral("Night"), r);
        const SecRoleRow saved = LoadSecRoles(t.db()).last();
        QCOMPARE(saved.name, QStringLiteral("Night"));
        QCOMPARE(saved.paramValues.toString(), QStringLiteral("2;11;12;24"));
        // The empty list afterwards shows that a new database starts with no roles.
        DeleteSecRole(t.db(), id);
        QVERIFY(LoadSecRoles(t.db()).isEmpty());
    }
};

VELMORA_TEST_MAIN(TstWorkers)
#include "tst_workers.moc"
