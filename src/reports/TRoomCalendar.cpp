/*
 * Draws one month of room occupancy. MakeBody reads the room codes, then the reservation and stay
 * lines that overlap the month, bounded by the month's first instant and the next month's.
 * BuildCalendarGrid lays these lines on a grid of rooms by days, and MakeBody writes the grid as a
 * table whose cell classes select the calendar colours.
 */
#include "reports/TRoomCalendar.h"

namespace velmora {

namespace {
const QString kCalendarStyle = QStringLiteral("table { width:100%;}\n"
                                              ".header {width:3%; background-color: #E6E6E6;} \n"
                                              ".empty {width:3%; background-color: #F6F6F6;} \n"
                                              ".reserved {width:3%; background-color: #CDFFCD;} \n"
                                              ".occupied {width:3%; background-color: #CDCDFF;} \n");

// For each line, the marked nights run from the later of its arrival and the month's first day to
// the earlier of the day before departure and the month's last day. For example, a line from the
// 28th of the previous month to the 3rd marks the 1st and 2nd, with the guest's name on the 1st.
void layLines(QList<QList<CalendarCell>>& grid, const QStringList& rooms, const QDate& first,
              const QDate& last, const QList<CalendarLine>& lines, const QString& cls)
{
    for (const CalendarLine& line : lines) {
        // Both sides are trimmed codes. A line whose room is not listed is skipped, and with
        // duplicate codes the first match wins.
        const qsizetype room = rooms.indexOf(line.roomCode);
        // Wall-clock dates: a time in a daylight-saving gap still has its date.
        if (room < 0 || !line.fromdate.date().isValid() || !line.todate.date().isValid()) continue;
        const QDate firstNight = std::max(line.fromdate.date(), first);
        const QDate lastNight = std::min(line.todate.date().addDays(-1), last);
        // This skips a line with no night inside the month, for instance one that arrives and
        // departs on the same day.
        if (firstNight > lastNight) continue;
        // Row 0 holds the day numbers, so room i is row i + 1. Column 0 holds the codes, so a
        // night's column equals its day of the month.
        QList<CalendarCell>& row = grid[room + 1];
        // A later line marking the same first night replaces the name. Stays, laid after
        // reservations, therefore overwrite both the name and the class.
        row[firstNight.day()].text = line.guest;
        for (int day = firstNight.day(); day <= lastNight.day(); ++day)
            row[day].cls = cls;
    }
}

// The columns are read by position: code, name, arrival, departure. Both statements select them in
// that order.
QList<CalendarLine> readLines(const Db& db, const QString& sql, const Params& params)
{
    QList<CalendarLine> lines;
    db.forEach(sql, params, [&lines](const QSqlRecord& r) {
        lines.append({r.value(0).toString().trimmed(), r.value(1).toString(), r.value(2).toDateTime(),
                      r.value(3).toDateTime()});
    });
    return lines;
}
} // namespace

const QString TRoomCalendar::kRoomsSql = QStringLiteral("select code from Room order by code");

// Lines with a night in the month: starting before the next month's first instant and leaving
// after this month's first instant, found by where they end ("+0" keeps the index by start, which
// holds the whole history before the month, out of the plan).
const QString TRoomCalendar::kReservationsSql = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName,StayResRoom.fromdate, "
    "StayResRoom.todate FROM (((Room INNER JOIN StayResRoom ON Room.roomid = StayResRoom.roomid+0)  inner "
    "join "
    "StayRes on StayRes.stayresid = StayResRoom.stayresid+0)  inner join Client on "
    "Client.clientid=StayRes.clientid)  where StayResRoom.fromdate+0<:endmonth and "
    "StayResRoom.todate>:beginmonth and StayRes.status = 0");

const QString TRoomCalendar::kStaysSql = QStringLiteral(
    "SELECT Room.code, coalesce(Client.fname || ' ','') || Client.lname as ClientName, StayRoom.fromdate, "
    "StayRoom.todate FROM (((Room INNER JOIN StayRoom ON Room.roomid = StayRoom.roomid)  inner join Stay on "
    "Stay.stayid = StayRoom.stayid)  inner join Client on Client.clientid=Stay.clientid)  where "
    "StayRoom.fromdate<:endmonth and StayRoom.todate>:beginmonth  and Stay.status = 0");

QList<QList<CalendarCell>> BuildCalendarGrid(const QDate& anyDayOfMonth, const QStringList& rooms,
                                             const QList<CalendarLine>& reservations,
                                             const QList<CalendarLine>& stays)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    const int days = first.daysInMonth();
    // For a 30-day month, days is 30 and last is the 30th. The grid then has 31 columns.
    const QDate last = first.addDays(days - 1);
    const CalendarCell empty{QString(), QStringLiteral("empty")};
    // Each cell starts empty with the "empty" class, and only the headers and marked nights
    // change.
    QList<QList<CalendarCell>> grid(rooms.size() + 1, QList<CalendarCell>(days + 1, empty));
    grid[0][0] = {QStringLiteral("Room \\ Day"), QStringLiteral("header")};
    for (int day = 1; day <= days; ++day)
        grid[0][day] = {QString::number(day), QStringLiteral("header")};
    for (qsizetype i = 0; i < rooms.size(); ++i)
        grid[i + 1][0] = {rooms.at(i), QStringLiteral("header")};
    layLines(grid, rooms, first, last, reservations, QStringLiteral("reserved"));
    layLines(grid, rooms, first, last, stays, QStringLiteral("occupied"));
    return grid;
}

QString CalendarMonthText(const QDate& anyDayOfMonth, const QLocale& locale)
{
    return locale.standaloneMonthName(anyDayOfMonth.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(anyDayOfMonth.year());
}

TRoomCalendar::TRoomCalendar(const Db& db, ReportSettings settings) : TReport(db, std::move(settings)) {}

void TRoomCalendar::MakeBody()
{
    TReport::MakeBody();
    // Without titleFlag, the title keeps whatever value it already has.
    if (titleFlag) title = QStringLiteral("Room Calendar");
    style += kCalendarStyle;
    AddToBody(QStringLiteral("<p>Month: ") + Html(CalendarMonthText(reportDate, m_settings.locale)) +
              QStringLiteral("</p>"));

    QStringList rooms;
    m_db.forEach(kRoomsSql, {}, [&rooms](const QSqlRecord& r) { rooms << r.value(0).toString().trimmed(); });
    const QDate first(reportDate.year(), reportDate.month(), 1);
    // With these bounds the statements keep lines that arrive before the next month's first
    // instant and depart after this month's first instant. A line departing exactly at that first
    // midnight has its last night in the previous month and is left out.
    const Params bounds{{QStringLiteral("beginmonth"), QDateTime(first, QTime(0, 0))},
                        {QStringLiteral("endmonth"), QDateTime(first.addMonths(1), QTime(0, 0))}};
    const auto grid = BuildCalendarGrid(reportDate, rooms, readLines(m_db, kReservationsSql, bounds),
                                        readLines(m_db, kStaysSql, bounds));

    QString table = QStringLiteral("<table>");
    for (const QList<CalendarCell>& row : grid) {
        table += QStringLiteral("<tr>");
        for (const CalendarCell& cell : row)
            table += QStringLiteral("<td class=\"") + cell.cls + QStringLiteral("\">") + Html(cell.text) +
                     QStringLiteral("</td>");
        table += QStringLiteral("</tr>");
    }
    AddToBody(table + QStringLiteral("</table>"));
}

} // namespace velmora
