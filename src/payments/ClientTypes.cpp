/*
 * Reads, inserts, updates and deletes ClientType rows. calccom is written through FlagText and
 * read back through IsFlagSet, so callers only ever see a bool.
 */
#include "payments/ClientTypes.h"

#include "core/Flags.h"

namespace velmora {

namespace {
const QString kLoad = QStringLiteral("select * from ClientType order by clienttypeid");
const QString kInsert = QStringLiteral(
    "insert into ClientType (name, code, calccom) values (:name, :code, :calccom) returning clienttypeid");
const QString kUpdate = QStringLiteral(
    "update ClientType set name=:name, code=:code, calccom=:calccom where clienttypeid=:clienttypeid");
const QString kDelete = QStringLiteral("delete from ClientType where clienttypeid=:clienttypeid");
} // namespace

QList<ClientTypeRow> LoadClientTypes(Db& db)
{
    QList<ClientTypeRow> list;
    db.forEach(kLoad, {}, [&](const QSqlRecord& r) {
        // name and code are trimmed on reading.
        list << ClientTypeRow{r.value(QStringLiteral("clienttypeid")).toInt(),
                              r.value(QStringLiteral("name")).toString().trimmed(),
                              r.value(QStringLiteral("code")).toString().trimmed(),
                              IsFlagSet(r.value(QStringLiteral("calccom")))};
    });
    return list;
}

int SaveClientType(Db& db, const ClientTypeRow& row)
{
    Params p{{QStringLiteral("name"), row.name},
             {QStringLiteral("code"), row.code},
             {QStringLiteral("calccom"), FlagText(row.calccom)}};
    // A key of 0 or below inserts the row and returns the key from the returning clause. Otherwise
    // the same parameters plus the key update the row, and the given key is returned.
    if (row.clienttypeid <= 0) return db.insertReturning(kInsert, p);
    p.insert(QStringLiteral("clienttypeid"), row.clienttypeid);
    db.exec(kUpdate, p);
    return row.clienttypeid;
}

void DeleteClientType(Db& db, int clienttypeid)
{
    db.exec(kDelete, {{QStringLiteral("clienttypeid"), clienttypeid}});
}

} // namespace velmora
