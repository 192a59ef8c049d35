// The hotel records: day counts and labels derived for display, the lists with their room codes
// and search, and the writes of the data module with their hooks.
#include "HotelFixture.h"
#include "hotel/Availability.h"
#include "hotel/FrontDesk.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelDays.h"
#include "support/TestMain.h"

#include <ctime>
#include <functional>

using namespace velmora;
using namespace velmora::test;

class TstHotelRecords : public QObject
{
    Q_OBJECT
private slots:
    // initTestCase runs once before every test of the class, so all day counts below are taken in
    // Madrid local time.
    void initTestCase()
    {
        // A zone with daylight-saving changes: day counts must not see them.
        qputenv("TZ", "Europe/Madrid");
        tzset();
    }

    void dayCounts_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("totalDays");
        QTest::addColumn<int>("nights");
        // The start rounds down to 10 March, the end up to 13 March; 2.375 days make 2 nights.
        QTest::newRow("morning to evening") << At(2026, 3, 10, 9) << At(2026, 3, 12, 18) << 3 << 2;
        // Noon is half a day: it rounds to the even day number (1 January 2000 is day 36526).
        QTest::newRow("noon, even day first") << At(2000, 1, 1, 12) << At(2000, 1, 2, 12) << 2 << 1;
        // 2 January 2000 is day 36527, and 3 January is day 36528. Their noons, 36527.5 and
        // 36528.5, both round to the even 36528, so the total is 0 while the nights still count
        // one calendar night.
        QTest::newRow("noon, odd day first") << At(2000, 1, 2, 12) << At(2000, 1, 3, 12) << 0 << 1;
        // A line that ends before it starts covers no night.
        QTest::newRow("backwards") << At(2026, 3, 12, 18) << At(2026, 3, 10, 9) << -3 << 0;
        // The nights of 10, 11 and 12 March are occupied, whatever the times of day.
        QTest::newRow("evening to morning") << At(2026, 3, 10, 18) << At(2026, 3, 13, 9) << 2 << 3;
        // 23 hours apart on the clock of the instants, one night on the calendar.
        QTest::newRow("spring forward") << At(2026, 3, 28, 14) << At(2026, 3, 29, 14) << 1 << 1;
        // The clocks go back on 25 October, which adds an hour to the span, yet both counts stay
        // 3.
        QTest::newRow("fall back") << At(2026, 10, 24, 10) << At(2026, 10, 27, 10) << 3 << 3;
    }
    void dayCounts()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, totalDays);
        QFETCH(int, nights);
        // TotalDays returns an optional, so the expected count is wrapped to compare.
        QCOMPARE(TotalDays(from, to), std::optional<int>(totalDays));
        QCOMPARE(Nights(from, to), nights);
    }

    void missingDateGivesNoTotal()
    {
        QVERIFY(!TotalDays(QDateTime(), At(2026, 1, 1)));
        // With a missing end, Nights gives 0 rather than an empty value.
        QCOMPARE(Nights(At(2026, 1, 1), QDateTime()), 0);
    }

    void derivedLabels()
    {
        // The seven flags run from Monday to Sunday: index 0 is Monday, index 5 is Saturday and
        // index 6 is Sunday. All set gives "All Days", and none set gives an empty string.
        QCOMPARE(DaysRange({true, true, true, true, true, true, true}), QStringLiteral("All Days"));
        QCOMPARE(DaysRange({}), QString());
        QCOMPARE(DaysRange({true, false, false, false, false, true, false}),
                 QStringLiteral("Monday, Saturday"));
        QCOMPARE(DaysRange({false, false, false, false, false, false, true}), QStringLiteral("Sunday"));
        QCOMPARE(StayStatusLabel(7), QStringLiteral("Checked In"));
        QCOMPARE(StayStatusLabel(1), QStringLiteral("Checked Out"));
        QCOMPARE(ReservationStatusLabel(-1), QStringLiteral("Active"));
        QCOMPARE(ReservationStatusLabel(2), QStringLiteral("Canceled"));
        // The padded text and a null value are both accepted: the first reads as Clean and the
        // null as Dirty.
        QCOMPARE(CleanStateName(QStringLiteral("1  ")), QStringLiteral("Clean"));
        QCOMPARE(CleanStateName(QVariant()), QStringLiteral("Dirty"));
    }

    // Thirty rooms make a code list of 209 characters: the list shows the first 100.
    void longRoomCodeListIsCut()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        const int guest = f.client(QStringLiteral("Ann"), QStringLiteral("Lee"));
        HeaderListRow res;
        res.clientid = guest;
        res.fromdate = At(2026, 6, 1, 14);
        res.todate = At(2026, 6, 4, 11);
        res.status = code(ReservationStatus::CheckedIn); // its stay holds the rooms
        const int resId = f.dm.InsertHeader(HeaderKind::Reservation, res);
        // The stay gets the same thirty lines, so both lists below have a row whose codes are cut.
        const int stayId = f.stay(guest, res.fromdate, res.todate);
        for (int i = 1; i <= 30; ++i) {
            const int room = f.room(QStringLiteral("R-%1").arg(1000 + i), type);
            f.line(HeaderKind::Reservation, resId, room, res.fromdate, res.todate);
            f.line(HeaderKind::Stay, stayId, room, res.fromdate, res.todate);
        }
        // Both the reservations list and the stays list cut the code list the same way and join
        // the guest's first and last name.
        for (const auto& list : {f.dm.StayResList(), f.dm.Stays()}) {
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().roomcode.size(), 100);
            QVERIFY(list.first().roomcode.startsWith(QStringLiteral("R-10")));
            QCOMPARE(list.first().clientfullname(), QStringLiteral("Ann Lee"));
        }
        QCOMPARE(f.dm.StayResList().first().fromdate, res.fromdate);
        // A search by room code ignores case and finds R-1001, one of the codes shown.
        QCOMPARE(f.dm.Stays(QStringLiteral("r-1001")).size(), 1);
    }

    void searchMatchesNamesAndRoomsLiterally_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("guests");
        // "smi" matches John by his last name Smith and Smit by his first name.
        QTest::newRow("any case, first or last name")
            << QStringLiteral("smi") << QStringList{QStringLiteral("John"), QStringLiteral("Smit")};
        QTest::newRow("apostrophe") << QStringLiteral("o'b") << QStringList{QStringLiteral("Liam")};
        QTest::newRow("percent is a character")
            << QStringLiteral("%") << QStringList{QStringLiteral("Promo")};
        // An underscore taken as a wildcard would match "O'B". Taken as a character, it matches no
        // one.
        QTest::newRow("underscore is a character") << QStringLiteral("o_b") << QStringList{};
        QTest::newRow("room code") << QStringLiteral("b-2") << QStringList{QStringLiteral("Liam")};
        // The blank search is trimmed and lists every stay, in the order of their start days, 1 to
        // 4 June.
        QTest::newRow("blank lists all") << QStringLiteral("  ")
                                         << QStringList{QStringLiteral("John"), QStringLiteral("Smit"),
                                                        QStringLiteral("Liam"), QStringLiteral("Promo")};
    }
    void searchMatchesNamesAndRoomsLiterally()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, guests);
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Single"), 80, 1);
        const int a1 = f.room(QStringLiteral("A-1"), type);
        const int b2 = f.room(QStringLiteral("B-2"), type);
        const QList<std::pair<int, int>> stays{
            {f.client(QStringLiteral("John"), QStringLiteral("Smith")), a1},
            {f.client(QStringLiteral("Smit"), QStringLiteral("Ames")), a1},
            {f.client(QStringLiteral("Liam"), QStringLiteral("O'Brien")), b2},
            {f.client(QStringLiteral("Promo"), QStringLiteral("100% Tours")), a1}};
        // Each stay gets its own night, so the three that share room A-1 never overlap and no
        // write is refused.
        int day = 0;
        for (const auto& [guest, room] : stays) {
            ++day;
            f.line(HeaderKind::Stay, f.stay(guest, At(2026, 6, day), At(2026, 6, day + 1)), room,
                   At(2026, 6, day), At(2026, 6, day + 1));
        }
        QStringList found;
        for (const HeaderListRow& r : f.dm.Stays(search))
            found << r.clientfname;
        QCOMPARE(found, guests);
    }

    // Saving a header ends its room lines where it ends; their starts stay.
    void savedHeaderMovesTheEndOfItsLines()
    {
        HotelFixture f;
        const int room = f.room(QStringLiteral("101"), f.roomType(QStringLiteral("Single"), 80, 1));
        const int stayId = f.stay(0, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        f.line(HeaderKind::Stay, stayId, room, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        // This second line overlaps the first in the same room and the same stay, and it is
        // accepted: the refusal below applies only to another booking.
        f.line(HeaderKind::Stay, stayId, room, At(2026, 6, 2, 14), At(2026, 6, 3, 11));
        HeaderListRow h = *f.dm.Header(HeaderKind::Stay, stayId);
        // The new end of 6 June 10:00 moves both lines' ends and keeps their starts. The first
        // line then runs from 1 June 14:00 for 5 nights.
        h.todate = At(2026, 6, 6, 10);
        f.dm.UpdateHeader(HeaderKind::Stay, h);
        const QList<RoomLineRow> lines = f.dm.RoomLines(HeaderKind::Stay, stayId);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).fromdate, At(2026, 6, 1, 14));
        QCOMPARE(lines.at(1).fromdate, At(2026, 6, 2, 14));
        for (const RoomLineRow& l : lines)
            QCOMPARE(l.todate, At(2026, 6, 6, 10));
        QCOMPARE(lines.at(0).nights(), 5); // 1 to 5 June
        QCOMPARE(lines.at(0).roomcode, QStringLiteral("101"));
    }

    // Every write that gives a room a period is refused while another booking holds the room in
    // an overlapping period: a new line, a line's dates moved, a header moving its lines' end.
    void roomIsNotBookedTwice()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        const int r101 = f.room(QStringLiteral("101"), type);
        const int r102 = f.room(QStringLiteral("102"), type);
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        f.line(HeaderKind::Stay, stay, r101, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        const int res = NewReservation(f.dm, FixedClock(At(2026, 5, 20, 9)));
        // The helper passes only when the write throws DbError with the booked-room text naming
        // the expected holder. Any other exception propagates, and no exception at all fails the
        // test.
        const auto refused = [&](const std::function<void()>& write, const QString& by) {
            try {
                write();
            } catch (const DbError& e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("Room 101 is already booked from ")) &&
                             e.message().endsWith(by),
                         qPrintable(e.message()));
                return;
            }
            QFAIL("booked twice");
        };
        const QString byStay = QStringLiteral("by stay %1.").arg(stay);

        // The reservation's 3 to 6 June overlaps the stay's 1 to 4 June in room 101.
        refused([&] { f.line(HeaderKind::Reservation, res, r101, At(2026, 6, 3, 14), At(2026, 6, 6, 11)); },
                byStay);
        // The refused write left no line behind.
        QVERIFY(f.dm.RoomLines(HeaderKind::Reservation, res).isEmpty());
        // Ending when the stay starts is no overlap.
        f.line(HeaderKind::Reservation, res, r101, At(2026, 5, 28, 14), At(2026, 6, 1, 14));
        QList<RoomLineRow> lines = f.dm.RoomLines(HeaderKind::Reservation, res);
        // Moving the end to 2 June 11:00 overlaps the stay's first night.
        lines[0].todate = At(2026, 6, 2, 11);
        refused([&] { f.dm.SaveRoomLines(HeaderKind::Reservation, lines, {}); }, byStay);
        HeaderListRow header = *f.dm.Header(HeaderKind::Reservation, res);
        header.fromdate = At(2026, 5, 28, 14);
        header.todate = At(2026, 6, 2, 11);
        // Saving the header would move its line's end to 2 June, and the whole save is refused.
        // The line still ends on 1 June, as the next check shows.
        refused([&] { f.dm.UpdateHeader(HeaderKind::Reservation, header); }, byStay);
        QCOMPARE(f.dm.RoomLines(HeaderKind::Reservation, res).first().todate, At(2026, 6, 1, 14));
        // The stay cannot grow onto the reservation either; another room can.
        const int early = f.stay(guest, At(2026, 5, 29, 14), At(2026, 5, 30, 11));
        // The early stay, 29 to 30 May, falls inside the reservation's line of 28 May to 1 June.
        refused([&] { f.line(HeaderKind::Stay, early, r101, At(2026, 5, 29, 14), At(2026, 5, 30, 11)); },
                QStringLiteral("by reservation %1.").arg(res));
        f.line(HeaderKind::Stay, early, r102, At(2026, 5, 29, 14), At(2026, 5, 30, 11));
    }

    // Two workstations booking one room for the same nights: the room's lock makes the one that
    // read before the other's booking fail, and it then sees that booking.
    void twoWorkstationsCannotBothBookARoom()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        const int r101 = f.room(QStringLiteral("101"), type);
        const int guest = f.client(QStringLiteral("Ann"));
        const int mine = f.stay(guest, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        const int theirs = f.stay(guest, At(2026, 6, 2, 14), At(2026, 6, 5, 11));
        HotelRows other(f.t.other());
        {
            // The transaction starts before the other workstation books, and its read still finds
            // room 101 free.
            Transaction late(f.db());
            QVERIFY(AvailableRooms(f.db(), At(2026, 6, 1, 14), At(2026, 6, 4, 11)).size() == 1);
            other.line(HeaderKind::Stay, theirs, r101, At(2026, 6, 2, 14), At(2026, 6, 5, 11));
            try {
                // This transaction cannot see the other booking, so the overlap check cannot
                // refuse the write. It fails as an update conflict instead.
                f.line(HeaderKind::Stay, mine, r101, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
                QFAIL("both workstations booked the room");
            } catch (const DbError& e) {
                QVERIFY2(e.isUpdateConflict(), qPrintable(e.message()));
            }
        }
        try {
            // With that transaction over, a new write sees the other stay and gets the booked-room
            // message naming it.
            f.line(HeaderKind::Stay, mine, r101, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
            QFAIL("booked over the other workstation's stay");
        } catch (const DbError& e) {
            QVERIFY2(e.message().endsWith(QStringLiteral("by stay %1.").arg(theirs)),
                     qPrintable(e.message()));
        }
        QVERIFY(f.dm.RoomLines(HeaderKind::Stay, mine).isEmpty());
        QCOMPARE(f.dm.RoomLines(HeaderKind::Stay, theirs).size(), 1);
    }

    // New rows start as the hooks set them, and pending rows are written and deleted together.
    void roomTypesSchedulesAndRoomsAreKept()
    {
        HotelFixture f;
        TotalsSettings s;
        s.calcTax = {true, false, true, false};
        RoomTypeRow type = TfrmDMHotel::NewRoomType(s);
        // A new room type takes its tax flags from the calcTax settings.
        QCOMPARE(type.applytax, (std::array<bool, 4>{true, false, true, false}));
        QCOMPARE(type.rcperiodid, 0);
        type.name = QStringLiteral("Family");
        type.priceday = 140;
        type.personsadult = 4;
        QList<RoomTypeRow> types{type};
        f.dm.SaveRoomTypes(types, {});
        // Saving writes the new key back into the list, which is passed by reference.
        QVERIFY(types.first().roomtypeid > 0);

        RoomSchedRow weekend = TfrmDMHotel::NewPriceSchedule(types.first());
        // A new schedule starts from the type's day price and covers all days.
        QCOMPARE(weekend.priceday, 140.0);
        QCOMPARE(weekend.daysrange(), QStringLiteral("All Days"));
        // With Monday first, the flags at indexes 4 and 5 are Friday and Saturday.
        weekend.days = {false, false, false, false, true, true, false};
        weekend.priceday = 160;
        QList<RoomSchedRow> schedules{weekend};
        f.dm.SavePriceSchedules(schedules, {});
        QList<RoomRow> rooms{RoomRow{0, QStringLiteral("301"), types.first().roomtypeid, true, {}}};
        f.dm.SaveRooms(rooms, {});

        const QList<RoomSchedRow> stored = f.dm.PriceSchedules(types.first().roomtypeid);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().daysrange(), QStringLiteral("Friday, Saturday"));
        // A schedule saved without a start date reads back as a null date.
        QCOMPARE(stored.first().fromdate, QDateTime());
        QCOMPARE(f.dm.Rooms().first().roomtypename, QStringLiteral("Family"));
        QVERIFY(f.dm.Rooms().first().isclean);

        // A room type that rooms have, and a room that a stay or a reservation books, stay; the
        // refusal says what uses them.
        QList<RoomTypeRow> none;
        // This helper compares the whole message, unlike the prefix and suffix check in
        // roomIsNotBookedTwice.
        const auto refused = [](const std::function<void()>& work, const QString& message) {
            try {
                work();
            } catch (const DbError& e) {
                QCOMPARE(e.message(), message);
                return;
            }
            QFAIL("deleted");
        };
        // The second argument lists the keys to delete. Room 301 still has this type, so the
        // delete is refused.
        refused([&] { f.dm.SaveRoomTypes(none, {types.first().roomtypeid}); },
                QStringLiteral("The room type cannot be deleted: rooms 301 are of this type."));
        const int roomid = rooms.first().roomid;
        const int stayId = f.stay(0, At(2026, 6, 1, 14), At(2026, 6, 3, 11));
        f.line(HeaderKind::Stay, stayId, roomid, At(2026, 6, 1, 14), At(2026, 6, 3, 11));
        const int resId = f.dm.InsertHeader(HeaderKind::Reservation, HeaderListRow{});
        f.line(HeaderKind::Reservation, resId, roomid, At(2026, 7, 1, 14), At(2026, 7, 3, 11));
        QList<RoomRow> noRooms;
        refused([&] { f.dm.SaveRooms(noRooms, {roomid}); },
                QStringLiteral("Room 301 cannot be deleted: it is booked by stays %1; reservations %2.")
                    .arg(stayId)
                    .arg(resId));
        // After both refusals, the type and the room are still stored.
        QCOMPARE(f.dm.RoomTypes().size(), 1);
        QCOMPARE(f.dm.Rooms().size(), 1);
        // Clearing the tables of stay and reservation room lines directly leaves the room
        // unbooked, so its delete now goes through.
        f.db().exec(QStringLiteral("delete from StayRoom"));
        f.db().exec(QStringLiteral("delete from StayResRoom"));
        f.dm.SaveRooms(noRooms, {roomid});

        // Deleting the room type takes its schedule rows with it.
        f.dm.SaveRoomTypes(none, {types.first().roomtypeid});
        QVERIFY(f.dm.RoomTypes().isEmpty());
        // The type's schedule rows are gone along with it.
        QVERIFY(f.dm.PriceSchedules(types.first().roomtypeid).isEmpty());
    }
};

VELMORA_TEST_MAIN(TstHotelRecords)
#include "tst_hotelrecords.moc"
