// Rows the report tests read: two rooms, guests, a reservation, stays and the orders of a day.
#pragma once

#include "core/Db.h"

#include <QDateTime>

namespace velmora::test {

// A local-time QDateTime from its parts. It is midnight unless an hour and minute are given.
inline QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Inserts report rows through the given Db and returns the ids the database generates. It holds a
// reference, so the Db must outlive it.
struct ReportFixture
{
    explicit ReportFixture(Db& db) : m_db(db) {}

    // The id comes from the insert's "returning" clause.
    int room(const QString& code)
    {
        return m_db.insertReturning(QStringLiteral("insert into Room (code) values (:c) returning roomid"),
                                    {{QStringLiteral("c"), code}});
    }
    // fname is a QVariant, so a null first name can be stored. A countryid of 0 is stored as NULL.
    int client(const QVariant& fname, const QString& lname, int countryid = 0)
    {
        return m_db.insertReturning(
            QStringLiteral(
                "insert into Client (fname, lname, countryid) values (:f, :l, :c) returning clientid"),
            {{QStringLiteral("f"), fname},
             {QStringLiteral("l"), lname},
             {QStringLiteral("c"), countryid ? QVariant(countryid) : QVariant()}});
    }
    // Status defaults to 0.
    int reservation(int clientid, int status = 0)
    {
        return m_db.insertReturning(
            QStringLiteral("insert into StayRes (clientid, status) values (:c, :s) returning stayresid"),
            {{QStringLiteral("c"), clientid}, {QStringLiteral("s"), status}});
    }
    // Books roomid on the reservation for the from-to span, for 2 adults unless persons says
    // otherwise.
    void reservedRoom(int stayresid, int roomid, const QDateTime& from, const QDateTime& to, int persons = 2)
    {
        m_db.exec(
            QStringLiteral("insert into StayResRoom (stayresid, roomid, fromdate, todate, personsadults) "
                           "values (:s, :r, :f, :t, :p)"),
            {{QStringLiteral("s"), stayresid},
             {QStringLiteral("r"), roomid},
             {QStringLiteral("f"), from},
             {QStringLiteral("t"), to},
             {QStringLiteral("p"), persons}});
    }
    // A stay with no notes unless they are given.
    int stay(int clientid, int status = 0, const QString& notes = {})
    {
        return m_db.insertReturning(
            QStringLiteral("insert into Stay (clientid, status, notes) values (:c, :s, :n) returning stayid"),
            {{QStringLiteral("c"), clientid}, {QStringLiteral("s"), status}, {QStringLiteral("n"), notes}});
    }
    // Puts roomid on the stay for the from-to span, for 1 adult by default.
    void stayRoom(int stayid, int roomid, const QDateTime& from, const QDateTime& to, int persons = 1)
    {
        m_db.exec(QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate, personsadults) "
                                 "values (:s, :r, :f, :t, :p)"),
                  {{QStringLiteral("s"), stayid},
                   {QStringLiteral("r"), roomid},
                   {QStringLiteral("f"), from},
                   {QStringLiteral("t"), to},
                   {QStringLiteral("p"), persons}});
    }

    Db& m_db;
};

} // namespace velmora::test
