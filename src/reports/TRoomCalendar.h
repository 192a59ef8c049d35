// The occupancy of every room over one month: a grid of rooms by days where reserved and
// occupied nights are coloured and the guest's name stands on the first night of the month.
#pragma once

#include "reports/TReport.h"

#include <QDateTime>

namespace velmora {

struct CalendarLine
{
    QString roomCode;
    QString guest;
    QDateTime fromdate;
    QDateTime todate; // the departure: its day is not a night
};

struct CalendarCell
{
    QString text;
    QString cls;
};

// (rooms + 1) rows by (days + 1) columns: the corner, the day numbers, the room codes, and the
// nights. Reservations are laid first and stays over them, so a stay wins a night both cover.
// Only the nights inside the month are marked.
QList<QList<CalendarCell>> BuildCalendarGrid(const QDate& anyDayOfMonth, const QStringList& rooms,
                                             const QList<CalendarLine>& reservations,
                                             const QList<CalendarLine>& stays);

QString CalendarMonthText(const QDate& anyDayOfMonth, const QLocale& locale);

class TRoomCalendar : public TReport
{
public:
    TRoomCalendar(const Db& db, ReportSettings settings);
    void MakeBody() override;

    static const QString kRoomsSql;
    static const QString kReservationsSql;
    static const QString kStaysSql;
};

} // namespace velmora
