/*
 * Reads the workstation and sales location tables into plain values for the Workstations window,
 * and writes back the sales location of one workstation. The queries are fixed texts, and the
 * update binds both keys by name.
 */
#include "core/Workstations.h"

#include <QSqlRecord>

namespace velmora {

namespace {
const QString kWorkstations =
    QStringLiteral("select workstationid, name, saleslocid from workstation order by workstationid");
const QString kSalesLocations = QStringLiteral("select saleslocid, name from salesloc order by name");
const QString kSetSalesLocation =
    QStringLiteral("update workstation set saleslocid=:saleslocid where workstationid=:workstationid");
} // namespace

QList<WorkstationRow> LoadWorkstations(const Db& db)
{
    QList<WorkstationRow> out;
    db.forEach(kWorkstations, {}, [&](const QSqlRecord& r) {
        // A NULL saleslocid reads as 0 through toInt, which the row treats as none. Names are
        // trimmed.
        out << WorkstationRow{r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toInt()};
    });
    return out;
}

QList<QPair<int, QString>> LoadSalesLocations(const Db& db)
{
    QList<QPair<int, QString>> out;
    db.forEach(kSalesLocations, {}, [&](const QSqlRecord& r) {
        // The order by name comes from the query itself.
        out << qMakePair(r.value(0).toInt(), r.value(1).toString().trimmed());
    });
    return out;
}

void SaveWorkstationSalesLocation(const Db& db, int workstationid, int saleslocid)
{
    db.exec(kSetSalesLocation,
            {{QStringLiteral("saleslocid"), saleslocid > 0 ? QVariant(saleslocid) : QVariant()},
             {QStringLiteral("workstationid"), workstationid}});
}

} // namespace velmora
