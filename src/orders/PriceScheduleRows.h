// The timed price rows of an item (PriceSchedule) or a modifier (ModPriceSched) as their
// editors keep them: loaded, changed in memory, and written together on Save.
#pragma once

#include "core/Db.h"

#include <QDate>
#include <QTime>
#include <array>

namespace velmora {

enum class ScheduleOwner { Item, Modifier };

struct ScheduleRow
{
    int id = 0; // 0 until written
    double price = 0;
    std::array<bool, 7> days{true, true, true, true, true, true, true}; // Monday .. Sunday
    QDate fromdate;                                                     // null: not set
    QDate todate;
    QTime fromtime;
    QTime totime;
};

QList<ScheduleRow> LoadSchedules(const Db& db, ScheduleOwner owner, int ownerId);

// A new row: every weekday, the owner's price.
ScheduleRow NewScheduleRow(double ownerPrice);

// Writes the rows (new ones get their keys) and deletes the rows deleted, in one transaction.
void SaveSchedules(Db& db, ScheduleOwner owner, int ownerId, QList<ScheduleRow>& rows,
                   const QList<int>& deleted);

// "Days of Week": the names of the set weekdays from Monday to Sunday joined by ", ", or
// "All Days" when all seven are set.
QString DaysRange(const ScheduleRow& row);
// The weekday's name, 1 Monday .. 7 Sunday.
QString ScheduleDayName(int dayOfWeek);

} // namespace velmora
