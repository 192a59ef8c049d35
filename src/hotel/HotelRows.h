// The rows of the hotel tables as the windows and the posting read them, with the values derived
// from them for display.
#pragma once

#include "hotel/HotelDays.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace velmora {

struct RoomTypeRow
{
    int roomtypeid = 0; // 0: not written yet
    QString name;
    int personsadult = 0;
    double priceday = 0;
    std::array<bool, 4> applytax{}; // applytax1 .. applytax4
    int rcperiodid = 0;             // ChargePeriod
};

struct RoomSchedRow
{
    int roomschedid = 0; // 0: not written yet
    int roomtypeid = 0;
    QDateTime fromdate; // invalid: null
    QDateTime todate;
    double priceday = 0;
    WeekdayFlags days{true, true, true, true, true, true, true}; // dmonday .. dsunday
    QString daysrange() const { return DaysRange(days); }
};

struct RoomRow
{
    int roomid = 0; // 0: not written yet
    QString code;
    int roomtypeid = 0; // 0: none
    bool isclean = true;
    QString roomtypename; // derived
};

// A row of the reservation list or of the stay list.
struct HeaderListRow
{
    int id = 0; // stayresid or stayid
    int clientid = 0;
    int status = 0;
    QDateTime fromdate; // reservation: fromdate; stay: cidate
    QDateTime todate;   // reservation: todate; stay: codate
    QDateTime rdate;    // reservation only; not read for the lists
    int stayresid = 0;  // stay only: the reservation it was checked in from
    QString notes;      // not read for the lists
    QString clientfname;
    QString clientlname;
    QString roomcode; // the header's room codes, comma separated, at most 100 characters

    QString clientfullname() const;
};

// A room line of a reservation (StayResRoom) or of a stay (StayRoom).
struct RoomLineRow
{
    int lineid = 0;   // stayresroomid or stayroomid; 0: not written yet
    int headerid = 0; // stayresid or stayid
    int roomid = 0;   // 0: none
    QDateTime fromdate;
    QDateTime todate;
    int personsadults = 1;
    int personschilds = 0;
    QString notes;
    QString roomcode; // derived: empty without a room

    int nights() const { return Nights(fromdate, todate); }
};

} // namespace velmora
