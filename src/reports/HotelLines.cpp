/*
 * Builds the room-line table that the hotel lists share: the date form, then either a no-data
 * notice or a header, one filled row per record and the closing tag.
 */
#include "reports/HotelLines.h"

namespace velmora {

QString RoomLinesHeader()
{
    return QStringLiteral(
        "<table><tr><th>Room</th><th>Guest</th><th>Persons</th><th>Country</th><th>From Date</th>"
        "<th>To Date</th></tr>");
}

QString RoomLinesRow()
{
    return QStringLiteral(
        "<tr><td>{$room}</td><td>{$guest}</td><td>{$persons}</td><td>{$country}</td><td>{$fromdate}</td>"
        "<td>{$todate}</td></tr>");
}

void THotelList::addRoomLines(const QString& sql)
{
    // The date form comes first so the date can still be changed on a day with no lines.
    AddDateForm();
    const QList<QSqlRecord> rows = m_db.rows(sql, forDate());
    if (rows.isEmpty()) {
        AddToBody(NoDataText());
        return;
    }
    AddToBody(RoomLinesHeader());
    AddRows(rows, RoomLinesRow(),
            [this](TTemplateEngine& row, const QSqlRecord& r) { fillRoomLine(row, r); });
    AddToBody(QStringLiteral("</table>"));
}

// Each {$name} placeholder of RoomLinesRow gets one column of the record; the guest is the joined
// first and last name from the query.
void THotelList::fillRoomLine(TTemplateEngine& row, const QSqlRecord& r) const
{
    row.SetValue(QStringLiteral("room"), Cell(r, "code"));
    row.SetValue(QStringLiteral("guest"), Cell(r, "ClientName"));
    row.SetValue(QStringLiteral("persons"), Cell(r, "personsadults"));
    row.SetValue(QStringLiteral("country"), Cell(r, "CountryName"));
    row.SetValue(QStringLiteral("fromdate"), Cell(r, "fromdate"));
    row.SetValue(QStringLiteral("todate"), Cell(r, "todate"));
}

Params THotelList::forDate() const
{
    // The date is bound as a date-time at midnight, so an equality test in the query matches only
    // lines stored at exactly 00:00 of the report date.
    return {{QStringLiteral("ForDate"), QDateTime(reportDate, QTime(0, 0))}};
}

} // namespace velmora
