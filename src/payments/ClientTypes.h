// Client types: the rows of the Client Types window and of "Choose Client Type".
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>

namespace velmora {

struct ClientTypeRow
{
    int clienttypeid = 0; // 0: not stored yet
    QString name;
    QString code;
    bool calccom = false;
};

// Every type, by key.
QList<ClientTypeRow> LoadClientTypes(Db& db);
// Inserts (key 0) or updates the type; returns its key.
int SaveClientType(Db& db, const ClientTypeRow& row);
// Clients of the type keep no type afterwards.
void DeleteClientType(Db& db, int clienttypeid);

} // namespace velmora
