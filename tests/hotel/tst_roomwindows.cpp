// The front desk's small windows offscreen: the available rooms, the room calendar's months and
// the room cleaning list.
#include "../reports/ReportFixture.h"
#include "hotel/ui/TfrmAvailableRooms.h"
#include "hotel/ui/TfrmRoomCalendar.h"
#include "hotel/ui/TfrmRoomCleaning.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

using namespace velmora;
using namespace velmora::test;

class TstRoomWindows : public QObject
{
    Q_OBJECT
private slots:
    void availableRoomsDialogReturnsTheSelectedRoom()
    {
        // Each room is given as (id, code, type name). The id is what chosenRoom() returns, so row
        // 1 is expected to yield 9.
        const QList<AvailableRoom> rooms{{7, QStringLiteral("101"), QStringLiteral("Single")},
                                         {9, QStringLiteral("102"), QStringLiteral("Double")}};
        {
            TfrmAvailableRooms d(rooms);
            QCOMPARE(d.findChild<QTableWidget*>(QStringLiteral("grdRooms"))->item(1, 1)->text(),
                     QStringLiteral("Double"));
            // btnAdd is the default button, so the Return key sent below triggers it.
            QVERIFY(d.findChild<QPushButton*>(QStringLiteral("btnAdd"))->isDefault());
            // exec() blocks in its own event loop. The zero-delay timer runs the lambda once that
            // loop is running, so the selection and key press reach the dialog while it is modal.
            QTimer::singleShot(0, &d, [&d] {
                d.findChild<QTableWidget*>(QStringLiteral("grdRooms"))->selectRow(1);
                QTest::keyClick(&d, Qt::Key_Return);
            });
            d.exec();
            QCOMPARE(d.chosenRoom(), std::optional<int>(9));
        }
        {
            TfrmAvailableRooms d(rooms);
            QTimer::singleShot(0, &d, [&d] { click(&d, "btnCancel"); });
            d.exec();
            QCOMPARE(d.chosenRoom(), std::nullopt);
        }
        {
            // With an empty list, Add has no row to return, so the result is the same as Cancel.
            TfrmAvailableRooms d({});
            QTimer::singleShot(0, &d, [&d] { click(&d, "btnAdd"); });
            d.exec();
            QCOMPARE(d.chosenRoom(), std::nullopt);
        }
    }

    void calendarMovesAcrossYears()
    {
        TestDb t;
        ReportFixture f(t.db());
        const int room = f.room(QStringLiteral("101"));
        // The stay runs from 30 December to 3 January, so it shows in both months on either side
        // of the year change.
        f.stayRoom(f.stay(f.client(QStringLiteral("Ann"), QStringLiteral("Lee"))), room, At(2026, 12, 30, 15),
                   At(2027, 1, 3, 11));
        // The clock's date, 15 January 2027, decides the month the calendar opens on.
        FixedClock clock(At(2027, 1, 15, 9));
        ScriptedPrompter prompter;
        ReportSettings settings;
        TfrmRoomCalendar w(t.db(), settings, clock, prompter, nullptr,
                           TestTmpDir() + QStringLiteral("/calendar"));
        w.show();
        auto* label = w.findChild<QLabel*>(QStringLiteral("lblMonth"));
        QCOMPARE(w.month(), QDate(2027, 1, 1));
        QCOMPARE(label->text(), QStringLiteral("January 2027"));
        // Room 101's row in January: 1 January shows the guest's name, 2 January is occupied but
        // blank, and 3 January (check-out at 11:00) is empty. The name appears only on the first
        // occupied day of the month.
        QVERIFY(w.page().contains(
            QStringLiteral("<td class=\"header\">101</td><td class=\"occupied\">Ann Lee</td><td "
                           "class=\"occupied\"></td><td class=\"empty\">")));

        click(&w, "btnPreviousMonth");
        QCOMPARE(w.month(), QDate(2026, 12, 1));
        QCOMPARE(label->text(), QStringLiteral("December 2026"));
        // In December, 30 December carries the name, 31 December is occupied and blank, and the
        // row ends there.
        QVERIFY(w.page().contains(
            QStringLiteral("<td class=\"occupied\">Ann Lee</td><td class=\"occupied\"></td></tr>")));
        QVERIFY(w.findChild<QTextBrowser*>(QStringLiteral("browser"))
                    ->toPlainText()
                    .contains(QStringLiteral("Ann Lee")));

        // From December, two steps forward reach February 2027. btnToday then returns to the
        // clock's month, and one step back crosses the year again.
        click(&w, "btnNextMonth");
        click(&w, "btnNextMonth");
        QCOMPARE(w.month(), QDate(2027, 2, 1));
        click(&w, "btnToday");
        QCOMPARE(w.month(), QDate(2027, 1, 1));
        click(&w, "btnPreviousMonth");
        QCOMPARE(w.month(), QDate(2026, 12, 1));
        QVERIFY(prompter.errors.isEmpty());
    }

    void calendarMonthFollowsTheLanguage()
    {
        TestDb t;
        FixedClock clock(At(2026, 12, 5));
        ScriptedPrompter prompter;
        ReportSettings settings;
        settings.locale = QLocale(QLocale::Spanish);
        // The settings in force when a month is shown: a change shows on the next month at once.
        TfrmRoomCalendar w(t.db(), ReportSettingsSource([&settings] { return settings; }), clock, prompter,
                           nullptr, TestTmpDir() + QStringLiteral("/calendar"));
        w.show();
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblMonth"))->text(), QStringLiteral("diciembre 2026"));
        // The month name follows the locale in the page as well as in the label.
        QVERIFY(w.page().contains(QStringLiteral("<p>Month: diciembre 2026</p>")));
        settings.locale = QLocale(QLocale::English);
        click(&w, "btnNextMonth");
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblMonth"))->text(), QStringLiteral("January 2027"));
    }

    void cleaningToggleIsWrittenAtOnce()
    {
        TestDb t;
        ReportFixture f(t.db());
        f.room(QStringLiteral("101"));
        const int r102 = f.room(QStringLiteral("102"));
        // Room 102 is made dirty directly in the table, so the window opens with one dirty row.
        t.db().exec(QStringLiteral("update Room set isclean='0' where roomid=:r"),
                    {{QStringLiteral("r"), r102}});
        ScriptedPrompter prompter;
        TfrmRoomCleaning w(t.db(), prompter);
        w.show();
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdRooms"));
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("chkIsClean"));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Dirty"));
        grid->selectRow(1);
        QVERIFY(!box->isChecked());
        box->click();
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Clean"));
        // The value is read through the second connection t.other(), so it must already be written
        // and visible outside the window's connection.
        QCOMPARE(t.other()
                     .scalar(QStringLiteral("select isclean from Room where roomid=:r"),
                             {{QStringLiteral("r"), r102}})
                     .toString()
                     .trimmed(),
                 QStringLiteral("1"));

        // A check-out on another workstation leaves the room dirty; the window shows it when shown again.
        t.other().exec(QStringLiteral("update Room set isclean='0' where roomid=:r"),
                       {{QStringLiteral("r"), r102}});
        // Hiding and showing the window reloads it. The grid then shows the change made on the
        // other connection, keeps row 1 selected, and the checkbox follows the reloaded state.
        w.hide();
        w.show();
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Dirty"));
        QCOMPARE(grid->currentRow(), 1);
        QVERIFY(!box->isChecked());
        QVERIFY(prompter.errors.isEmpty());
    }
};

VELMORA_TEST_MAIN(TstRoomWindows)
#include "tst_roomwindows.moc"
