/*
 * Lists the stay lines that cover the report date, with notes cut to a fixed length, then counts
 * the guests. Both statements are bound with the same parameters from forDate(). The row layout
 * shared with the other hotel lists comes from fillRoomLine, and this report adds the notes
 * column.
 */
#include "reports/TStaysList.h"

namespace velmora {

// A line is listed when it starts at or before :ForDate and ends after it.
const QString TStaysList::kSql = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,  Country.name as "
    "CountryName, StayRoom.personsadults, StayRoom.fromdate,  StayRoom.todate, Stay.notes  FROM (((Room "
    "INNER JOIN StayRoom ON Room.roomid = StayRoom.roomid)  inner join Stay on Stay.stayid = "
    "StayRoom.stayid)  inner join Client on Client.clientid=Stay.clientid)  left join Country on "
    "Client.countryid = Country.countryid  where StayRoom.fromdate<=:ForDate and StayRoom.todate>:ForDate  "
    "and Stay.status = 0  order by Room.code");

// A guest with two rooms counts twice.
const QString TStaysList::kCountSql = QStringLiteral(
    "SELECT Count(Client.clientid) as ClientCount  FROM Stay inner join StayRoom on Stay.stayid = "
    "StayRoom.stayid  inner join Client on Client.clientid=Stay.clientid  where StayRoom.fromdate<=:ForDate "
    "and StayRoom.todate>:ForDate  and Stay.status = 0 ");

TStaysList::TStaysList(const Db& db, ReportSettings settings) : THotelList(db, std::move(settings))
{
    title = QStringLiteral("Stays List");
}

void TStaysList::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    // With no rows the table is skipped, but the guest count is still written below.
    const QList<QSqlRecord> rows = m_db.rows(kSql, forDate());
    if (!rows.isEmpty()) {
        AddToBody(QStringLiteral(
            "<table><tr><th>Room</th><th>Guest</th><th>Persons</th><th>Country</th><th>From Date</th>"
            "<th>To Date</th><th>Notes</th></tr>"));
        AddRows(rows,
                QStringLiteral("<tr><td>{$room}</td><td>{$guest}</td><td>{$persons}</td><td>{$country}</td>"
                               "<td>{$fromdate}</td><td>{$todate}</td><td>{$notes}</td></tr>"),
                [this](TTemplateEngine& row, const QSqlRecord& r) {
                    fillRoomLine(row, r);
                    // The notes are cut to 100 characters before escaping, so the cut can never
                    // split an escape sequence.
                    row.SetValue(QStringLiteral("notes"),
                                 Html(ValueText(r.value(QStringLiteral("notes")), m_settings).left(100)));
                });
        AddToBody(QStringLiteral("</table>"));
    }
    // The count runs even when no lines were found. A null or non-numeric result shows as 0.
    const int guests = m_db.scalar(kCountSql, forDate()).toInt();
    AddToBody(QStringLiteral("<p>Total Number of Guests: ") + QString::number(guests) +
              QStringLiteral("</p>"));
}

} // namespace velmora
