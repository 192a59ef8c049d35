#include "db/StructureSteps.h"

#include "core/Prompter.h"
#include "db/ScriptRunner.h"
#include "db/Upgrader.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QList<StructureStep> buildSteps()
{
    using K = StructureKind;
    return {
        // What a payment row posted, so that deleting it reverses exactly that: the account
        // movement and the gift card it charged.
        {K::Column, S("ORDERPMNT"), S("CLIENTACCOUNTID"),
         S("ALTER TABLE ORDERPMNT ADD CLIENTACCOUNTID INTEGER;")},
        {K::Column, S("ORDERPMNT"), S("GIFTCARDID"), S("ALTER TABLE ORDERPMNT ADD GIFTCARDID INTEGER;")},
    };
}

const QString kTable = S("select count(*) from rdb$relations where rdb$relation_name=:t");
const QString kColumn =
    S("select count(*) from rdb$relation_fields where rdb$relation_name=:t and rdb$field_name=:n");
const QString kIndex = S("select count(*) from rdb$indices where rdb$index_name=:n");
const QString kGenerator = S("select count(*) from rdb$generators where rdb$generator_name=:n");
const QString kTrigger = S("select count(*) from rdb$triggers where rdb$trigger_name=:n");
} // namespace

const QList<StructureStep>& StructureSteps()
{
    static const QList<StructureStep> steps = buildSteps();
    return steps;
}

bool StructurePresent(const Db& db, const StructureStep& step)
{
    const Params table{{S("t"), step.table}};
    const Params named{{S("n"), step.name}};
    switch (step.kind) {
    case StructureKind::Table:
        return db.scalar(kTable, table).toInt() > 0;
    case StructureKind::Column:
        return db.scalar(kColumn, {{S("t"), step.table}, {S("n"), step.name}}).toInt() > 0;
    case StructureKind::Index:
        return db.scalar(kIndex, named).toInt() > 0;
    case StructureKind::Generator:
        return db.scalar(kGenerator, named).toInt() > 0;
    case StructureKind::Trigger:
        return db.scalar(kTrigger, named).toInt() > 0;
    }
    return false;
}

QString ApplyStructureSteps(const Db& db, const QList<StructureStep>& steps)
{
    QString errors;
    for (const StructureStep& step : steps) {
        try {
            if (StructurePresent(db, step)) continue;
            const QString error = RunScriptText(db, step.sql);
            // Two workstations logging in at once may both find the object missing; the one
            // that comes second fails, but the object is there.
            if (!error.isEmpty() && !StructurePresent(db, step)) errors += QLatin1Char('\n') + error;
        } catch (const DbError& e) {
            errors += QLatin1Char('\n') + e.message();
        }
    }
    return errors;
}

void ApplyStructureStepsAtLogin(const Db& db, const QList<StructureStep>& steps)
{
    const QString errors = ApplyStructureSteps(db, steps);
    if (!errors.isEmpty()) AppPrompter().information(Upgrader::ErrorMessage(errors));
}

} // namespace velmora
