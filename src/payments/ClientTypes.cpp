#include "payments/ClientTypes.h"

#include "core/Flags.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
const QString kLoad = S("select * from ClientType order by clienttypeid");
const QString kInsert =
    S("insert into ClientType (name, code, calccom) values (:name, :code, :calccom) returning clienttypeid");
const QString kUpdate =
    S("update ClientType set name=:name, code=:code, calccom=:calccom where clienttypeid=:clienttypeid");
const QString kDelete = S("delete from ClientType where clienttypeid=:clienttypeid");
} // namespace

QList<ClientTypeRow> LoadClientTypes(Db& db)
{
    QList<ClientTypeRow> list;
    db.forEach(kLoad, {}, [&](const QSqlRecord& r) {
        list << ClientTypeRow{r.value(S("clienttypeid")).toInt(), r.value(S("name")).toString().trimmed(),
                              r.value(S("code")).toString().trimmed(), IsFlagSet(r.value(S("calccom")))};
    });
    return list;
}

int SaveClientType(Db& db, const ClientTypeRow& row)
{
    Params p{{S("name"), row.name}, {S("code"), row.code}, {S("calccom"), FlagText(row.calccom)}};
    if (row.clienttypeid <= 0) return db.insertReturning(kInsert, p);
    p.insert(S("clienttypeid"), row.clienttypeid);
    db.exec(kUpdate, p);
    return row.clienttypeid;
}

void DeleteClientType(Db& db, int clienttypeid)
{
    db.exec(kDelete, {{S("clienttypeid"), clienttypeid}});
}

} // namespace velmora
