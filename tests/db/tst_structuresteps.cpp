/*
 * Tests structure steps. Each StructureStep names a table, column, index, generator or trigger
 * together with a statement, and StructurePresent checks whether that object is in the database.
 * ApplyStructureSteps runs a step's statement only when its object is absent and returns an empty
 * string when it has nothing to report. ApplyStructureStepsAtLogin keeps going past a failing step
 * and shows the failure through the prompter. CheckDatabaseVersion is driven here both at version
 * 90 and at 89. ScriptedPrompter records every message that would be shown and holds confirmations
 * answered in advance.
 */
#include "db/StructureSteps.h"
#include "db/Upgrader.h"
#include "db/VersionCheck.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
// Builds table.name for each step of the program's list whose object is absent, so a failing
// comparison names exactly what is missing.
QStringList missingSteps(Db& db)
{
    QStringList missing;
    for (const StructureStep& step : StructureSteps())
        if (!StructurePresent(db, step)) missing << step.table + QLatin1Char('.') + step.name;
    return missing;
}

bool tableExists(Db& db, const QString& table)
{
    // A Table step with no name and no statement serves only for the presence check.
    return StructurePresent(db, {StructureKind::Table, table, {}, {}});
}
} // namespace

class TstStructureSteps : public QObject
{
    Q_OBJECT
private slots:
    void newDatabaseHasEveryStepAndStaysAtNinety()
    {
        // A freshly created database already holds every step's object, so nothing is missing and
        // the version stays at 90.
        TestDb t;
        QCOMPARE(missingSteps(t.db()), QStringList{});
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 90);
    }

    void aStepWhoseObjectExistsIsNotRun()
    {
        TestDb t;
        // The object is there: the statement must not run (it would leave a table behind).
        const QList<StructureStep> steps{
            {StructureKind::Column, QStringLiteral("ORDERPMNT"), QStringLiteral("GIFTCARDID"),
             QStringLiteral("create table PROBE_A (x integer);")},
            {StructureKind::Table,
             QStringLiteral("ORDERPMNT"),
             {},
             QStringLiteral("create table PROBE_B (x integer);")},
            {StructureKind::Index,
             {},
             QStringLiteral("PK_ORDERPMNT"),
             QStringLiteral("create table PROBE_C (x integer);")},
            {StructureKind::Generator,
             {},
             QStringLiteral("GEN_ORDERPMNTID"),
             QStringLiteral("create table PROBE_D (x integer);")},
            {StructureKind::Trigger,
             {},
             QStringLiteral("ORDERPMNTID_BI"),
             QStringLiteral("create table PROBE_E (x integer);")},
        };
        // Every step names an object that the new database already has, while its statement would
        // create a probe table; an empty report and no probe tables show that none of the
        // statements ran.
        QCOMPARE(ApplyStructureSteps(t.db(), steps), QString());
        for (const char* probe : {"PROBE_A", "PROBE_B", "PROBE_C", "PROBE_D", "PROBE_E"})
            QVERIFY2(!tableExists(t.db(), QString::fromUtf8(probe)), probe);
        // The real list on a database that has it all: nothing to do, nothing reported.
        QCOMPARE(ApplyStructureSteps(t.db()), QString());
    }

    void loginAddsWhatIsMissing_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("at ninety") << 90;
        QTest::newRow("after the upgrade") << 89;
    }
    void loginAddsWhatIsMissing()
    {
        QFETCH(int, version);
        ScriptedPrompter p;
        TestDb t;
        // A database a copy without these steps made.
        t.db().execRaw(QStringLiteral("alter table ORDERPMNT drop CLIENTACCOUNTID"));
        t.db().execRaw(QStringLiteral("alter table ORDERPMNT drop GIFTCARDID"));
        QCOMPARE(missingSteps(t.db()).size(), 2);
        Upgrader(t.db()).SetDbVersion(version);
        // At 89 the login also upgrades, which needs the confirmation answered in advance; at 90
        // no confirmation is queued.
        if (version < 90) p.answerConfirm(true);
        // Either way the login must succeed, re-add both columns and end at version 90 with no
        // error-level message.
        QVERIFY(CheckDatabaseVersion(t.db(), p));
        QCOMPARE(missingSteps(t.db()), QStringList{});
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 90);
        QCOMPARE(p.errors, QStringList{});
        // Nothing about the added structure (this copy of a version-90 file makes block 90 fail).
        if (version == 90) QCOMPARE(p.shown, QStringList{});
        // Even when upgrade messages are shown, none of them may mention the re-added ORDERPMNT
        // columns.
        for (const QString& text : p.shown)
            QVERIFY2(!text.contains(QStringLiteral("ORDERPMNT")), qPrintable(text));
        // The older rows still read, and a row without the new values is a plain row.
        t.db().exec(
            QStringLiteral("insert into OrderPmnt (orderid, paid, net, paidforid) values (1, 5, 5, 0)"));
        // The row inserted without a gift card value reads back null in the re-added column.
        QVERIFY(t.db().scalar(QStringLiteral("select giftcardid from OrderPmnt where orderid=1")).isNull());
    }

    void failingStepIsReportedAndTheOthersStillRun()
    {
        ScriptedPrompter p;
        TestDb t;
        const QList<StructureStep> steps{
            {StructureKind::Column, QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("X"),
             QStringLiteral("alter table NO_SUCH_TABLE add X integer;")},
            {StructureKind::Table,
             QStringLiteral("PROBE_LATER"),
             {},
             QStringLiteral("create table PROBE_LATER (x integer);")},
        };
        // The first step fails because its table does not exist, and the second must still run
        // after it.
        ApplyStructureStepsAtLogin(t.db(), p, steps);
        QVERIFY(tableExists(t.db(), QStringLiteral("PROBE_LATER")));
        // Exactly one message: the failure, wrapped in the same header and closing request that
        // the upgrade's errors use.
        QCOMPARE(p.shown.size(), 1);
        QVERIFY(
            p.shown.first().startsWith(QStringLiteral("Error message occurred while upgrading your DB:\n")));
        QVERIFY(p.shown.first().contains(QStringLiteral("NO_SUCH_TABLE")));
        QVERIFY(p.shown.first().contains(QStringLiteral("\n\nPlease send this error message to ")));
        QCOMPARE(p.errors, QStringList{}); // shown as information, as the upgrade's errors are
    }
};

VELMORA_TEST_MAIN(TstStructureSteps)
#include "tst_structuresteps.moc"
