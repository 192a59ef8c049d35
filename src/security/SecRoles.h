// Security roles: a name and the rights text of the thirty rights.
#pragma once

#include "core/Db.h"
#include "security/Rights.h"

#include <QList>

namespace velmora {

struct SecRoleRow
{
    int secRoleId = 0;
    QString name;
    QVariant paramValues; // NULL: the default rights
};

QList<SecRoleRow> LoadSecRoles(const Db& db);
// A new role with the given name and no rights text; returns its key.
int AddSecRole(const Db& db, const QString& name);
// Writes the name and the checked rights as the rights text.
void SaveSecRole(const Db& db, int secRoleId, const QString& name, const WorkerRightsSet& rights);
// How many workers hold the role.
int CountRoleHolders(const Db& db, int secRoleId);
// Deletes the role; the workers who held it are left without a role (the default rights).
void DeleteSecRole(Db& db, int secRoleId);
// The refusal for a role name the database would not take, or an empty text.
QString CheckSecRoleName(const Db& db, const QString& name);

} // namespace velmora
