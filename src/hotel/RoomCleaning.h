// The cleaning state of the rooms: a check-out leaves its rooms dirty, housekeeping marks them
// clean again.
#pragma once

#include "core/Db.h"

#include <QList>

namespace velmora {

struct CleaningRoom
{
    int roomid = 0;
    QString code;
    QString roomTypeName;
    bool isclean = true;
};

// Every room by code, as the database holds it now.
QList<CleaningRoom> RoomsForCleaning(const Db& db);

// Writes the room's state at once; false when the room is no longer there.
bool SetRoomClean(const Db& db, int roomid, bool clean);

} // namespace velmora
