// Timed prices: the price of an item or a modifier in force now.
#pragma once

#include "core/Db.h"

#include <QDateTime>

namespace velmora {

// The price of the first schedule row matching the weekday, date and time of day of now;
// basePrice when none matches. A row with only one of its dates (or times) set matches nothing.
// Of several matching rows the one with the lowest key wins, so the answer is stable.
double ScheduledPrice(Db& db, int id, bool isModifier, double basePrice, const QDateTime& now);
// The same at the application clock's now.
double ScheduledPrice(Db& db, int id, bool isModifier, double basePrice);

// Times of day are stored on the zero date 1899-12-30.
QDateTime TimeOnZeroDate(const QTime& time);

} // namespace velmora
