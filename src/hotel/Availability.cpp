#include "hotel/Availability.h"

#include <QSet>

namespace velmora {

// The busy rooms are read from the lines that end after the period starts (the current and
// future ones, found by their end: "+0" keeps the index by start, which holds the whole history
// before the period, out of it), then taken out of the list of rooms. A line without a room
// blocks nothing.
const QString kStayingRoomsSql = QStringLiteral(
    "select StayRoom.roomid from StayRoom inner join Stay on Stay.stayid = StayRoom.stayid+0 where "
    "StayRoom.todate>:fromdate and StayRoom.fromdate<:todate and Stay.status = 0 and StayRoom.roomid is "
    "not null");
const QString kReservedRoomsSql = QStringLiteral(
    "select StayResRoom.roomid from StayResRoom inner join StayRes on StayRes.stayresid = "
    "StayResRoom.stayresid+0 where StayResRoom.todate>:fromdate and StayResRoom.fromdate+0<:todate and "
    "StayRes.status = 0 and StayResRoom.roomid is not null");

namespace {
const QString kRooms =
    QStringLiteral("select Room.roomid, Room.code, RoomType.name from Room left join RoomType on "
                   "RoomType.roomtypeid = Room.roomtypeid order by Room.code");
} // namespace

QList<AvailableRoom> AvailableRooms(const Db& db, const QDateTime& from, const QDateTime& to)
{
    const Params period{{QStringLiteral("fromdate"), from}, {QStringLiteral("todate"), to}};
    QSet<int> busy;
    const auto note = [&busy](const QSqlRecord& r) { busy.insert(r.value(0).toInt()); };
    db.forEach(kStayingRoomsSql, period, note);
    db.forEach(kReservedRoomsSql, period, note);
    QList<AvailableRoom> rooms;
    db.forEach(kRooms, {}, [&](const QSqlRecord& r) {
        const int id = r.value(0).toInt();
        if (!busy.contains(id))
            rooms.append({id, r.value(1).toString().trimmed(), r.value(2).toString().trimmed()});
    });
    return rooms;
}

} // namespace velmora
