#include "reports/TReservationList.h"

namespace velmora {

// The lines covering the day, found by where they end ("+0" keeps the index by start, which holds
// the whole history before the day, out of the plan).
const QString TReservationList::kSql = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,  Country.name as "
    "CountryName, StayResRoom.personsadults, StayResRoom.fromdate,  StayResRoom.todate  FROM (((Room INNER "
    "JOIN StayResRoom ON Room.roomid = StayResRoom.roomid+0)  inner join StayRes on StayRes.stayresid = "
    "StayResRoom.stayresid+0)  inner join Client on Client.clientid=StayRes.clientid)  left join Country on "
    "Client.countryid = Country.countryid  where StayResRoom.fromdate+0<=:ForDate and "
    "StayResRoom.todate>:ForDate  and StayRes.status = 0  order by Room.code");

TReservationList::TReservationList(const Db& db, ReportSettings settings)
    : THotelList(db, std::move(settings))
{
    title = QStringLiteral("Reservation List");
}

void TReservationList::MakeBody()
{
    TReport::MakeBody();
    addRoomLines(kSql);
}

} // namespace velmora
