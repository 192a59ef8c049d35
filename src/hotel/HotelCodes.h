// The codes kept in the hotel tables and the labels the lists show for them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace velmora {

// StayRes.status
enum class ReservationStatus { Active = 0, CheckedIn = 1, Canceled = 2 };
// Stay.status
enum class StayStatus { CheckedIn = 0, CheckedOut = 1, Canceled = 2 };
// RoomType.rcperiodid: when the nights of a room line are charged.
enum class ChargePeriod { InCheckOut = 0, Daily = 1 };

constexpr int code(ReservationStatus s)
{
    return int(s);
}
constexpr int code(StayStatus s)
{
    return int(s);
}
constexpr int code(ChargePeriod p)
{
    return int(p);
}

// 1 "Checked In", 2 "Canceled", any other value "Active".
QString ReservationStatusLabel(int status);
// 1 "Checked Out", 2 "Canceled", any other value "Checked In".
QString StayStatusLabel(int status);
// "Clean" for the flag "1", "Dirty" for anything else.
QString CleanStateName(const QVariant& isclean);
// The charge period drop-down, in code order.
QStringList ChargePeriodNames();

} // namespace velmora
