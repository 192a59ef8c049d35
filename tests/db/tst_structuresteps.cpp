#include "db/StructureSteps.h"
#include "db/Upgrader.h"
#include "db/VersionCheck.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QStringList missingSteps(Db& db)
{
    QStringList missing;
    for (const StructureStep& step : StructureSteps())
        if (!StructurePresent(db, step)) missing << step.table + QLatin1Char('.') + step.name;
    return missing;
}

bool tableExists(Db& db, const QString& table)
{
    return StructurePresent(db, {StructureKind::Table, table, {}, {}});
}
} // namespace

class TstStructureSteps : public QObject
{
    Q_OBJECT
private slots:
    void newDatabaseHasEveryStepAndStaysAtNinety()
    {
        TestDb t;
        QCOMPARE(missingSteps(t.db()), QStringList{});
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 90);
    }

    void aStepWhoseObjectExistsIsNotRun()
    {
        TestDb t;
        // The object is there: the statement must not run (it would leave a table behind).
        const QList<StructureStep> steps{
            {StructureKind::Column, S("ORDERPMNT"), S("GIFTCARDID"), S("create table PROBE_A (x integer);")},
            {StructureKind::Table, S("ORDERPMNT"), {}, S("create table PROBE_B (x integer);")},
            {StructureKind::Index, {}, S("PK_ORDERPMNT"), S("create table PROBE_C (x integer);")},
            {StructureKind::Generator, {}, S("GEN_ORDERPMNTID"), S("create table PROBE_D (x integer);")},
            {StructureKind::Trigger, {}, S("ORDERPMNTID_BI"), S("create table PROBE_E (x integer);")},
        };
        QCOMPARE(ApplyStructureSteps(t.db(), steps), QString());
        for (const char* probe : {"PROBE_A", "PROBE_B", "PROBE_C", "PROBE_D", "PROBE_E"})
            QVERIFY2(!tableExists(t.db(), S(probe)), probe);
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
        t.db().execRaw(S("alter table ORDERPMNT drop CLIENTACCOUNTID"));
        t.db().execRaw(S("alter table ORDERPMNT drop GIFTCARDID"));
        QCOMPARE(missingSteps(t.db()).size(), 2);
        Upgrader(t.db()).SetDbVersion(version);
        if (version < 90) p.answerConfirm(true);
        QVERIFY(CheckDatabaseVersion(t.db(), p));
        QCOMPARE(missingSteps(t.db()), QStringList{});
        QCOMPARE(Upgrader(t.db()).ReadDbVersion(), 90);
        QCOMPARE(p.errors, QStringList{});
        // Nothing about the added structure (this copy of a version-90 file makes block 90 fail).
        if (version == 90) QCOMPARE(p.shown, QStringList{});
        for (const QString& text : p.shown)
            QVERIFY2(!text.contains(S("ORDERPMNT")), qPrintable(text));
        // The older rows still read, and a row without the new values is a plain row.
        t.db().exec(S("insert into OrderPmnt (orderid, paid, net, paidforid) values (1, 5, 5, 0)"));
        QVERIFY(t.db().scalar(S("select giftcardid from OrderPmnt where orderid=1")).isNull());
    }

    void failingStepIsReportedAndTheOthersStillRun()
    {
        ScriptedPrompter p;
        TestDb t;
        const QList<StructureStep> steps{
            {StructureKind::Column, S("NO_SUCH_TABLE"), S("X"),
             S("alter table NO_SUCH_TABLE add X integer;")},
            {StructureKind::Table, S("PROBE_LATER"), {}, S("create table PROBE_LATER (x integer);")},
        };
        ApplyStructureStepsAtLogin(t.db(), p, steps);
        QVERIFY(tableExists(t.db(), S("PROBE_LATER")));
        QCOMPARE(p.shown.size(), 1);
        QVERIFY(p.shown.first().startsWith(S("Error message occurred while upgrading your DB:\n")));
        QVERIFY(p.shown.first().contains(S("NO_SUCH_TABLE")));
        QVERIFY(p.shown.first().contains(S("\n\nPlease send this error message to ")));
        QCOMPARE(p.errors, QStringList{}); // shown as information, as the upgrade's errors are
    }
};

VELMORA_TEST_MAIN(TstStructureSteps)
#include "tst_structuresteps.moc"
