/*
 * Loads, saves and labels the timed price rows of an item or a modifier. statements picks one of
 * two fixed statement sets by owner, and both sets bind the same parameter names, so rowParams and
 * LoadSchedules serve either table. rowParams turns a ScheduleRow into bound values: absent dates
 * and times become typed nulls, and times are put on the zero date. SaveSchedules runs the
 * deletes, updates and inserts in one transaction and hands back new keys only when it is over.
 */
#include "orders/PriceScheduleRows.h"

#include "core/Flags.h"
#include "core/Translation.h"
#include "orders/PriceSchedule.h"

#include <QDateTime>

namespace velmora {

namespace {
// Monday to Sunday, the same order as ScheduleRow::days and the day lists in statements, so index
// d always names days[d].
const char* const kDayColumns[] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                   "dfriday", "dsaturday", "dsunday"};

struct Statements
{
    QString select;
    QString insert;
    QString update;
    QString remove;
};

// Each statement set is built once, on first use, as a function-local static. Updates and deletes
// also test the owner key, so an id belonging to another owner's row changes nothing.
const Statements& statements(ScheduleOwner owner)
{
    static const QString days =
        QStringLiteral("dmonday, dtuesday, dwednesday, dthursday, dfriday, dsaturday, dsunday");
    static const QString dayParams =
        QStringLiteral(":dmonday, :dtuesday, :dwednesday, :dthursday, :dfriday, :dsaturday, :dsunday");
    static const QString daySets =
        QStringLiteral("dmonday=:dmonday, dtuesday=:dtuesday, dwednesday=:dwednesday, dthursday=:dthursday, "
                       "dfriday=:dfriday, dsaturday=:dsaturday, dsunday=:dsunday");
    // The select's column positions are fixed: key 0, price 1, the seven days 2 to 8, fromdate 9,
    // todate 10, fromtime 11, totime 12. LoadSchedules reads by these positions.
    static const Statements item{
        QStringLiteral("select pricescheduleid, price, ") + days +
            QStringLiteral(", fromdate, todate, fromtime, totime from PriceSchedule where itemid=:owner "
                           "order by pricescheduleid"),
        QStringLiteral("insert into PriceSchedule (itemid, price, ") + days +
            QStringLiteral(", fromdate, todate, fromtime, totime) values (:owner, :price, ") + dayParams +
            QStringLiteral(", :fromdate, :todate, :fromtime, :totime) returning pricescheduleid"),
        QStringLiteral("update PriceSchedule set price=:price, ") + daySets +
            QStringLiteral(", fromdate=:fromdate, todate=:todate, fromtime=:fromtime, totime=:totime where "
                           "pricescheduleid=:id and itemid=:owner"),
        QStringLiteral("delete from PriceSchedule where pricescheduleid=:id and itemid=:owner")};
    static const Statements modifier{
        QStringLiteral("select modpriceschedid, price, ") + days +
            QStringLiteral(", fromdate, todate, fromtime, totime from ModPriceSched where modifierid=:owner "
                           "order by modpriceschedid"),
        QStringLiteral("insert into ModPriceSched (modifierid, price, ") + days +
            QStringLiteral(", fromdate, todate, fromtime, totime) values (:owner, :price, ") + dayParams +
            QStringLiteral(", :fromdate, :todate, :fromtime, :totime) returning modpriceschedid"),
        QStringLiteral("update ModPriceSched set price=:price, ") + daySets +
            QStringLiteral(", fromdate=:fromdate, todate=:todate, fromtime=:fromtime, totime=:totime where "
                           "modpriceschedid=:id and modifierid=:owner"),
        QStringLiteral("delete from ModPriceSched where modpriceschedid=:id and modifierid=:owner")};
    return owner == ScheduleOwner::Item ? item : modifier;
}

QVariant dateValue(const QDate& d)
{
    // An unset date is written as a null of the datetime type, so the column stays null; a set
    // date is stored at midnight, to match how the price lookup binds nowdate.
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// Times of day are stored on the zero date, which is how the price lookup compares them.
QVariant timeValue(const QTime& t)
{
    return t.isValid() ? QVariant(TimeOnZeroDate(t)) : QVariant(QMetaType(QMetaType::QDateTime));
}

// Binds every value that the insert and the update both use; each day flag is written in the form
// FlagText gives.
Params rowParams(int ownerId, const ScheduleRow& r)
{
    Params p{{QStringLiteral("owner"), ownerId},
             {QStringLiteral("price"), r.price},
             {QStringLiteral("fromdate"), dateValue(r.fromdate)},
             {QStringLiteral("todate"), dateValue(r.todate)},
             {QStringLiteral("fromtime"), timeValue(r.fromtime)},
             {QStringLiteral("totime"), timeValue(r.totime)}};
    for (int d = 0; d < 7; ++d)
        p.insert(QString::fromLatin1(kDayColumns[d]), FlagText(r.days[size_t(d)]));
    // Only saved rows get :id, because the insert statement has no such placeholder.
    if (r.id > 0) p.insert(QStringLiteral("id"), r.id);
    return p;
}
} // namespace

QList<ScheduleRow> LoadSchedules(const Db& db, ScheduleOwner owner, int ownerId)
{
    QList<ScheduleRow> rows;
    db.forEach(statements(owner).select, {{QStringLiteral("owner"), ownerId}}, [&](const QSqlRecord& r) {
        ScheduleRow s;
        s.id = r.value(0).toInt();
        s.price = r.value(1).toDouble();
        for (int d = 0; d < 7; ++d)
            s.days[size_t(d)] = IsFlagSet(r.value(2 + d));
        // A null date column converts to an invalid QDateTime, whose date is null, so unset dates
        // load back as null QDate.
        s.fromdate = r.value(9).toDateTime().date();
        s.todate = r.value(10).toDateTime().date();
        // Times are tested for null explicitly, and the stored zero date is dropped, so only the
        // time of day is kept.
        s.fromtime = r.value(11).isNull() ? QTime() : r.value(11).toDateTime().time();
        s.totime = r.value(12).isNull() ? QTime() : r.value(12).toDateTime().time();
        rows << s;
    });
    return rows;
}

ScheduleRow NewScheduleRow(double ownerPrice)
{
    // The row keeps its default id 0, so SaveSchedules inserts it, and all seven weekdays set.
    ScheduleRow r;
    r.price = ownerPrice;
    return r;
}

void SaveSchedules(Db& db, ScheduleOwner owner, int ownerId, QList<ScheduleRow>& rows,
                   const QList<int>& deleted)
{
    const Statements& s = statements(owner);
    QList<ScheduleRow> written = rows;
    RunInTransaction(db, [&] {
        written = rows; // a retried attempt starts again from the rows as they came
        // Deletes run before the writes. Each delete is bound to ownerId as well as to the id.
        for (int id : deleted)
            db.exec(s.remove, {{QStringLiteral("id"), id}, {QStringLiteral("owner"), ownerId}});
        for (ScheduleRow& r : written) {
            // Rows with a key are updated; new rows are inserted, and the key the insert returns
            // is stored into the working copy.
            if (r.id > 0)
                db.exec(s.update, rowParams(ownerId, r));
            else
                r.id = db.insertReturning(s.insert, rowParams(ownerId, r));
        }
    });
    // The caller's rows receive the new keys only after the transaction has finished.
    rows = written;
}

QString ScheduleDayName(int dayOfWeek)
{
    // Maps 1 to 7 onto 0 to 6. Case 6, for 7 (Sunday), falls to the default.
    switch ((dayOfWeek - 1) % 7) {
    case 0:
        return Translate(13300, QStringLiteral("Monday"));
    case 1:
        return Translate(13301, QStringLiteral("Tuesday"));
    case 2:
        return Translate(13302, QStringLiteral("Wednesday"));
    case 3:
        return Translate(13303, QStringLiteral("Thursday"));
    case 4:
        return Translate(13304, QStringLiteral("Friday"));
    case 5:
        return Translate(13305, QStringLiteral("Saturday"));
    default:
        return Translate(13306, QStringLiteral("Sunday"));
    }
}

QString DaysRange(const ScheduleRow& row)
{
    QStringList names;
    for (int d = 0; d < 7; ++d)
        if (row.days[size_t(d)]) names << ScheduleDayName(d + 1);
    // Gives an empty string when no day is set. With Monday and Friday set, it gives their
    // translated names joined as "Monday, Friday".
    if (names.size() == 7) return Translate(13307, QStringLiteral("All Days"));
    return names.join(QStringLiteral(", "));
}

} // namespace velmora
