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
void DeleteSecRole(const Db& db, int secRoleId);

} // namespace velmora
