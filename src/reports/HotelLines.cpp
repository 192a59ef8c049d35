#include "reports/HotelLines.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

QString RoomLinesHeader()
{
    return S("<table><tr><th>Room</th><th>Guest</th><th>Persons</th><th>Country</th><th>From Date</th>"
             "<th>To Date</th></tr>");
}

QString RoomLinesRow()
{
    return S("<tr><td>{$room}</td><td>{$guest}</td><td>{$persons}</td><td>{$country}</td><td>{$fromdate}</td>"
             "<td>{$todate}</td></tr>");
}

void THotelList::addRoomLines(const QString& sql)
{
    AddDateForm();
    const QList<QSqlRecord> rows = m_db.rows(sql, forDate());
    if (rows.isEmpty()) {
        AddToBody(NoDataText());
        return;
    }
    AddToBody(RoomLinesHeader());
    AddRows(rows, RoomLinesRow(),
            [this](TTemplateEngine& row, const QSqlRecord& r) { fillRoomLine(row, r); });
    AddToBody(S("</table>"));
}

void THotelList::fillRoomLine(TTemplateEngine& row, const QSqlRecord& r) const
{
    row.SetValue(S("room"), Cell(r, "code"));
    row.SetValue(S("guest"), Cell(r, "ClientName"));
    row.SetValue(S("persons"), Cell(r, "personsadults"));
    row.SetValue(S("country"), Cell(r, "CountryName"));
    row.SetValue(S("fromdate"), Cell(r, "fromdate"));
    row.SetValue(S("todate"), Cell(r, "todate"));
}

Params THotelList::forDate() const
{
    return {{S("ForDate"), QDateTime(reportDate, QTime(0, 0))}};
}

} // namespace velmora
