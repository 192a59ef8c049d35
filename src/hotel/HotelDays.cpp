/*
 * Counts the days and nights of hotel headers from calendar dates and times of day, never from
 * instants, and names the weekdays of rate schedules. TotalDays works on a day number with the
 * time of day as a fraction, while Nights and NightsOf count calendar dates only.
 */
#include "hotel/HotelDays.h"

#include "core/Translation.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr double kMsecsPerDay = 86400000.0;

// Days since 30 December 1899 with the time of day as the fraction.
double dayNumber(const QDateTime& t)
{
    // Example: 2 January 1900 at 18:00 is 3 days after the base date plus 0.75 of a day, giving
    // 3.75.
    return double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / kMsecsPerDay;
}
} // namespace

bool HasWallTime(const QDateTime& t)
{
    // Only the date is tested, so a time falling in a daylight-saving gap still counts as a value.
    return t.date().isValid();
}

int CompareWall(const QDateTime& a, const QDateTime& b)
{
    if (a.date() != b.date()) return a.date() < b.date() ? -1 : 1;
    if (a.time() != b.time()) return a.time() < b.time() ? -1 : 1;
    return 0;
}

QDateTime AddDays(const QDateTime& t, int days)
{
    // The result is rebuilt from the date and the time of day, so the wall-clock time stays the
    // same across a daylight-saving change.
    return QDateTime(t.date().addDays(days), t.time());
}

std::optional<int> TotalDays(const QDateTime& from, const QDateTime& to)
{
    if (!HasWallTime(from) || !HasWallTime(to)) return std::nullopt;
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(dayNumber(to)) - std::nearbyint(dayNumber(from)));
}

int Nights(const QDateTime& from, const QDateTime& to)
{
    if (!HasWallTime(from) || !HasWallTime(to)) return 0;
    // Example: 14:00 on the 1st to 11:00 on the 4th gives daysTo 3. An end on an earlier date
    // gives a negative count, which is clamped to 0.
    return int(std::max<qint64>(0, from.date().daysTo(to.date())));
}

QList<QDate> NightsOf(const QDateTime& from, const QDateTime& to)
{
    QList<QDate> out;
    // n is 0 for a missing date or a range that does not move forward, and then the list stays
    // empty.
    const int n = Nights(from, to);
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << from.date().addDays(i);
    return out;
}

QString WeekdayName(int mondayFirstIndex)
{
    switch (mondayFirstIndex) {
    case 0:
        return Translate(15010, QStringLiteral("Monday"));
    case 1:
        return Translate(15011, QStringLiteral("Tuesday"));
    case 2:
        return Translate(15012, QStringLiteral("Wednesday"));
    case 3:
        return Translate(15013, QStringLiteral("Thursday"));
    case 4:
        return Translate(15014, QStringLiteral("Friday"));
    case 5:
        return Translate(15015, QStringLiteral("Saturday"));
    default:
        // Any index outside 0 to 5 names Sunday.
        return Translate(15016, QStringLiteral("Sunday"));
    }
}

QString DaysRange(const WeekdayFlags& mondayFirst)
{
    QStringList names;
    for (int i = 0; i < 7; ++i)
        if (mondayFirst[i]) names << WeekdayName(i);
    // Only a full set of seven flags reads as All Days. With no flag set, join returns an empty
    // string.
    if (names.size() == 7) return Translate(15008, QStringLiteral("All Days"));
    return names.join(QStringLiteral(", "));
}

} // namespace velmora
