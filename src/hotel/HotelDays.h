// Day counts of stays and reservations. Timestamps are wall-clock values: days are counted on
// the calendar and the time of day, never on instants, so a night across a daylight-saving
// change is a night like any other.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace velmora {

// Days from from to to as a fraction (negative when to is earlier): calendar days plus the
// difference of the times of day.
double WallDays(const QDateTime& from, const QDateTime& to);
// -1, 0 or 1 as a is before, at or after b, by date and then time of day.
int CompareWall(const QDateTime& a, const QDateTime& b);
// The same time of day, days later on the calendar.
QDateTime AddDays(const QDateTime& t, int days);

// A reservation's "Total Days": each end rounded to the nearest whole day (halves to the even
// day number, counted as days since 30 December 1899), then subtracted. None when a date is
// missing.
std::optional<int> TotalDays(const QDateTime& from, const QDateTime& to);
// A room line's nights: whole days between the two timestamps, either way round, the fraction
// dropped. 0 when a date is missing.
int Nights(const QDateTime& from, const QDateTime& to);

// The weekday flags of a rate schedule row, Monday first.
using WeekdayFlags = std::array<bool, 7>;
// The names of the set flags, Monday to Sunday, joined with ", "; "All Days" when all seven
// are set; empty when none is.
QString DaysRange(const WeekdayFlags& mondayFirst);
// Monday .. Sunday.
QString WeekdayName(int mondayFirstIndex);

} // namespace velmora
