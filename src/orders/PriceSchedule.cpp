/*
 * Looks up the price of an item or a modifier in force at a given moment. The query is built from
 * the owner's schedule table, a fixed flag test for the weekday of now, and the shared date and
 * time window. Now is bound twice: as its date at midnight and as its time of day on the zero
 * date. The first price returned wins, and the base price is used when there is none.
 */
#include "orders/PriceSchedule.h"

#include "core/Clock.h"

namespace velmora {

namespace {
const QString kItemSchedule = QStringLiteral("select price from PriceSchedule where itemid=:itemid and ");
const QString kModifierSchedule =
    QStringLiteral("select price from ModPriceSched where modifierid=:itemid and ");
const QString kDateAndTime = QStringLiteral(
    " and (((fromdate is null) and (todate is null)) or (:nowdate Between fromdate and todate))"
    " and (((fromtime is null) and (totime is null)) or (:nowtime Between fromtime and totime))");

// Fixed fragments by Qt's day of week (1 Monday .. 7 Sunday).
QString weekdayCondition(int dayOfWeek)
{
    // Indexed by dayOfWeek - 1, so Qt's 1 (Monday) picks "dmonday='1'" and 7 (Sunday) picks
    // "dsunday='1'"; the order must match Qt's numbering of weekdays.
    static const char* const flags[] = {"dmonday='1'", "dtuesday='1'",  "dwednesday='1'", "dthursday='1'",
                                        "dfriday='1'", "dsaturday='1'", "dsunday='1'"};
    return QString::fromLatin1(flags[(dayOfWeek - 1) % 7]);
}
} // namespace

QDateTime TimeOnZeroDate(const QTime& time)
{
    // The zero date lets stored times of day be compared with BETWEEN as full timestamps;
    // PriceScheduleRows writes times on this same date, so both sides must keep it.
    return QDateTime(QDate(1899, 12, 30), time);
}

double ScheduledPrice(Db& db, int id, bool isModifier, double basePrice, const QDateTime& now)
{
    // The pieces read "select price ... and <weekday flag> and (<date window>) and (<time
    // window>)"; sorting by the table's key puts the lowest matching row first.
    const QString sql = (isModifier ? kModifierSchedule : kItemSchedule) +
                        weekdayCondition(now.date().dayOfWeek()) + kDateAndTime +
                        (isModifier ? QStringLiteral(" order by modpriceschedid")
                                    : QStringLiteral(" order by pricescheduleid"));
    // A moment of 14:30 on some day binds nowdate as that day at 00:00, because schedule dates are
    // stored at midnight, and nowtime as 1899-12-30 14:30.
    const QVariant price = db.scalar(sql, {{QStringLiteral("itemid"), id},
                                           {QStringLiteral("nowdate"), QDateTime(now.date(), QTime(0, 0))},
                                           {QStringLiteral("nowtime"), TimeOnZeroDate(now.time())}});
    // A null result, with no matching row or a null price, falls back to basePrice.
    if (price.isNull()) return basePrice;
    return price.toDouble();
}

double ScheduledPrice(Db& db, int id, bool isModifier, double basePrice)
{
    // Reads the clock once, so the weekday, date and time all come from the same instant.
    return ScheduledPrice(db, id, isModifier, basePrice, AppClock().now());
}

} // namespace velmora
