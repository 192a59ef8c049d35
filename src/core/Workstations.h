// The workstations of the database and the sales location each one sells from.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QPair>
#include <QString>

namespace velmora {

// A WorkStation row as the Workstations window edits it.
struct WorkstationRow
{
    int workstationid = 0;
    QString name;
    int saleslocid = 0; // 0: none
};

QList<WorkstationRow> LoadWorkstations(const Db& db);
// Every sales location (key, name), by name.
QList<QPair<int, QString>> LoadSalesLocations(const Db& db);
// saleslocid 0 or less clears the workstation's sales location.
void SaveWorkstationSalesLocation(const Db& db, int workstationid, int saleslocid);

} // namespace velmora
