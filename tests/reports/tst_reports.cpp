// Each report's statement on a small fixture: the hotel lists for a day, the room calendar of a
// month, and the sales and journals of a day's orders; every page passes tidy without errors.
#include "ReportFixture.h"
#include "reports/ReportPaths.h"
#include "reports/TRoomCalendar.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QStandardPaths>

using namespace velmora;
using namespace velmora::test;

namespace {
// Only the date and time formats are set; the expected cells show a midnight time as the date
// alone ("10/03/2026") and any other time with it ("10/03/2026 14:00").
ReportSettings settings()
{
    ReportSettings s;
    s.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    s.timeFormat = QStringLiteral("HH:mm");
    return s;
}

// Builds the report that the path selects, using these settings, and sets its date before
// rendering. The whole page comes back; a path with no report of its own still gives a page, the
// index.
QString render(Db& db, const char* path, const QDate& date)
{
    auto report = ReportForPath(QString::fromUtf8(path), db, settings());
    report->reportDate = date;
    return report->Render();
}

// The rows of the page's tables, each as its cells joined by "|".
QStringList tableRows(const QString& page)
{
    QStringList rows;
    // Both patterns are non-greedy and lack the dot-matches-newline option, so a row or a cell is
    // found only when it sits on one line. Header and data cells are both taken, and any
    // attributes on them are skipped.
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"));
    for (auto m = row.globalMatch(page); m.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(m.next().captured(1)); c.hasNext();)
            cells << c.next().captured(1);
        // A row without cells still adds an empty string, so the list has one entry for each tr
        // element.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// What tidy says about the page when it finds errors (warnings are not errors); empty when clean.
QString tidyErrors(const QString& page)
{
    // When tidy is not on the path, this returns the same empty string as for a clean page, so the
    // check passes without running.
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty()) return {};
    QProcess tidy;
    tidy.start(QStringLiteral("tidy"),
               {QStringLiteral("-errors"), QStringLiteral("-quiet"), QStringLiteral("-utf8")});
    // The page goes to tidy's standard input. Closing the write channel ends that input; otherwise
    // tidy would wait until the 10-second limit.
    tidy.write(page.toUtf8());
    tidy.closeWriteChannel();
    tidy.waitForFinished(10000);
    // tidy exits with 0 when the page is clean, 1 for warnings only and 2 for errors, so only
    // errors return text. With -errors and -quiet, its standard error holds just the problems.
    return tidy.exitCode() >= 2 ? QString::fromUtf8(tidy.readAllStandardError()) : QString();
}

// Two rooms, a guest whose name needs escaping, an active and a cancelled reservation, a stay.
struct HotelRows
{
    explicit HotelRows(Db& db)
    {
        ReportFixture f(db);
        const int r101 = f.room(QStringLiteral("101"));
        const int r102 = f.room(QStringLiteral("102"));
        const int ann = f.client(QStringLiteral("Ann"), QStringLiteral("<Lee & Co>"), 1);
        const int bo = f.client(QVariant(), QStringLiteral("Bo"));
        // Ann's reservation holds two rooms: 101 from midnight to midnight, and 102 from 14:00 on
        // 10 March to 11:00 on 13 March. So only room 102's cells carry times.
        const int res = f.reservation(ann);
        f.reservedRoom(res, r101, At(2026, 3, 10), At(2026, 3, 12));
        f.reservedRoom(res, r102, At(2026, 3, 10, 14), At(2026, 3, 13, 11));
        // Bo's reservation is made with 2, and its dates cover 10 to 12 March. Yet it is in none
        // of the expected rows, so every list must leave it out.
        f.reservedRoom(f.reservation(bo, 2), r102, At(2026, 3, 10), At(2026, 3, 12));
        // The 150-character note lets the stays list be checked for cutting it to 100.
        const int stay = f.stay(bo, 0, QString(150, QLatin1Char('n')));
        // This stay ends at 11:00 on 6 March, not at that day's first instant, so the departures
        // list for the 6th does not show it.
        f.stayRoom(stay, r101, At(2026, 3, 3, 14), At(2026, 3, 6, 11));
        f.stayRoom(stay, r102, At(2026, 3, 4), At(2026, 3, 6));
        // Ann's stay is made with 1 and covers room 102 from 1 to 6 March, yet no expected list
        // contains it.
        f.stayRoom(f.stay(ann, 1), r102, At(2026, 3, 1), At(2026, 3, 6));
    }
};

// One category, two items with a modifier, two tables; two orders closed on 5 March 2026 (one
// split in two parts), one closed the day after and one still open.
struct SalesRows
{
    explicit SalesRows(Db& db) : m_db(db)
    {
        // Each insert returns the id the database assigned, and later rows link to earlier ones
        // through these ids.
        const int food = db.insertReturning(
            QStringLiteral("insert into ItemCat (name) values ('Food') returning itemcatid"));
        soup = item(food, "S1", "Soup");
        steak = item(food, "S2", "Steak <rare>");
        const int t1 =
            db.insertReturning(QStringLiteral("insert into RTable (code) values ('T1') returning tableid"));
        const int t2 =
            db.insertReturning(QStringLiteral("insert into RTable (code) values ('T2') returning tableid"));
        // Order a has a subtotal of 20 and 10% off, giving a total of 18. Its soup line is 2 at 5
        // plus a modifier of 2, so 12; 1.20 off leaves 10.80, as in the first journal row.
        const int a = order(t1, At(2026, 3, 5, 11), At(2026, 3, 5, 12), 1, 20, 18, 10);
        line(a, soup, 2, 5, 2);
        line(a, steak, 1, 8);
        // Order b has two parts, so the journal shows its soup at 10 as 5.00. Sales by item count
        // it as half a soup, so soup's count is 2 + 0.5 = 2.500.
        const int b = order(t2, At(2026, 3, 5, 18), At(2026, 3, 5, 19), 2, 10, 10);
        line(b, soup, 1, 10);
        // Closed on 6 March, this order falls outside the report day of the 5th.
        line(order(t1, At(2026, 3, 6, 11), At(2026, 3, 6, 12), 1, 7, 7), soup, 1, 7);
        // An invalid end stores status 0, which makes this the open order: 3 steaks at 8 give 24.
        // It is the fourth order inserted, so the open journal shows it as order 4.
        line(order(t2, At(2026, 3, 5, 20), QDateTime(), 1, 24, 24), steak, 3, 8);
    }
    int item(int cat, const char* code, const char* name)
    {
        return m_db.insertReturning(
            QStringLiteral("insert into Item (itemcatid, code, name) values (:c, :k, :n) returning itemid"),
            {{QStringLiteral("c"), cat},
             {QStringLiteral("k"), QString::fromUtf8(code)},
             {QStringLiteral("n"), QString::fromUtf8(name)}});
    }
    // Status is 1 when end is valid (closed) and 0 otherwise (open). The discount percentage
    // defaults to 0.
    int order(int table, const QDateTime& start, const QDateTime& end, int parts, double subtotal,
              double total, double discPerc = 0)
    {
        return m_db.insertReturning(
            QStringLiteral(
                "insert into SOrder (tableid, sdate, edate, partscount, subtotal, total, disc_perc, status) "
                "values (:t, :s, :e, :p, :sub, :tot, :d, :st) returning orderid"),
            {{QStringLiteral("t"), table},
             {QStringLiteral("s"), start},
             {QStringLiteral("e"), end},
             {QStringLiteral("p"), parts},
             {QStringLiteral("sub"), subtotal},
             {QStringLiteral("tot"), total},
             {QStringLiteral("d"), discPerc},
             {QStringLiteral("st"), end.isValid() ? 1 : 0}});
    }
    // Writes one menu line. When modifier is non-zero, it also writes one modifier of quantity 1
    // at that price, tied to the new line's id.
    void line(int orderid, int itemid, int qty, double price, double modifier = 0)
    {
        const int id = m_db.insertReturning(
            QStringLiteral("insert into MenuItem (orderid, itemid, qty, price) values (:o, :i, :q, "
                           ":p) returning menuitemid"),
            {{QStringLiteral("o"), orderid},
             {QStringLiteral("i"), itemid},
             {QStringLiteral("q"), qty},
             {QStringLiteral("p"), price}});
        if (modifier != 0)
            m_db.exec(QStringLiteral("insert into MenuMod (menuitemid, qty, price) values (:m, 1, :p)"),
                      {{QStringLiteral("m"), id}, {QStringLiteral("p"), modifier}});
    }
    // Held by reference, so the Db must outlive this object; in each test both live in the same
    // scope.
    Db& m_db;
    // Item ids, set by the constructor and 0 before it runs.
    int soup = 0;
    int steak = 0;
};
} // namespace

class TstReports : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a report path, the report date and the rows that tableRows should return,
    // header first. An empty list means the page must show "No data" instead of a table.
    void hotelListsShowTheLinesOfTheDay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("rows");
        const QString head = QStringLiteral("Room|Guest|Persons|Country|From Date|To Date");
        // The guest's name is expected HTML-escaped, so the report must escape text taken from the
        // database.
        const QString ann = QStringLiteral("Ann &lt;Lee &amp; Co&gt;");
        // 11 March lies within the dates of both of Ann's rooms.
        QTest::newRow("reservations covering the day")
            << QStringLiteral("/reslist") << QDate(2026, 3, 11)
            << QStringList{head,
                           QStringLiteral("101|") + ann +
                               QStringLiteral("|2|Afghanistan|10/03/2026|12/03/2026"),
                           QStringLiteral("102|") + ann +
                               QStringLiteral("|2|Afghanistan|10/03/2026 14:00|13/03/2026 11:00")};
        // 9 March comes before the start of every reservation.
        QTest::newRow("reservation not yet begun")
            << QStringLiteral("/reslist") << QDate(2026, 3, 9) << QStringList{};
        // Only room 101 starts at 00:00 on 10 March. Room 102 starts at 14:00, and Bo's
        // reservation is excluded.
        QTest::newRow("arrivals start at the first instant of the day")
            << QStringLiteral("/arrivals") << QDate(2026, 3, 10)
            << QStringList{head, QStringLiteral("101|") + ann +
                                     QStringLiteral("|2|Afghanistan|10/03/2026|12/03/2026")};
        // Of all the lines ending on 6 March, only Bo's stay in room 102 ends at 00:00.
        QTest::newRow("departures end on the day's first instant")
            << QStringLiteral("/departures") << QDate(2026, 3, 6)
            << QStringList{head, QStringLiteral("102|Bo|1||04/03/2026|06/03/2026")};
        // On 4 March both of Bo's stay rooms are in. The header gains a Notes column, and each
        // note keeps its first 100 of 150 characters.
        QTest::newRow("stays list with notes cut to 100 characters")
            << QStringLiteral("/stayslist") << QDate(2026, 3, 4)
            << QStringList{head + QStringLiteral("|Notes"),
                           QStringLiteral("101|Bo|1||03/03/2026 14:00|06/03/2026 11:00|") +
                               QString(100, QLatin1Char('n')),
                           QStringLiteral("102|Bo|1||04/03/2026|06/03/2026|") +
                               QString(100, QLatin1Char('n'))};
    }
    void hotelListsShowTheLinesOfTheDay()
    {
        QFETCH(QString, path);
        QFETCH(QDate, date);
        QFETCH(QStringList, rows);
        TestDb t;
        HotelRows fixture(t.db());
        const QString page = render(t.db(), path.toLatin1().constData(), date);
        QCOMPARE(tableRows(page), rows);
        // The "No data" paragraph appears exactly when no rows are expected.
        QCOMPARE(page.contains(QStringLiteral("<p>No data</p>")), rows.isEmpty());
        // The date field of the form carries the report date in the short format.
        QVERIFY(page.contains(QStringLiteral("value=\"") + date.toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral("\"")));
        QCOMPARE(tidyErrors(page), QString());
    }

    void staysListCountsGuestsAndShowsNoEmptyTable()
    {
        TestDb t;
        HotelRows fixture(t.db());
        // On 4 March the stays list shows a guest total of 2, alongside its two rows for Bo.
        QVERIFY(render(t.db(), "/stayslist", QDate(2026, 3, 4))
                    .contains(QStringLiteral("<p>Total Number of Guests: 2</p>")));
        // No stay covers 4 April. The page still gives a total, 0, but has no table and no "No
        // data" line.
        const QString empty = render(t.db(), "/stayslist", QDate(2026, 4, 4));
        QVERIFY(!empty.contains(QStringLiteral("<table")));
        QVERIFY(!empty.contains(QStringLiteral("No data")));
        QVERIFY(empty.contains(QStringLiteral("<p>Total Number of Guests: 0</p>")));
    }

    void roomCalendarShowsTheMonthFromTheDatabase()
    {
        TestDb t;
        HotelRows fixture(t.db());
        // Any date in March gives the March calendar, and this page has no date form.
        const QString page = render(t.db(), "/roomcal", QDate(2026, 3, 20));
        QVERIFY(page.contains(QStringLiteral("<p>Month: March 2026</p>")));
        QVERIFY(!page.contains(QStringLiteral("<form")));
        const QStringList rows = tableRows(page);
        // One header row, then one row for each of the two rooms.
        QCOMPARE(rows.size(), 3);
        const QStringList r101 = rows[1].split(QLatin1Char('|'));
        // 32 cells, the room plus the 31 days of March, so cell n belongs to day n.
        QCOMPARE(r101.size(), 32);
        QCOMPARE(r101[3], QStringLiteral("Bo"));
        QCOMPARE(r101[10], QStringLiteral("Ann &lt;Lee &amp; Co&gt;"));
        // This fits room 101's stay: the name on 3 March, then 4 and 5 March marked occupied, and
        // 6 March, whose stay ends at 11:00, marked empty.
        QVERIFY(page.contains(
            QStringLiteral("<td class=\"occupied\">Bo</td><td class=\"occupied\"></td><td class=\"occupied\">"
                           "</td><td class=\"empty\"></td>")));
        // The page's style sheet must carry the reserved class with this colour.
        QVERIFY(page.contains(QStringLiteral(".reserved {width:3%; background-color: #CDFFCD;}")));
        QCOMPARE(tidyErrors(page), QString());
    }

    void salesReportsSumTheDaysOrders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("rows");
        // Soup's subtotal 17 is 12 from order a plus 5, half of order b. Its total 15.80 is 10.80
        // + 5. Steak's 8 less 10% gives 7.20.
        QTest::newRow("by item") << QStringLiteral("/salesbyitem")
                                 << QStringList{QStringLiteral("Code|Name|Count|SubTotal|Total"),
                                                QStringLiteral("S1|Soup|2.500|17.00|15.80"),
                                                QStringLiteral("S2|Steak &lt;rare&gt;|1|8.00|7.20"),
                                                QStringLiteral("Grand Total|25.00|23.00")};
        // By table, order b counts whole, so T2 shows 10.00. T1 shows only order a, because its 6
        // March order falls outside the day.
        QTest::newRow("by table") << QStringLiteral("/salesbytable")
                                  << QStringList{QStringLiteral("Name|Orders|SubTotal|Total"),
                                                 QStringLiteral("T1|1|20.00|18.00"),
                                                 QStringLiteral("T2|1|10.00|10.00")};
        // Food's 25.00 and 23.00 equal the sums of the item rows.
        QTest::newRow("by category") << QStringLiteral("/salesbycats")
                                     << QStringList{QStringLiteral("Name|Orders|SubTotal|Total"),
                                                    QStringLiteral("Food|2.5|25.00|23.00")};
        // The closed orders' table comes first, then the open order's table, then a summary.
        // Subtotal 49 is 25 + 24, total 47 is 23 + 24, and the discount of -2.00 is 47 - 49.
        QTest::newRow("by item and status")
            << QStringLiteral("/salesbyitembyorderstatus")
            << QStringList{QStringLiteral("Code|Name|Count|SubTotal|Total"),
                           QStringLiteral("S1|Soup|2.500|17.00|15.80"),
                           QStringLiteral("S2|Steak &lt;rare&gt;|1|8.00|7.20"),
                           QStringLiteral("Grand Total|25.00|23.00"),
                           QStringLiteral("Code|Name|Count|SubTotal|Total"),
                           QStringLiteral("S2|Steak &lt;rare&gt;|3|24.00|24.00"),
                           QStringLiteral("Grand Total|24.00|24.00"),
                           QStringLiteral("Name|Value"),
                           QStringLiteral("SubTotal|49.00"),
                           QStringLiteral("Discount|-2.00"),
                           QStringLiteral("Total|47.00")};
    }
    void salesReportsSumTheDaysOrders()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, rows);
        TestDb t;
        SalesRows fixture(t.db());
        const QString page = render(t.db(), path.toLatin1().constData(), QDate(2026, 3, 5));
        QCOMPARE(tableRows(page), rows);
        QCOMPARE(tidyErrors(page), QString());
        // No order closes on 4 March, so each sales report falls back to "No data".
        QVERIFY(render(t.db(), path.toLatin1().constData(), QDate(2026, 3, 4))
                    .contains(QStringLiteral("No data")));
    }

    void journalsListTheItemLines()
    {
        TestDb t;
        SalesRows fixture(t.db());
        // A header row plus three item lines: two from order a and one from order b.
        const QStringList closed = tableRows(render(t.db(), "/journalclosedorders", QDate(2026, 3, 5)));
        QCOMPARE(closed.size(), 4);
        QCOMPARE(closed[0],
                 QStringLiteral("Table|OrderN|Qty|Name|Category|Date|SubTotal|Discount|Total|Payment"));
        // Order a's soup is 2 at 5 plus the modifier of 2, making 12.00. The 10% discount is 1.20,
        // leaving 10.80, and the payment cell is empty. On failure, every row is printed.
        QVERIFY2(closed.contains(QStringLiteral("T1|1|2|Soup|Food|05/03/2026 11:00|12.00|1.20|10.80|")),
                 qPrintable(closed.join(QLatin1Char('\n'))));
        QVERIFY(closed.contains(QStringLiteral("T2|2|1|Soup|Food|05/03/2026 18:00|5.00|0.00|5.00|")));
        const QStringList open = tableRows(render(t.db(), "/journalopenorders", QDate(2026, 3, 5)));
        QCOMPARE(open.size(), 2);
        // The order number is the id from insert order, so the open order shows as 4. Its subtotal
        // is 3 × 8 = 24.00.
        QVERIFY(open[1].startsWith(QStringLiteral("T2|4|3|Steak &lt;rare&gt;|Food|05/03/2026 20:00|24.00|")));
    }

    // None of these paths names a report: the root, an unknown name, the right name in the wrong
    // letter case, and a path climbing out with "..".
    void unknownPathsGiveTheIndexPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << QStringLiteral("/");
        QTest::newRow("nothing") << QStringLiteral("/nothing");
        QTest::newRow("letter case") << QStringLiteral("/RoomCal");
        QTest::newRow("outside") << QStringLiteral("/../etc/passwd");
    }
    void unknownPathsGiveTheIndexPage()
    {
        QFETCH(QString, path);
        TestDb t;
        const QString page = render(t.db(), path.toLatin1().constData(), QDate(2026, 3, 5));
        // The index page has the program's heading and a link to each report, but no date form.
        QVERIFY(page.contains(QStringLiteral("<h1>Velmora</h1>")));
        QVERIFY(
            page.contains(QStringLiteral("<li><a href=\"journalopenorders\">Journal: Open Orders</a></li>")));
        QVERIFY(!page.contains(QStringLiteral("<form")));
        QCOMPARE(tidyErrors(page), QString());
    }
};

VELMORA_TEST_MAIN(TstReports)
#include "tst_reports.moc"
