// The rooms free for a period: no checked-in stay and no active reservation has a line on them
// that overlaps it.
#pragma once

#include "core/Db.h"

#include <QDateTime>
#include <QList>

namespace velmora {

struct AvailableRoom
{
    int roomid = 0;
    QString code;
    QString roomTypeName;
};

// Two periods overlap when each starts before the other ends, so a line that ends exactly when
// the period starts (or starts when it ends) leaves the room free. Full timestamps are compared.
// Rooms in code order.
QList<AvailableRoom> AvailableRooms(const Db& db, const QDateTime& from, const QDateTime& to);

// The rooms with a checked-in stay line and with an active reservation line in the period
// (parameters fromdate and todate).
extern const QString kStayingRoomsSql;
extern const QString kReservedRoomsSql;

} // namespace velmora
