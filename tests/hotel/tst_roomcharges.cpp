// Nightly rates from the rate schedules, the taxes of a room charge, and the posting of charges
// to the guest's account: per night or at check-out, repeatable, and once across workstations.
#include "HotelFixture.h"
#include "core/Clock.h"
#include "hotel/HotelCodes.h"
#include "hotel/HotelDays.h"
#include "hotel/RoomCharges.h"
#include "payments/ClientLedger.h"
#include "support/TestMain.h"

#include <algorithm>
#include <ctime>

using namespace velmora;
using namespace velmora::test;

namespace {
// 1 June 2026 is a Monday.
const FixedClock kClock(At(2026, 6, 20, 9));

// "yyyy-MM-dd hh:mm" as a wall-clock time of the zone in force.
QDateTime wall(const QString& text)
{
    // The text must have a space between the date and the time, or at(1) is out of range. For
    // example, "2026-03-29 02:30" gives the date 2026-03-29 and the time 02:30, taken as local
    // time in whatever zone TZ names at the moment of the call.
    const QStringList parts = text.split(QLatin1Char(' '));
    return QDateTime(QDate::fromString(parts.at(0), Qt::ISODate),
                     QTime::fromString(parts.at(1), QStringLiteral("hh:mm")));
}
QString wallText(const QDateTime& t)
{
    // This builds the same "yyyy-MM-dd hh:mm" form that wall() reads, so a line read back can be
    // compared with the text of the data row. When HasWallTime rejects t, the result is empty and
    // that comparison fails.
    return HasWallTime(t) ? t.date().toString(Qt::ISODate) + QLatin1Char(' ') +
                                t.time().toString(QStringLiteral("hh:mm"))
                          : QString();
}

// The process's zone for one test; the suite's zone again afterwards.
struct ZoneForTest
{
    explicit ZoneForTest(const QByteArray& zone)
    {
        // TZ is set before tzset() so that the C runtime reads the new zone again. Without
        // tzset(), local-time conversions could keep using the previous zone.
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneForTest()
    {
        // Madrid is the zone that initTestCase sets for the whole suite. The destructor also runs
        // when a failing QCOMPARE returns early, so a row's zone never leaks into later rows or
        // tests.
        qputenv("TZ", "Europe/Madrid");
        tzset();
    }
};

std::array<bool, TaxCount> flags(const QString& bits)
{
    // Each data string has one character per tax; '1' switches the tax on and any other character
    // switches it off. For example, "1100" gives taxes 1 and 2 on. A string shorter than TaxCount
    // makes at() go out of range.
    std::array<bool, TaxCount> out{};
    for (int k = 0; k < TaxCount; ++k)
        out[k] = bits.at(k) == QLatin1Char('1');
    return out;
}
} // namespace

class TstRoomCharges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every test that does not set its own zone runs in Madrid.
        qputenv("TZ", "Europe/Madrid");
        tzset();
    }

    // The schedule below has a Friday and Saturday row at 130 with no dates, a row for every day
    // from 1 July to 30 July at 150, a row with only a start date that never applies, and a row of
    // another room type. 4 July 2026 is a Saturday, so both of the first two rows match, and the
    // expected 130 shows that the row added first wins.
    void rateComesFromTheFirstMatchingScheduleRow_data()
    {
        QTest::addColumn<QDateTime>("night");
        QTest::addColumn<double>("rate");
        QTest::newRow("no row applies") << At(2026, 6, 1, 14) << 100.0;
        QTest::newRow("weekend row on Friday") << At(2026, 6, 5, 14) << 130.0;
        QTest::newRow("weekend row not on Sunday") << At(2026, 6, 7, 14) << 100.0;
        QTest::newRow("first moment of a range") << At(2026, 7, 1, 0) << 150.0;
        // The end of the range is a moment, not a whole day. At 00:00 on 30 July the 150 row still
        // applies, but at 14:00 on the same day (next row) the rate falls back to 100.
        QTest::newRow("last moment of a range") << At(2026, 7, 30, 0) << 150.0;
        QTest::newRow("after the range's end time") << At(2026, 7, 30, 14) << 100.0;
        QTest::newRow("lower key wins") << At(2026, 7, 4, 14) << 130.0;
    }
    // 100 is both the room type's price and the value passed to GetRoomRate, so the rows where no
    // schedule matches expect 100.
    void rateComesFromTheFirstMatchingScheduleRow()
    {
        QFETCH(QDateTime, night);
        QFETCH(double, rate);
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        // The string has one flag per weekday from Monday, so positions 4 and 5 are Friday and
        // Saturday. This is borne out by the rows: 130 on 5 June, but not on Sunday 7 June.
        f.schedule(type, 130, QStringLiteral("0000110"));
        f.schedule(type, 150, QStringLiteral("1111111"), At(2026, 7, 1), At(2026, 7, 30));
        f.schedule(type, 999, QStringLiteral("1111111"), At(2026, 1, 1)); // one date only: never applies
        // A matching row of another room type must not affect this type's rate.
        f.schedule(f.roomType(QStringLiteral("Other"), 50, 1), 55);
        QCOMPARE(GetRoomRate(f.db(), type, 100, night), rate);
    }

    // Taxes 1 and 2 have rates 10% and 5% (set in the test below). The row name gives the formula
    // for tax 2. Worked values: (100+10)×5% = 5.5; a flat tax of 5 means the rate is charged as an
    // amount; 10×5% = 0.5. 5% of 100.01 is 5.0005, and it is expected as 5.0. When taxes are
    // included, 110 holds a tax of 10, so 110 = 100 + 10. When they are included on the subtotal,
    // the tax is 10% of 110, which is 11, and in both cases the total stays 110.
    void taxesFollowTheOrderTaxRule_data()
    {
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<QString>("calcTax");
        QTest::addColumn<QString>("applyTax");
        QTest::addColumn<int>("formula2");
        QTest::addColumn<double>("limit2");
        QTest::addColumn<int>("included"); // 0 off, 1 included, 2 included on subtotal
        QTest::addColumn<double>("tax1");
        QTest::addColumn<double>("tax2");
        QTest::addColumn<double>("total");
        QTest::newRow("tax 1") << 100.0 << "1000"
                               << "1111" << 0 << 0.0 << 0 << 10.0 << 0.0 << 110.0;
        QTest::newRow("room type not taxed") << 100.0 << "1100"
                                             << "0000" << 0 << 0.0 << 0 << 0.0 << 0.0 << 100.0;
        QTest::newRow("tax switched off") << 100.0 << "0000"
                                          << "1111" << 0 << 0.0 << 0 << 0.0 << 0.0 << 100.0;
        // Tax 2 is exempt up to and including its limit: a subtotal exactly at 100 pays nothing.
        QTest::newRow("at the exemption limit") << 100.0 << "0100"
                                                << "1111" << 0 << 100.0 << 0 << 0.0 << 0.0 << 100.0;
        QTest::newRow("above the exemption limit") << 100.01 << "0100"
                                                   << "1111" << 0 << 100.0 << 0 << 0.0 << 5.0 << 105.01;
        QTest::newRow("(subtotal+tax1)*rate2") << 100.0 << "1100"
                                               << "1111" << 1 << 0.0 << 0 << 10.0 << 5.5 << 115.5;
        QTest::newRow("flat tax") << 100.0 << "1100"
                                  << "1111" << 2 << 0.0 << 0 << 10.0 << 5.0 << 115.0;
        QTest::newRow("tax1*rate2") << 100.0 << "1100"
                                    << "1111" << 3 << 0.0 << 0 << 10.0 << 0.5 << 110.5;
        // Tax 1 is off in this row, so the total is the subtotal plus the subtotal again: 100 +
        // 100 = 200.
        QTest::newRow("subtotal as tax 2") << 100.0 << "0100"
                                           << "1111" << 4 << 0.0 << 0 << 0.0 << 100.0 << 200.0;
        QTest::newRow("included") << 110.0 << "1000"
                                  << "1111" << 0 << 0.0 << 1 << 10.0 << 0.0 << 110.0;
        QTest::newRow("included on subtotal") << 110.0 << "1000"
                                              << "1111" << 0 << 0.0 << 2 << 11.0 << 0.0 << 110.0;
    }
    void taxesFollowTheOrderTaxRule()
    {
        QFETCH(double, subtotal);
        QFETCH(QString, calcTax);
        QFETCH(QString, applyTax);
        QFETCH(int, formula2);
        QFETCH(double, limit2);
        QFETCH(int, included);
        QFETCH(double, tax1);
        QFETCH(double, tax2);
        QFETCH(double, total);
        TotalsSettings s;
        s.calcTax = flags(calcTax);
        s.taxRate = {10, 5, 7, 8};
        // Only tax 2 has an exemption limit, taken from the data row.
        s.exemLimit = {0, limit2, 0, 0};
        // The formula number in the data is cast directly to TaxFormula2.
        s.taxFormula2 = TaxFormula2(formula2);
        s.taxesAreIncluded = included != 0;
        s.includedOnSubtotal = included == 2;
        const ChargeTaxes c = RoomChargeTaxes(subtotal, flags(applyTax), s);
        QCOMPARE(c.tax[0], tax1);
        QCOMPARE(c.tax[1], tax2);
        // Taxes 3 and 4 are off in every row's calcTax, so both amounts must be zero even though
        // their rates (7 and 8) are set.
        QCOMPARE(c.tax[2] + c.tax[3], 0.0);
        QCOMPARE(c.total, total);
        // The rates in force are written whether or not the tax applied; a tax switched off has 0.
        QCOMPARE(c.taxPerc[0], s.calcTax[0] ? 10.0 : 0.0);
        // Tax 3 has a rate of 7 but is off in every row, so its percentage is written as 0.
        QCOMPARE(c.taxPerc[2], 0.0);
    }

    // Thursday to Sunday at 14:00: three nights, each at its own weekday's rate, each mirrored by
    // a room-charge line of the guest's account; a second run posts nothing.
    void dailyLinePostsEachNightOnce()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1, true);
        // The Friday and Saturday rate is 130. The stay from Thursday 4 June to Sunday 7 June
        // therefore has nights of 100, 130 and 130.
        f.schedule(type, 130, QStringLiteral("0000110"));
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 4, 14), At(2026, 6, 7, 14));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), At(2026, 6, 4, 14),
               At(2026, 6, 7, 14));
        TotalsSettings s;
        s.calcTax = {true, false, false, false};
        s.taxRate = {10, 0, 0, 0};

        // The return value is the number of charges posted: one for each night.
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, s, kClock), 3);
        const QList<QSqlRecord> charges = f.charges(stay);
        const QList<double> subtotals{100, 130, 130};
        for (int i = 0; i < 3; ++i) {
            const QSqlRecord& c = charges.at(i);
            // Each charge covers one night, from 14:00 to 14:00 the next day, matching the line's
            // times.
            QCOMPARE(c.value(QStringLiteral("fromdate")).toDateTime(), At(2026, 6, 4 + i, 14));
            QCOMPARE(c.value(QStringLiteral("todate")).toDateTime(), At(2026, 6, 5 + i, 14));
            QCOMPARE(c.value(QStringLiteral("subtotal")).toDouble(), subtotals.at(i));
            // With tax 1 at 10%, the totals are 110, 143 and 143.
            QCOMPARE(c.value(QStringLiteral("total")).toDouble(), subtotals.at(i) * 1.1);
            QCOMPARE(c.value(QStringLiteral("tax_perc1")).toDouble(), 10.0);
            QCOMPARE(c.value(QStringLiteral("clientid")).toInt(), guest);
            // sdate is the clock's time at posting, not the night's date. The fixed clock makes it
            // exact.
            QCOMPARE(c.value(QStringLiteral("sdate")).toDateTime(), kClock.now());
            // Each room charge is mirrored by exactly one ClientAccount line of move type 2. That
            // line's moveorderid is the charge's roomchargeid, it carries the stay, and its amount
            // equals the charge's total.
            const QList<QSqlRecord> lines = f.db().rows(
                QStringLiteral("select * from ClientAccount where moveorderid=:m and movetypeid=2"),
                {{QStringLiteral("m"), c.value(QStringLiteral("roomchargeid"))}});
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().value(QStringLiteral("stayid")).toInt(), stay);
            QCOMPARE(lines.first().value(QStringLiteral("amount")).toDouble(), subtotals.at(i) * 1.1);
        }
        // 110 + 143 + 143 = 396, both on the guest's account and in the stay's balance.
        QCOMPARE(f.balance(guest), 396.0);
        QCOMPARE(f.dm.StayBalance(stay), std::optional<double>(396.0));

        // A second run finds every night already charged, posts nothing, and leaves the balance
        // unchanged.
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, s, kClock), 0);
        QCOMPARE(f.balance(guest), 396.0);
    }

    // Each stay is charged 100 a night, 150 on Saturday nights, and counted by hand: a line covers
    // the nights of the dates from its start's to the day before its end's, whatever the times,
    // in every zone and across each change of the clocks (Madrid: 29 March 02:00 does not exist,
    // 25 October 02:00-03:00 comes twice; Santiago: 6 September 00:00 does not exist, 4 April
    // 23:00-24:00 comes twice). A line changed after posting is posted or reversed to match.
    void nightsChargedAreTheNightsOccupied_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("newFrom"); // empty: unchanged
        QTest::addColumn<QString>("newTo");
        QTest::addColumn<int>("nights");
        QTest::addColumn<int>("charges");
        QTest::addColumn<double>("total");
        // The three zones cover a zone with no clock changes and two zones whose clock changes
        // fall on different days and at different hours.
        const QByteArray utc("UTC"), madrid("Europe/Madrid"), santiago("America/Santiago");
        // The charge period codes are produced by code() from the enum, so they are passed to
        // roomType() as numbers.
        const int daily = code(ChargePeriod::Daily), atCheckOut = code(ChargePeriod::InCheckOut);
        // Monday 1 June 14:00 to Thursday 11:00 covers the nights of 1, 2 and 3 June at 100 each,
        // which is 300.
        QTest::newRow("14:00 to 11:00, Mon-Wed") << utc << daily << "2026-06-01 14:00"
                                                 << "2026-06-04 11:00"
                                                 << ""
                                                 << "" << 3 << 3 << 300.0;
        QTest::newRow("14:00 to 14:00") << utc << daily << "2026-06-01 14:00"
                                        << "2026-06-04 14:00"
                                        << ""
                                        << "" << 3 << 3 << 300.0;
        // Friday 5 June to Monday 8 June covers the nights of Friday, Saturday and Sunday: 100 +
        // 150 + 100 = 350.
        QTest::newRow("00:00 to 00:00, Fri-Sun") << utc << daily << "2026-06-05 00:00"
                                                 << "2026-06-08 00:00"
                                                 << ""
                                                 << "" << 3 << 3 << 350.0;
        // One minute before midnight on Saturday still counts as Saturday's night, charged at 150.
        QTest::newRow("23:59 to 11:00, Sat") << utc << daily << "2026-06-06 23:59"
                                             << "2026-06-07 11:00"
                                             << ""
                                             << "" << 1 << 1 << 150.0;
        QTest::newRow("ends before it starts") << utc << daily << "2026-06-04 14:00"
                                               << "2026-06-01 14:00"
                                               << ""
                                               << "" << 0 << 0 << 0.0;
        // 28 March is a Saturday and 29 March a Sunday, so the two nights are 150 + 100 = 250,
        // even though the time 02:30 on the 29th does not exist.
        QTest::newRow("Madrid, second night starts in the gap") << madrid << daily << "2026-03-28 02:30"
                                                                << "2026-03-30 02:30"
                                                                << ""
                                                                << "" << 2 << 2 << 250.0;
        QTest::newRow("Madrid, starts in the gap") << madrid << daily << "2026-03-29 02:30"
                                                   << "2026-03-31 11:00"
                                                   << ""
                                                   << "" << 2 << 2 << 200.0;
        // 24 October is a Saturday, so the nights are 150 for Saturday and 100 for Sunday 25
        // October.
        QTest::newRow("Madrid, 23:59 across fall back") << madrid << daily << "2026-10-24 23:59"
                                                        << "2026-10-26 00:00"
                                                        << ""
                                                        << "" << 2 << 2 << 250.0;
        // 6 September is a Sunday and 7 September a Monday, so the nights are 100 + 100 = 200.
        QTest::newRow("Santiago, starts at the missing midnight") << santiago << daily << "2026-09-06 00:00"
                                                                  << "2026-09-08 00:00"
                                                                  << ""
                                                                  << "" << 2 << 2 << 200.0;
        // 4 April is a Saturday, so the nights of the 4th and 5th cost 150 + 100 = 250.
        QTest::newRow("Santiago, 23:59 in the repeated hour") << santiago << daily << "2026-04-04 23:59"
                                                              << "2026-04-06 11:00"
                                                              << ""
                                                              << "" << 2 << 2 << 250.0;
        // The end moves from 3 June to 5 June, which adds the nights of Wednesday and Thursday: 4
        // × 100 = 400 over four charges.
        QTest::newRow("lengthened") << utc << daily << "2026-06-01 14:00"
                                    << "2026-06-03 11:00"
                                    << ""
                                    << "2026-06-05 11:00" << 4 << 4 << 400.0;
        // Thursday 26 March to Monday 30 March covers four nights. Cutting the end to 28 March
        // keeps Thursday and Friday (200), and the expected two charges and two account lines show
        // that no rows are left for the reversed nights.
        QTest::newRow("Madrid, shortened: Saturday and Sunday reversed")
            << madrid << daily << "2026-03-26 14:00"
            << "2026-03-30 11:00"
            << ""
            << "2026-03-28 11:00" << 2 << 2 << 200.0;
        // Moving the start to Friday 4 September adds Friday (100) and Saturday (150) to the two
        // nights of 100 already charged: 450.
        QTest::newRow("Santiago, moved earlier by Friday and Saturday")
            << santiago << daily << "2026-09-06 00:00"
            << "2026-09-08 00:00"
            << "2026-09-04 14:00"
            << "" << 4 << 4 << 450.0;
        // Four nights at Friday's rate, reversed; two posted again as one charge.
        QTest::newRow("Madrid, at check-out, shortened into the gap")
            << madrid << atCheckOut << "2026-03-27 14:00"
            << "2026-03-31 11:00"
            << ""
            << "2026-03-29 02:30" << 2 << 1 << 200.0;
        // Two nights at Sunday's rate stay; the added Saturday is a charge of its own.
        QTest::newRow("Santiago, at check-out, moved earlier") << santiago << atCheckOut << "2026-09-06 00:00"
                                                               << "2026-09-08 00:00"
                                                               << "2026-09-05 14:00"
                                                               << "" << 3 << 2 << 350.0;
    }
    void nightsChargedAreTheNightsOccupied()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, period);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, newFrom);
        QFETCH(QString, newTo);
        QFETCH(int, nights);
        QFETCH(int, charges);
        QFETCH(double, total);
        // The zone is set before anything is created, so every wall() conversion and every stored
        // time of this row uses it.
        const ZoneForTest inZone(zone);
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, period);
        // Only Saturday is charged at 150; every other night is charged at 100.
        f.schedule(type, 150, QStringLiteral("0000010"));
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, wall(from), wall(to));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), wall(from), wall(to));
        // The first posting's result is not checked. It only produces charges for the edited line
        // to reconcile against.
        CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock);

        QList<RoomLineRow> lines = f.dm.RoomLines(HeaderKind::Stay, stay);
        QCOMPARE(lines.size(), 1);
        if (!newFrom.isEmpty()) lines[0].fromdate = wall(newFrom);
        if (!newTo.isEmpty()) lines[0].todate = wall(newTo);
        f.dm.SaveRoomLines(HeaderKind::Stay, lines, {});
        // This posting adds or reverses charges to match the edited line. The third run must then
        // find nothing to do, which shows the reconciliation settles in one pass.
        CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock);
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock), 0);

        // The line reads back as written, and counts the nights charged.
        const RoomLineRow line = f.dm.RoomLines(HeaderKind::Stay, stay).first();
        QCOMPARE(wallText(line.fromdate), newFrom.isEmpty() ? from : newFrom);
        QCOMPARE(wallText(line.todate), newTo.isEmpty() ? to : newTo);
        QCOMPARE(line.nights(), nights);

        QList<QDate> charged;
        double sum = 0;
        const QList<QSqlRecord> rows = f.charges(stay);
        for (const QSqlRecord& c : rows) {
            // The nights covered by each charge are gathered into one list, so a charge that spans
            // several nights (at check-out) counts each of them.
            charged += NightsOf(TimeOf(c.value(QStringLiteral("fromdate"))),
                                TimeOf(c.value(QStringLiteral("todate"))));
            sum += c.value(QStringLiteral("total")).toDouble();
        }
        std::sort(charged.begin(), charged.end());
        // After sorting, a night charged twice would show up as an extra entry and a missing night
        // would leave a gap. Equality therefore means every occupied night is charged exactly
        // once.
        QCOMPARE(charged, NightsOf(line.fromdate, line.todate));
        QCOMPARE(int(rows.size()), charges);
        QCOMPARE(sum, total);
        QCOMPARE(f.balance(guest), total);
        QCOMPARE(f.dm.StayBalance(stay).value_or(0), total);
        // There is one ClientAccount line for each charge row, so reversed nights leave no lines
        // behind.
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("select count(*) from ClientAccount where stayid=:s"),
                             {{QStringLiteral("s"), stay}})
                     .toInt(),
                 charges);
    }

    // A room type that can no longer be read posts nothing: the error names the room.
    void unreadableRoomTypePostsNothing()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), At(2026, 6, 1, 14),
               At(2026, 6, 4, 11));
        // The room type is deleted while the line still points to it through room 101.
        f.db().exec(QStringLiteral("delete from RoomType where roomtypeid=:t"),
                    {{QStringLiteral("t"), type}});
        // Running twice checks that a failed run leaves nothing behind that would let a second run
        // succeed or post part of the stay.
        for (int run = 0; run < 2; ++run) {
            try {
                CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock);
                QFAIL("posted from a room type that is gone");
            } catch (const DbError& e) {
                // The message must name room 101 so the desk can tell which line failed; QVERIFY2
                // prints the message if it does not.
                QVERIFY2(e.message().contains(QStringLiteral("101")), qPrintable(e.message()));
            }
        }
        QVERIFY(f.charges(stay).isEmpty());
        QCOMPARE(f.balance(guest), 0.0);
    }

    // Charged at check-out: one charge for the whole nights at the first night's rate; a later end
    // adds one charge from where the last ended. A stay without a guest is charged to client 0.
    void checkOutLineIsChargedAsOnePeriod()
    {
        HotelFixture f;
        // The Suite type uses the charge period that posts the whole stay at once. Its weekend
        // rate is 130.
        const int type = f.roomType(QStringLiteral("Suite"), 100, 0);
        f.schedule(type, 130, QStringLiteral("0000110"));
        // Client 0 stands for a stay with no guest; the charges must still be posted to client 0.
        const int stay = f.stay(0, At(2026, 6, 1, 14), At(2026, 6, 5, 14));
        const int line = f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("201"), type),
                                At(2026, 6, 1, 14), At(2026, 6, 5, 14));
        // Monday 1 June to Friday 5 June is charged as one period: four nights at the first
        // night's (Monday's) rate of 100, which is 400.
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock), 1);
        QList<RoomLineRow> lines = f.dm.RoomLines(HeaderKind::Stay, stay);
        QCOMPARE(lines.first().lineid, line);
        // Only the end moves, to 16:00 on 7 June. The posted charge's todate (14:00, checked
        // below) does not follow that later time.
        lines.first().todate = At(2026, 6, 7, 16);
        f.dm.SaveRoomLines(HeaderKind::Stay, lines, {});
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock), 1);

        const QList<QSqlRecord> charges = f.charges(stay);
        QCOMPARE(charges.at(0).value(QStringLiteral("subtotal")).toDouble(), 400.0);
        // The second charge starts exactly where the first ended, so the four nights already
        // charged are not charged again.
        QCOMPARE(charges.at(1).value(QStringLiteral("fromdate")).toDateTime(), At(2026, 6, 5, 14));
        QCOMPARE(charges.at(1).value(QStringLiteral("todate")).toDateTime(), At(2026, 6, 7, 14));
        QCOMPARE(charges.at(1).value(QStringLiteral("subtotal")).toDouble(),
                 260.0); // two nights at Friday's rate
        QCOMPARE(charges.at(1).value(QStringLiteral("clientid")).toInt(), 0);
        // Both charges have their account line under client 0 and this stay.
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("select count(*) from ClientAccount where clientid=0 and stayid=:s"),
                        {{QStringLiteral("s"), stay}})
                .toInt(),
            2);
    }

    // The other workstation read where to start before this one posted; its posting then
    // meets the unique key and writes nothing, and the guest is charged once.
    void twoWorkstationsPostingTheSameDayChargeOnce()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 1, 14), At(2026, 6, 3, 14));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), At(2026, 6, 1, 14),
               At(2026, 6, 3, 14));
        // other is a second connection, acting as the second workstation.
        Db& other = f.t.other();
        // The transaction on other is opened before anything is posted, and its count of 0 shows
        // it has read the state before this workstation posts.
        Transaction late(other);
        QVERIFY(f.db().scalar(QStringLiteral("select count(*) from RoomCharge")).toInt() == 0);
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from RoomCharge")).toInt(), 0);

        // Two nights, 1 and 2 June, at 100 each.
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, kClock), 2);
        // The late workstation posts nothing and returns 0 instead of failing, and its commit adds
        // no rows.
        QCOMPARE(CalcStayRoomCharges(other, stay, TotalsSettings{}, kClock), 0);
        late.commit();

        QCOMPARE(f.charges(stay).size(), 2);
        // With default settings the total of 200 carries no tax.
        QCOMPARE(f.balance(guest), 200.0);
        QCOMPARE(f.dm.StayBalance(stay), std::optional<double>(200.0));
    }

    // Checked-in stays with a daily room are posted, all their lines included; the wait message
    // shows even when there is nothing to post.
    void dailyRunPostsCheckedInStaysWithDailyRooms()
    {
        HotelFixture f;
        ScriptedPrompter p;
        // With no stays, the run returns 0 but the wait text is still shown once.
        QCOMPARE(CalcDailyRoomCharges(f.db(), TotalsSettings{}, kClock, p), 0);
        QCOMPARE(p.shown, QStringList{DailyRoomChargesWaitText()});

        const int daily = f.roomType(QStringLiteral("Double"), 100, 1);
        const int atCheckOut = f.roomType(QStringLiteral("Suite"), 200, 0);
        const int r1 = f.room(QStringLiteral("101"), daily);
        const int r2 = f.room(QStringLiteral("201"), atCheckOut);
        const QDateTime from = At(2026, 6, 1, 12), to = At(2026, 6, 3, 12);
        const int mixed = f.stay(0, from, to);
        // The mixed stay has one line on a daily room type and one on a room type charged at
        // check-out.
        f.line(HeaderKind::Stay, mixed, r1, from, to);
        f.line(HeaderKind::Stay, mixed, r2, from, to);
        const int onlyAtCheckOut = f.stay(0, from, to);
        f.line(HeaderKind::Stay, onlyAtCheckOut, f.room(QStringLiteral("202"), atCheckOut), from, to);
        // The fourth argument marks this stay as checked out, so the run must skip it.
        const int checkedOut = f.stay(0, from, to, 1);
        f.line(HeaderKind::Stay, checkedOut, r1, from, to);

        // Noon on 1 June to noon on 3 June is two nights. The mixed stay gets two daily charges
        // for room 101 plus one charge for its room 201 line, which is 3 in all. The stay with
        // only a check-out room and the checked-out stay get none.
        QCOMPARE(CalcDailyRoomCharges(f.db(), TotalsSettings{}, kClock, p), 3);
        QCOMPARE(f.charges(mixed).size(), 3);
        QVERIFY(f.charges(onlyAtCheckOut).isEmpty());
        QVERIFY(f.charges(checkedOut).isEmpty());
    }

    // Each stay of the run is its own transaction, ended before the progress window lets events
    // in: a stay that cannot be posted is named, and the others are posted.
    void dailyRunPostsEachStayOnItsOwn()
    {
        HotelFixture f;
        const int daily = f.roomType(QStringLiteral("Double"), 100, 1);
        const int gone = f.roomType(QStringLiteral("Gone"), 100, 1);
        const QDateTime from = At(2026, 6, 1, 14), to = At(2026, 6, 3, 11);
        const int ann = f.client(QStringLiteral("Ann"));
        const int broken = f.stay(ann, from, to);
        f.line(HeaderKind::Stay, broken, f.room(QStringLiteral("101"), daily), from, to);
        // Room 102's type is deleted below, so only this stay fails, and its good line on room 101
        // must not be posted either.
        f.line(HeaderKind::Stay, broken, f.room(QStringLiteral("102"), gone), from, to);
        const int bob = f.client(QStringLiteral("Bob"));
        const int sound = f.stay(bob, from, to);
        f.line(HeaderKind::Stay, sound, f.room(QStringLiteral("103"), daily), from, to);
        f.db().exec(QStringLiteral("delete from RoomType where roomtypeid=:t"),
                    {{QStringLiteral("t"), gone}});

        // This prompter counts the progress steps that arrive while the connection is inside a
        // transaction. Each stay's transaction must be finished before the progress window lets
        // events in.
        struct Watching : ScriptedPrompter
        {
            Db* db = nullptr;
            int stepsInTransaction = 0;
            bool progressStep(int value) override
            {
                if (db->inTransaction()) ++stepsInTransaction;
                return ScriptedPrompter::progressStep(value);
            }
        } p;
        p.db = &f.db();
        // Only the sound stay is posted: two nights of room 103 at 100 each.
        QCOMPARE(CalcDailyRoomCharges(f.db(), TotalsSettings{}, kClock, p), 2);
        QCOMPARE(p.stepsInTransaction, 0);
        QVERIFY(f.charges(broken).isEmpty());
        QCOMPARE(f.charges(sound).size(), 2);
        // Ann's stay is rolled back in full, so her balance stays 0, while Bob is charged 200.
        QCOMPARE(f.balance(ann), 0.0);
        QCOMPARE(f.balance(bob), 200.0);
        QCOMPARE(p.errors.size(), 1);
        // The one error starts by naming the stay and then carries the failure naming room 102;
        // the full message is printed if the check fails.
        QVERIFY2(p.errors.first().startsWith(
                     QStringLiteral("The room charges of stay %1 were not posted: ").arg(broken)) &&
                     p.errors.first().contains(QStringLiteral("102")),
                 qPrintable(p.errors.first()));
    }
};

VELMORA_TEST_MAIN(TstRoomCharges)
#include "tst_roomcharges.moc"
