// Rows a hotel test needs: room types with rate schedules, rooms, clients, stays and their room
// lines, on a fresh database.
#pragma once

#include "hotel/HotelValues.h"
#include "hotel/TfrmDMHotel.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"

#include <QDateTime>

namespace velmora::test {

// Builds a local date-time from its parts, with hour and minute defaulting to midnight. For
// example, At(2026, 5, 2) is 00:00 on 2 May, while At(2026, 5, 1, 14) is 14:00.
inline QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The rows, on any connection.
class HotelRows
{
public:
    // dm and the direct SQL helpers are built on the same Db, so rows inserted here are visible to
    // dm's calls in the same test, and the other way round.
    explicit HotelRows(Db& db) : dm(db), m_db(db) {}
    TfrmDMHotel dm;
    Db& db() { return m_db; }

    // Only the first tax flag is controlled by the caller; applytax2 to applytax4 are always
    // written as '1'. Flags are stored as the strings '1' and '0'. Returns the roomtypeid from the
    // insert's returning clause.
    int roomType(const QString& name, double priceday, int rcperiodid, bool applyTax1 = false)
    {
        return db().insertReturning(
            QStringLiteral(
                "insert into RoomType (name, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                "applytax4) values (:n, :p, :r, :t1, '1', '1', '1') returning roomtypeid"),
            {{QStringLiteral("n"), name},
             {QStringLiteral("p"), priceday},
             {QStringLiteral("r"), rcperiodid},
             {QStringLiteral("t1"), applyTax1 ? QStringLiteral("1") : QStringLiteral("0")}});
    }

    // days: Monday first, e.g. "0000011" for Saturday and Sunday.
    int schedule(int roomtypeid, double priceday, const QString& days = QStringLiteral("1111111"),
                 const QDateTime& from = {}, const QDateTime& to = {})
    {
        // Column i takes the character days.at(i), so days needs at least seven characters. For
        // example, "0000011" writes '1' into dsaturday and dsunday and '0' into the other five
        // days.
        static const char* const cols[7] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                            "dfriday", "dsaturday", "dsunday"};
        Params p{{QStringLiteral("r"), roomtypeid},
                 {QStringLiteral("p"), priceday},
                 {QStringLiteral("f"), NullableTime(from)},
                 {QStringLiteral("t"), NullableTime(to)}};
        // Each piece starts with ", " so it can follow todate and :t in the statement. After the
        // loop, names is ", dmonday, …, dsunday" and values is ", :d0, …, :d6".
        QString names, values;
        for (int i = 0; i < 7; ++i) {
            names += QStringLiteral(", ") + QLatin1String(cols[i]);
            values += QStringLiteral(", :d%1").arg(i);
            p.insert(QStringLiteral("d%1").arg(i), QString(days.at(i)));
        }
        return db().insertReturning(
            QStringLiteral("insert into RoomSched (roomtypeid, priceday, fromdate, todate%1) "
                           "values (:r, :p, :f, :t%2) returning roomschedid")
                .arg(names, values),
            p);
    }

    int room(const QString& code, int roomtypeid)
    {
        return db().insertReturning(
            QStringLiteral("insert into Room (code, roomtypeid) values (:c, :r) returning roomid"),
            {{QStringLiteral("c"), code}, {QStringLiteral("r"), roomtypeid}});
    }

    // accountlimit is always 1000. The starting balance is written straight into
    // Client.accountbalance and no ClientAccount row is added, so balance() and a sum over
    // ClientAccount can differ by this amount.
    int client(const QString& fname, const QString& lname = QStringLiteral("Guest"), double balance = 0)
    {
        return db().insertReturning(
            QStringLiteral(
                "insert into Client (fname, lname, accountbalance, accountlimit) values (:f, :l, :b, "
                "1000) returning clientid"),
            {{QStringLiteral("f"), fname}, {QStringLiteral("l"), lname}, {QStringLiteral("b"), balance}});
    }

    // Goes through dm.InsertHeader rather than plain SQL, so the header gets whatever InsertHeader
    // adds. The status defaults to 0, which the tests treat as an open stay.
    int stay(int clientid, const QDateTime& from, const QDateTime& to, int status = 0)
    {
        HeaderListRow h;
        h.clientid = clientid;
        h.fromdate = from;
        h.todate = to;
        h.status = status;
        return dm.InsertHeader(HeaderKind::Stay, h);
    }

    // Starts from NewRoomLine for the header, sets room and dates, then saves it with an empty
    // second argument. The id returned is read from rows[0] after saving, so it is whatever
    // SaveRoomLines leaves there.
    int line(HeaderKind kind, int headerid, int roomid, const QDateTime& from, const QDateTime& to)
    {
        QList<RoomLineRow> rows{TfrmDMHotel::NewRoomLine(headerid)};
        rows[0].roomid = roomid;
        rows[0].fromdate = from;
        rows[0].todate = to;
        dm.SaveRoomLines(kind, rows, {});
        return rows[0].lineid;
    }

    // Reads the stored Client.accountbalance column, not a sum of account movements.
    double balance(int clientid)
    {
        return db()
            .scalar(QStringLiteral("select accountbalance from Client where clientid=:c"),
                    {{QStringLiteral("c"), clientid}})
            .toDouble();
    }

    // (fromdate, todate, subtotal, total) of the stay's charges in posting order.
    QList<QSqlRecord> charges(int stayid)
    {
        // Ordered by roomchargeid, so the charges come back in insertion order. A stay with no
        // charges gives an empty list.
        return db().rows(QStringLiteral("select * from RoomCharge where stayid=:s order by roomchargeid"),
                         {{QStringLiteral("s"), stayid}});
    }

private:
    Db& m_db;
};

// Listed as the first base of HotelFixture, so t is constructed before HotelRows is given t.db();
// base classes are initialised in declaration order.
struct TestDbHolder
{
    TestDb t;
};

// The rows on a fresh database of their own.
class HotelFixture : public TestDbHolder, public HotelRows
{
public:
    // Safe to pass t.db() only because TestDbHolder is constructed first; swapping the two bases
    // would hand HotelRows a database that isn't built yet.
    HotelFixture() : HotelRows(t.db()) {}
};

} // namespace velmora::test
