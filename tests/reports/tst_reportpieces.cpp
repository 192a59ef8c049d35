// The pieces of the report pages and of the report server that need no database: the
// placeholder engine, the form and cookie text, the report date a request asks for, and the
// room calendar grid.
#include "reports/ReportSettings.h"
#include "reports/TIntServer.h"
#include "reports/TRoomCalendar.h"
#include "reports/TTemplateEngine.h"
#include "reports/WebForm.h"
#include "support/TestMain.h"

#include <QTimeZone>

using namespace velmora;

namespace {
// Settings whose short date is day/month/four-digit year.
ReportSettings dayMonthYear()
{
    ReportSettings s;
    s.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    return s;
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The class of every night of a room's row, as a string: "." empty, "r" reserved, "o" occupied.
QString nights(const QList<CalendarCell>& row)
{
    // Column 0 holds the room code and is skipped. Each other cell becomes '.' when its class is
    // "empty", and otherwise the first letter of the class, so "reserved" gives 'r'.
    QString out;
    for (qsizetype i = 1; i < row.size(); ++i)
        out += row[i].cls == QStringLiteral("empty") ? QLatin1Char('.') : row[i].cls.at(0);
    return out;
}
} // namespace

class TstReportPieces : public QObject
{
    Q_OBJECT
private slots:
    void templateReplacesEachPlaceholderOnce_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every occurrence") << QStringLiteral("{$a}-{$a}") << QStringLiteral("a")
                                          << QStringLiteral("x") << QStringLiteral("x-x");
        // The value contains placeholders, yet they stay as written. The template's own {$b} also
        // stays, because b is never set.
        QTest::newRow("inserted text not searched again")
            << QStringLiteral("{$a}|{$b}") << QStringLiteral("a") << QStringLiteral("{$b}{$a}")
            << QStringLiteral("{$b}{$a}|{$b}");
        // Names match exactly and case-sensitively, so "a" touches neither {$A} nor {$ab}.
        QTest::newRow("name is exact") << QStringLiteral("{$A}{$ab}") << QStringLiteral("a")
                                       << QStringLiteral("x") << QStringLiteral("{$A}{$ab}");
        QTest::newRow("empty value") << QStringLiteral("<td>{$room}</td>") << QStringLiteral("room")
                                     << QString() << QStringLiteral("<td></td>");
        QTest::newRow("no placeholder") << QStringLiteral("plain") << QStringLiteral("a")
                                        << QStringLiteral("x") << QStringLiteral("plain");
    }
    void templateReplacesEachPlaceholderOnce()
    {
        QFETCH(QString, tmpl);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TTemplateEngine e(tmpl);
        e.SetValue(name, value);
        QCOMPARE(e.GetText(), expected);
        // Reset() brings back the template exactly as it was given.
        e.Reset();
        QCOMPARE(e.GetText(), tmpl);
    }

    void aValueNeverFillsInAnotherField_data()
    {
        QTest::addColumn<bool>("nameFirst");
        QTest::newRow("name set before the total") << true;
        QTest::newRow("name set after the total") << false;
    }
    // Whether the name is set before or after the total, the "{$total}" inside the name is never
    // filled. After Reset(), the name placeholder is back and unfilled.
    void aValueNeverFillsInAnotherField()
    {
        QFETCH(bool, nameFirst);
        TTemplateEngine e(QStringLiteral("<td>{$name}</td><td>{$total}</td>"));
        const auto name = [&] { e.SetValue(QStringLiteral("name"), QStringLiteral("X{$total}")); };
        if (nameFirst) name();
        e.SetValue(QStringLiteral("total"), QStringLiteral("99.00"));
        if (!nameFirst) name();
        QCOMPARE(e.GetText(), QStringLiteral("<td>X{$total}</td><td>99.00</td>"));
        e.Reset();
        e.SetValue(QStringLiteral("total"), QStringLiteral("1.00"));
        QCOMPARE(e.GetText(), QStringLiteral("<td>{$name}</td><td>1.00</td>"));
    }

    // DecodeFormField turns '+' into a blank, decodes %XX in either case as UTF-8, and turns "%%"
    // into '%'. A broken escape gives no value at all. Empty input gives an empty string.
    void formFieldDecodes_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("slashes") << QByteArray("31%2F12%2F2026") << true << QStringLiteral("31/12/2026");
        QTest::newRow("plus is a blank") << QByteArray("a+b") << true << QStringLiteral("a b");
        QTest::newRow("double percent") << QByteArray("100%%") << true << QStringLiteral("100%");
        QTest::newRow("lower-case hex") << QByteArray("%2f") << true << QStringLiteral("/");
        QTest::newRow("utf-8 bytes") << QByteArray("%C3%B1") << true << QStringLiteral("ñ");
        QTest::newRow("one character after %") << QByteArray("%4") << false << QString();
        QTest::newRow("% at the end") << QByteArray("12%") << false << QString();
        QTest::newRow("not hexadecimal") << QByteArray("%zz1") << false << QString();
        QTest::newRow("empty") << QByteArray() << true << QString();
    }
    void formFieldDecodes()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(bool, ok);
        QFETCH(QString, decoded);
        const auto d = DecodeFormField(encoded);
        QCOMPARE(d.has_value(), ok);
        if (ok) QCOMPARE(*d, decoded);
    }

    // PostedField returns the value still encoded. A present but empty field gives an empty array,
    // and a missing one gives no value. CookieField matches the whole name only, so "XForDate" is
    // not ForDate.
    void fieldsAreFoundInBodyAndCookie()
    {
        QCOMPARE(PostedField("x=1&ForDate=31%2F12%2F2026&y=2", "ForDate").value(),
                 QByteArray("31%2F12%2F2026"));
        QCOMPARE(PostedField("ForDate=", "ForDate").value(), QByteArray());
        QVERIFY(!PostedField("x=1", "ForDate"));
        QCOMPARE(CookieField("a=1; ForDate=01/02/2026; b=2", "ForDate").value(), QByteArray("01/02/2026"));
        QCOMPARE(CookieField("ForDate=5", "ForDate").value(), QByteArray("5"));
        QVERIFY(!CookieField("XForDate=5", "ForDate"));
    }

    // Weekday and month in English, the day without a leading zero, and the time in UTC. 00:30 at
    // UTC+1 on the first of March becomes 23:30 on the last day of February.
    void cookieExpiryIsGreenwichTime_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single-digit day") << QDateTime(QDate(2027, 1, 3), QTime(14, 5, 9), Qt::UTC)
                                          << QStringLiteral("Sun, 3-Jan-2027 14:05:09 GMT");
        QTest::newRow("end of year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                     << QStringLiteral("Thu, 31-Dec-2026 23:59:59 GMT");
        QTest::newRow("from another zone") << QDateTime(QDate(2026, 3, 1), QTime(0, 30), QTimeZone(3600))
                                           << QStringLiteral("Sat, 28-Feb-2026 23:30:00 GMT");
    }
    void cookieExpiryIsGreenwichTime()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(CookieExpiry(when), expected);
    }

    // A POST reads only the body and a GET only the cookie. With no ForDate, the date is today and
    // setCookie stays true. A value that is present but not a valid date gives today with
    // setCookie false. A two-digit year "27" is read as 2027.
    void reportDateComesFromBodyOrCookie_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("cookie");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("setCookie");
        const QDate today(2026, 6, 15);
        QTest::newRow("posted date") << true << QByteArray("ForDate=31%2F12%2F2026") << QByteArray()
                                     << QDate(2026, 12, 31) << true;
        QTest::newRow("post ignores the cookie")
            << true << QByteArray("x=1") << QByteArray("ForDate=01/01/2026") << today << true;
        QTest::newRow("posted text not a date")
            << true << QByteArray("ForDate=tomorrow") << QByteArray() << today << false;
        QTest::newRow("cookie date") << false << QByteArray() << QByteArray("ForDate=31/12/2026")
                                     << QDate(2026, 12, 31) << true;
        QTest::newRow("get ignores the body")
            << false << QByteArray("ForDate=31%2F12%2F2026") << QByteArray() << today << true;
        QTest::newRow("broken escape in cookie")
            << false << QByteArray() << QByteArray("ForDate=%4") << today << false;
        QTest::newRow("two-digit year")
            << true << QByteArray("ForDate=05%2F01%2F27") << QByteArray() << QDate(2027, 1, 5) << true;
        QTest::newRow("31 February") << true << QByteArray("ForDate=31%2F02%2F2026") << QByteArray() << today
                                     << false;
    }
    void reportDateComesFromBodyOrCookie()
    {
        QFETCH(bool, post);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, cookie);
        QFETCH(QDate, date);
        QFETCH(bool, setCookie);
        TWebRequest r;
        r.method = post ? TWebRequest::Method::Post : TWebRequest::Method::Get;
        r.body = body;
        r.cookie = cookie;
        // Today is passed in, so the fallback date is fixed.
        const ReportDateChoice c = ChooseReportDate(r, dayMonthYear(), QDate(2026, 6, 15));
        QCOMPARE(c.date, date);
        QCOMPARE(c.setCookie, setCookie);
    }

    // "yy" widens to "yyyy". A format that already has four digits is left as it is.
    void shortDateFormatKeepsFourDigitYears()
    {
        QCOMPARE(FourDigitYearFormat(QStringLiteral("M/d/yy")), QStringLiteral("M/d/yyyy"));
        QCOMPARE(FourDigitYearFormat(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.MM.yyyy"));
    }

    // Rows of lines (reservations then stays) laid on March 2026, room "101"; the nights of the
    // month as ".", "r" (reserved) or "o" (occupied), and the day that carries the name.
    void calendarMarksOnlyTheMonthsNights_data()
    {
        QTest::addColumn<QList<CalendarLine>>("reservations");
        QTest::addColumn<QList<CalendarLine>>("stays");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("nameDay");
        // One '.' for each of March's 31 nights.
        const QString none(31, QLatin1Char('.'));
        const auto line = [](QDateTime from, QDateTime to) {
            return CalendarLine{QStringLiteral("101"), QStringLiteral("Ann"), from, to};
        };
        QString m = none;
        // A stay from the 3rd at 14:00 to the 6th at 11:00 marks indices 2 to 4, the nights of the
        // 3rd, 4th and 5th. The day of leaving is not marked.
        m.replace(2, 3, QStringLiteral("ooo"));
        QTest::newRow("3 to 6 March")
            << QList<CalendarLine>{} << QList<CalendarLine>{line(at(2026, 3, 3, 14), at(2026, 3, 6, 11))} << m
            << 3;
        // Where a stay and a reservation cover the same nights, the stay's "occupied" wins.
        QTest::newRow("reservation of the same nights shows occupied")
            << QList<CalendarLine>{line(at(2026, 3, 3), at(2026, 3, 6))}
            << QList<CalendarLine>{line(at(2026, 3, 3, 14), at(2026, 3, 6, 11))} << m << 3;
        m = none;
        // A reservation running in from February and ending on the 3rd marks nights 1 and 2. The
        // name goes on the 1st, the first night inside the month.
        m.replace(0, 2, QStringLiteral("rr"));
        QTest::newRow("from February") << QList<CalendarLine>{line(at(2026, 2, 20), at(2026, 3, 3, 10))}
                                       << QList<CalendarLine>{} << m << 1;
        // Leaving on the 1st marks no night. nameDay 0 means no cell carries the name.
        QTest::newRow("leaving on the first")
            << QList<CalendarLine>{} << QList<CalendarLine>{line(at(2026, 2, 25), at(2026, 3, 1, 11))} << none
            << 0;
        m = none;
        // Index 30 is the night of the 31st, the last of the month.
        m[30] = QLatin1Char('o');
        QTest::newRow("arriving on the last day after midnight")
            << QList<CalendarLine>{} << QList<CalendarLine>{line(at(2026, 3, 31, 15), at(2026, 4, 2, 11))}
            << m << 31;
        m = none;
        // Indices 27 to 30 are the nights of the 28th to the 31st.
        m.replace(27, 4, QStringLiteral("rrrr"));
        QTest::newRow("into April") << QList<CalendarLine>{line(at(2026, 3, 28), at(2026, 4, 10))}
                                    << QList<CalendarLine>{} << m << 28;
        QTest::newRow("whole month and more")
            << QList<CalendarLine>{} << QList<CalendarLine>{line(at(2026, 1, 1), at(2026, 5, 1))}
            << QString(31, QLatin1Char('o')) << 1;
        QTest::newRow("another month entirely") << QList<CalendarLine>{line(at(2026, 4, 1), at(2026, 4, 5))}
                                                << QList<CalendarLine>{} << none << 0;
        // A line for a room that is not in the room list is left out of the grid.
        QTest::newRow("unknown room") << QList<CalendarLine>{{QStringLiteral("999"), QStringLiteral("X"),
                                                              at(2026, 3, 1), at(2026, 3, 5)}}
                                      << QList<CalendarLine>{} << none << 0;
    }
    void calendarMarksOnlyTheMonthsNights()
    {
        QFETCH(QList<CalendarLine>, reservations);
        QFETCH(QList<CalendarLine>, stays);
        QFETCH(QString, marks);
        QFETCH(int, nameDay);
        // The grid covers the whole month of the given date. It has a header row plus one row per
        // room, each with a label column and one column per day: 3 rows of 32 for March and two
        // rooms.
        const auto grid = BuildCalendarGrid(
            QDate(2026, 3, 17), {QStringLiteral("100"), QStringLiteral("101")}, reservations, stays);
        QCOMPARE(grid.size(), 3);
        for (const auto& row : grid)
            QCOMPARE(row.size(), 32);
        QCOMPARE(grid[0][0].text, QStringLiteral("Room \\ Day"));
        QCOMPARE(grid[0][31].text, QStringLiteral("31"));
        QCOMPARE(grid[2][0].text, QStringLiteral("101"));
        QCOMPARE(nights(grid[1]), QString(31, QLatin1Char('.')));
        QCOMPARE(nights(grid[2]), marks);
        // Only the nameDay cell holds text. With nameDay 0, every cell in the row is empty.
        for (int day = 1; day <= 31; ++day)
            QCOMPARE(grid[2][day].text.isEmpty(), day != nameDay);
    }

    void calendarGridFollowsTheMonthLength()
    {
        // A row has one more cell than the month has days. February 2028 has 29 days, giving 30
        // cells, and February 2026 has 28, giving 29.
        QCOMPARE(BuildCalendarGrid(QDate(2028, 2, 10), {}, {}, {}).at(0).size(), 30);
        QCOMPARE(BuildCalendarGrid(QDate(2026, 2, 10), {}, {}, {}).at(0).size(), 29);
        // The month name follows the given locale, in lower case for Spanish.
        QCOMPARE(CalendarMonthText(QDate(2026, 12, 5), QLocale(QLocale::Spanish)),
                 QStringLiteral("diciembre 2026"));
    }
};

VELMORA_TEST_MAIN(TstReportPieces)
#include "tst_reportpieces.moc"
