/*
 * Reads and writes the SecRole table through Db, where each row carries a key, a name and the
 * rights text. That text is converted to and from WorkerRightsSet by the rights functions. Adding
 * a role stores only its name, so its text stays unset until SaveSecRole writes the checked
 * rights. Deleting first clears the role from every worker who holds it and then removes the row,
 * both inside one transaction.
 */
#include "security/SecRoles.h"

#include "core/ColumnLengths.h"
#include "core/Translation.h"

namespace velmora {

namespace {
const QString kLoad = QStringLiteral("select secroleid, name, paramvalues from SecRole order by secroleid");
const QString kAdd = QStringLiteral("insert into SecRole (name) values (:name) returning secroleid");
const QString kSave =
    QStringLiteral("update SecRole set name=:name, paramvalues=:paramvalues where secroleid=:secroleid");
const QString kDelete = QStringLiteral("delete from SecRole where secroleid=:secroleid");
const QString kHolders = QStringLiteral("select count(*) from Worker where secroleid=:secroleid");
const QString kReleaseHolders = QStringLiteral("update Worker set secroleid=NULL where secroleid=:secroleid");
} // namespace

QList<SecRoleRow> LoadSecRoles(const Db& db)
{
    QList<SecRoleRow> out;
    db.forEach(kLoad, {}, [&](const QSqlRecord& r) {
        // The rights text is kept as the raw QVariant so that a NULL value stays distinct from an
        // empty text when ParseRights reads it.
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

int CountRoleHolders(const Db& db, int secRoleId)
{
    return db.scalar(kHolders, {{QStringLiteral("secroleid"), secRoleId}}).toInt();
}

void DeleteSecRole(Db& db, int secRoleId)
{
    // The release must run before the delete so that no worker is left pointing at a removed key.
    RunInTransaction(db, [&] {
        db.exec(kReleaseHolders, {{QStringLiteral("secroleid"), secRoleId}});
        db.exec(kDelete, {{QStringLiteral("secroleid"), secRoleId}});
    });
}

QString CheckSecRoleName(const Db& db, const QString& name)
{
    const int max = ColumnLength(db, QStringLiteral("SecRole"), QStringLiteral("name"));
    // Length is counted in code points (toUcs4), so a character outside the basic plane counts
    // once. A limit of 0 or less means no known limit and lets any name pass; with a limit of 20,
    // a 21-character name is refused.
    if (max > 0 && name.toUcs4().size() > max)
        return TooLongText(Translate(8291, QStringLiteral("Name")), max);
    return {};
}

} // namespace velmora
