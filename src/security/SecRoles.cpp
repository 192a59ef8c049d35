#include "security/SecRoles.h"

namespace velmora {

namespace {
const QString kLoad = QStringLiteral("select secroleid, name, paramvalues from SecRole order by secroleid");
const QString kAdd = QStringLiteral("insert into SecRole (name) values (:name) returning secroleid");
const QString kSave =
    QStringLiteral("update SecRole set name=:name, paramvalues=:paramvalues where secroleid=:secroleid");
const QString kDelete = QStringLiteral("delete from SecRole where secroleid=:secroleid");
} // namespace

QList<SecRoleRow> LoadSecRoles(const Db& db)
{
    QList<SecRoleRow> out;
    db.forEach(kLoad, {}, [&](const QSqlRecord& r) {
        out << SecRoleRow{r.value(0).toInt(), r.value(1).toString(), r.value(2)};
    });
    return out;
}

int AddSecRole(const Db& db, const QString& name)
{
    return db.insertReturning(kAdd, {{QStringLiteral("name"), name}});
}

void SaveSecRole(const Db& db, int secRoleId, const QString& name, const WorkerRightsSet& rights)
{
    db.exec(kSave, {{QStringLiteral("name"), name},
                    {QStringLiteral("paramvalues"), RightsText(rights)},
                    {QStringLiteral("secroleid"), secRoleId}});
}

void DeleteSecRole(const Db& db, int secRoleId)
{
    db.exec(kDelete, {{QStringLiteral("secroleid"), secRoleId}});
}

} // namespace velmora
