// Which rooms are free for a period, and the cleaning state written at once.
#include "../reports/ReportFixture.h"
#include "hotel/Availability.h"
#include "hotel/RoomCleaning.h"
#include "support/TestMain.h"

using namespace velmora;
using namespace velmora::test;

namespace {
// Keeps the order AvailableRooms returns, so the comparisons also check that 101 comes before 102.
QStringList codes(const QList<AvailableRoom>& rooms)
{
    QStringList out;
    for (const AvailableRoom& r : rooms)
        out << r.code;
    return out;
}

// Stored in the data table as int, because the column is declared as int; the test casts it back.
enum class Line { Stay, Reservation };
} // namespace

// Each slot builds its own TestDb, so rows from one case never block rooms in another.
class TstAvailability : public QObject
{
    Q_OBJECT
private slots:
    // One line on room 101 (a stay or a reservation line with its header's status), and the
    // period asked for; room 102 is always free.
    void linesBlockOverlappingPeriods_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QDateTime>("lineFrom");
        QTest::addColumn<QDateTime>("lineTo");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("offered");
        // Both times are at 14:00. The rows show the boundary rule: a line that ends exactly when
        // the period starts, or starts exactly when it ends, leaves the room offered. Status 1 and
        // status 2 free the room for both kinds of line.
        const int stay = int(Line::Stay);
        const int res = int(Line::Reservation);
        const QDateTime may1 = At(2026, 5, 1, 14), may5 = At(2026, 5, 5, 14);
        QTest::newRow("stay ends when the period starts")
            << stay << 0 << may1 << may5 << may5 << At(2026, 5, 7, 14) << true;
        QTest::newRow("stay overlaps the period")
            << stay << 0 << may1 << may5 << At(2026, 5, 4, 14) << At(2026, 5, 6, 14) << false;
        QTest::newRow("stay starts when the period ends")
            << stay << 0 << may5 << At(2026, 5, 9) << may1 << may5 << true;
        QTest::newRow("stay inside the period")
            << stay << 0 << At(2026, 5, 2) << At(2026, 5, 3) << may1 << may5 << false;
        // The line ends at 5 May 14:00:01 and the period starts at 5 May 14:00, so a single second
        // of overlap already blocks 101.
        QTest::newRow("one second into the period")
            << stay << 0 << may1 << may5.addSecs(1) << may5 << At(2026, 5, 7) << false;
        QTest::newRow("checked-out stay") << stay << 1 << may1 << may5 << may1 << may5 << true;
        QTest::newRow("cancelled stay") << stay << 2 << may1 << may5 << may1 << may5 << true;
        QTest::newRow("active reservation")
            << res << 0 << may1 << may5 << At(2026, 5, 4) << At(2026, 5, 8) << false;
        QTest::newRow("reservation ends when the period starts")
            << res << 0 << may1 << may5 << may5 << At(2026, 5, 8) << true;
        // A checked-in reservation (status 1) no longer blocks;
        // checkedInReservationIsReplacedByItsStay shows its stay blocking instead.
        QTest::newRow("checked-in reservation") << res << 1 << may1 << may5 << may1 << may5 << true;
        QTest::newRow("cancelled reservation") << res << 2 << may1 << may5 << may1 << may5 << true;
    }
    void linesBlockOverlappingPeriods()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QDateTime, lineFrom);
        QFETCH(QDateTime, lineTo);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, offered);
        // Built inside the data-driven test, so every row starts from empty tables.
        TestDb t;
        ReportFixture f(t.db());
        const int r101 = f.room(QStringLiteral("101"));
        f.room(QStringLiteral("102"));
        const int guest = f.client(QStringLiteral("Ann"), QStringLiteral("Lee"));
        if (Line(kind) == Line::Stay)
            f.stayRoom(f.stay(guest, status), r101, lineFrom, lineTo);
        else
            f.reservedRoom(f.reservation(guest, status), r101, lineFrom, lineTo);
        // Offered means both rooms are listed in code order; otherwise only 102 is left.
        const QStringList expected = offered ? QStringList{QStringLiteral("101"), QStringLiteral("102")}
                                             : QStringList{QStringLiteral("102")};
        QCOMPARE(codes(AvailableRooms(t.db(), from, to)), expected);
    }

    void lineWithoutRoomBlocksNothing()
    {
        TestDb t;
        ReportFixture f(t.db());
        f.room(QStringLiteral("101"));
        // A room type named Double is added, and the update gives it to every room, here only 101.
        // This lets the result's roomTypeName be checked.
        t.db().exec(QStringLiteral("insert into RoomType (name) values ('Double')"));
        t.db().exec(QStringLiteral("update Room set roomtypeid=(select max(roomtypeid) from RoomType)"));
        const int stay = f.stay(f.client(QStringLiteral("Ann"), QStringLiteral("Lee")));
        // The insert gives no roomid, so this stay line spans the asked period without naming a
        // room. Room 101 must still be offered.
        t.db().exec(QStringLiteral("insert into StayRoom (stayid, fromdate, todate) values (:s, :f, :t)"),
                    {{QStringLiteral("s"), stay},
                     {QStringLiteral("f"), At(2026, 5, 1)},
                     {QStringLiteral("t"), At(2026, 5, 9)}});
        const QList<AvailableRoom> rooms = AvailableRooms(t.db(), At(2026, 5, 2), At(2026, 5, 3));
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(rooms[0].roomTypeName, QStringLiteral("Double"));
    }

    void checkedInReservationIsReplacedByItsStay()
    {
        TestDb t;
        ReportFixture f(t.db());
        const int r101 = f.room(QStringLiteral("101"));
        const int guest = f.client(QStringLiteral("Ann"), QStringLiteral("Lee"));
        const int res = f.reservation(guest);
        f.reservedRoom(res, r101, At(2026, 5, 1, 14), At(2026, 5, 5, 11));
        QVERIFY(AvailableRooms(t.db(), At(2026, 5, 2), At(2026, 5, 3)).isEmpty());
        // Sets the reservation's status to 1 directly, without creating a stay, to show that a
        // checked-in reservation stops blocking by itself.
        t.db().exec(QStringLiteral("update StayRes set status=1 where stayresid=:r"),
                    {{QStringLiteral("r"), res}});
        QCOMPARE(AvailableRooms(t.db(), At(2026, 5, 2), At(2026, 5, 3)).size(), 1);
        // A stay over the same dates blocks the room again, so the block passes from the
        // reservation to its stay.
        f.stayRoom(f.stay(guest), r101, At(2026, 5, 1, 14), At(2026, 5, 5, 11));
        QVERIFY(AvailableRooms(t.db(), At(2026, 5, 2), At(2026, 5, 3)).isEmpty());
    }

    void cleanStateIsWrittenAtOnceForEveryWorkstation()
    {
        TestDb t;
        ReportFixture f(t.db());
        const int room = f.room(QStringLiteral("101"));
        // Reads through t.other(), a second connection, so each SetRoomClean on t.db() has to be
        // committed before it returns to be seen there. A new room reads as clean, and first()
        // needs at least one room.
        QVERIFY(RoomsForCleaning(t.other()).first().isclean);
        QVERIFY(SetRoomClean(t.db(), room, false));
        QVERIFY(!RoomsForCleaning(t.other()).first().isclean);
        QVERIFY(SetRoomClean(t.db(), room, true));
        QVERIFY(RoomsForCleaning(t.other()).first().isclean);
        // room + 100 names no room in this database, so SetRoomClean returns false.
        QVERIFY(!SetRoomClean(t.db(), room + 100, true));
    }
};

VELMORA_TEST_MAIN(TstAvailability)
#include "tst_availability.moc"
