// Day counts of stays and reservations. Timestamps are wall-clock values: days are counted on
// the calendar and the time of day, never on instants, so a night across a daylight-saving
// change is a night like any other. A wall-clock value inside a daylight-saving gap (02:30 on
// the night the clocks go forward) is no instant of the workstation's zone, so QDateTime calls
// it invalid; it still keeps its date and time, and is a value here like any other.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace velmora {

// Whether the timestamp holds a value: it has a date (a time in a daylight-saving gap counts).
bool HasWallTime(const QDateTime& t);

// -1, 0 or 1 as a is before, at or after b, by date and then time of day.
int CompareWall(const QDateTime& a, const QDateTime& b);
// The same time of day, days later on the calendar.
QDateTime AddDays(const QDateTime& t, int days);

// A reservation's "Total Days": each end rounded to the nearest whole day (halves to the even
// day number, counted as days since 30 December 1899), then subtracted. None when a date is
// missing.
std::optional<int> TotalDays(const QDateTime& from, const QDateTime& to);
// A room line's nights: one for each date from the start's date up to the day before the end's
// date, whatever the times of day (a stay from 14:00 to 11:00 three days later has three
// nights). The room calendar marks the same nights and each of them is charged. 0 when a date is
// missing or the end's date is not after the start's.
int Nights(const QDateTime& from, const QDateTime& to);
// The nights of a line, first to last; empty as Nights is 0.
QList<QDate> NightsOf(const QDateTime& from, const QDateTime& to);

// The weekday flags of a rate schedule row, Monday first.
using WeekdayFlags = std::array<bool, 7>;
// The names of the set flags, Monday to Sunday, joined with ", "; "All Days" when all seven
// are set; empty when none is.
QString DaysRange(const WeekdayFlags& mondayFirst);
// Monday .. Sunday.
QString WeekdayName(int mondayFirstIndex);

} // namespace velmora
