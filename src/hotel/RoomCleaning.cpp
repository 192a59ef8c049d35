/*
 * Lists every room by code with its type's name and clean flag, and writes one room's flag back by
 * key through the shared flag helpers.
 */
#include "hotel/RoomCleaning.h"

#include "core/Flags.h"

namespace velmora {

namespace {
const QString kRooms =
    QStringLiteral("select Room.roomid, Room.code, RoomType.name, Room.isclean from Room left join "
                   "RoomType on RoomType.roomtypeid = Room.roomtypeid order by Room.code");
const QString kSetClean = QStringLiteral("update Room set isclean=:isclean where roomid=:roomid");
} // namespace

QList<CleaningRoom> RoomsForCleaning(const Db& db)
{
    QList<CleaningRoom> rooms;
    db.forEach(kRooms, {}, [&rooms](const QSqlRecord& r) {
        // The left join keeps rooms without a type; their null type name becomes an empty string,
        // and trailing padding is trimmed.
        rooms.append({r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed(),
                      IsFlagSet(r.value(3))});
    });
    return rooms;
}

bool SetRoomClean(const Db& db, int roomid, bool clean)
{
    QSqlQuery q = db.exec(kSetClean,
                          {{QStringLiteral("isclean"), FlagText(clean)}, {QStringLiteral("roomid"), roomid}});
    return q.numRowsAffected() > 0;
}

} // namespace velmora
