/*
 * Two day lists over the shared room-line table. Arrivals come from reservation lines whose start
 * equals the report date, departures from stay lines whose end equals it. Both keep only status 0
 * and sort by room code. TDepartures keeps the arrivals body and changes only the title and the
 * query.
 */
#include "reports/TArrivals.h"

namespace velmora {

// A reservation line arrives on the day when it starts exactly at its first instant.
const QString TArrivals::kSql = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,  Country.name as "
    "CountryName, StayResRoom.personsadults, StayResRoom.fromdate,  StayResRoom.todate  FROM (((Room INNER "
    "JOIN StayResRoom ON Room.roomid = StayResRoom.roomid+0)  inner join StayRes on StayRes.stayresid = "
    "StayResRoom.stayresid+0)  inner join Client on Client.clientid=StayRes.clientid)  left join Country on "
    "Client.countryid = Country.countryid  where StayResRoom.fromdate=:ForDate  and StayRes.status = 0  "
    "order by Room.code");

const QString TDepartures::kSql = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,  Country.name as "
    "CountryName, StayRoom.personsadults, StayRoom.fromdate,  StayRoom.todate  FROM (((Room INNER JOIN "
    "StayRoom ON Room.roomid = StayRoom.roomid)  inner join Stay on Stay.stayid = StayRoom.stayid)  inner "
    "join Client on Client.clientid=Stay.clientid)  left join Country on Client.countryid = "
    "Country.countryid  where StayRoom.todate=:ForDate  and Stay.status = 0 order by Room.code");

// The static query is copied into m_sql, so a subclass can swap it before MakeBody runs.
TArrivals::TArrivals(const Db& db, ReportSettings settings) : THotelList(db, std::move(settings)), m_sql(kSql)
{
    title = QStringLiteral("Arrivals");
}

void TArrivals::MakeBody()
{
    TReport::MakeBody();
    addRoomLines(m_sql);
}

TDepartures::TDepartures(const Db& db, ReportSettings settings) : TArrivals(db, std::move(settings))
{
    title = QStringLiteral("Departures");
    // This runs after the TArrivals constructor has set the arrivals query; inside TDepartures,
    // kSql names the departures query.
    m_sql = kSql;
}

} // namespace velmora
