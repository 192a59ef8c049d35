// The front-desk windows offscreen: the lists search with what was typed and read a page at a
// time, a new reservation gets a room and is checked in into the stay window, and the stay window
// refuses a check-out while something is due and prints the folio with the charges it posts.
#include "HotelFixture.h"
#include "hotel/FrontDesk.h"
#include "hotel/FrontDeskHooks.h"
#include "hotel/ui/HotelWidgets.h"
#include "hotel/ui/TfrmHeaderList.h"
#include "hotel/ui/TfrmStay.h"
#include "hotel/ui/TfrmStayRes.h"
#include "payments/ClientLedger.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <ctime>

using namespace velmora;
using namespace velmora::test;

namespace {
// Desk bundles a fixture, a scripted prompter, a clock fixed at 1 June 2026 09:00 and the context
// the windows are built from. The navigation callbacks only record the id a window asked to open,
// so tests read openedStay and openedReservation instead of looking for a new window.
struct Desk
{
    HotelFixture f;
    ScriptedPrompter p;
    FixedClock clock{At(2026, 6, 1, 9)};
    // The three lambdas return default totals settings, a default folio property and true. The
    // final braces leave nav empty, and the constructor fills it.
    FrontDeskContext ctx{
        f.dm, p, clock, [] { return TotalsSettings{}; }, [] { return FolioProperty{}; }, [] { return true; },
        {}};
    // -1 means no window asked to open a header. Real ids are positive, which the check-in test
    // relies on.
    int openedStay = -1;
    int openedReservation = -1;
    Desk()
    {
        // The lambdas capture this, so a Desk must stay where it was built. A copy's ctx would
        // still write into the original object.
        ctx.nav.openStay = [this](int id) { openedStay = id; };
        ctx.nav.openReservation = [this](int id) { openedReservation = id; };
    }
};
} // namespace

class TstFrontDeskWindows : public QObject
{
    Q_OBJECT
private slots:
    // cleanup runs after each test function. The hooks set by a test capture that test's locals by
    // reference, so they are cleared before those locals are gone and before the next test runs.
    void cleanup() { AppFrontDeskHooks() = {}; }

    void listSearchesWhatWasTypedAndOpensTheRow()
    {
        Desk d;
        const int room = d.f.room(QStringLiteral("101"), d.f.roomType(QStringLiteral("Single"), 80, 1));
        // Only Liam's stay gets a room line, so room 101 appears on one row. Ann's last name holds
        // the "%" that one search below must match literally.
        const int liam = d.f.stay(d.f.client(QStringLiteral("Liam"), QStringLiteral("O'Brien")),
                                  At(2026, 6, 1), At(2026, 6, 2));
        d.f.line(HeaderKind::Stay, liam, room, At(2026, 6, 1), At(2026, 6, 2));
        d.f.stay(d.f.client(QStringLiteral("Ann"), QStringLiteral("100% Lee")), At(2026, 6, 1),
                 At(2026, 6, 2));
        TfrmStays w(d.ctx);
        w.show();
        auto* grid = child<QTableView>(w, "grdStays");
        QCOMPARE(grid->model()->rowCount(), 2);
        // "  o'b " is trimmed and matches O'Brien in any case, with the apostrophe taken as a
        // character. "%" matches only "100% Lee", and "zz" matches nothing, which gives the counts
        // 1, 1 and 0.
        for (const auto& [text, rows] :
             {std::pair{QStringLiteral("  o'b "), 1}, std::pair{QStringLiteral("%"), 1},
              std::pair{QStringLiteral("zz"), 0}}) {
            auto* search = child<QComboBox>(w, "cmbSearch");
            search->setEditText(text);
            QTest::keyClick(search->lineEdit(), Qt::Key_Return);
            QCOMPARE(grid->model()->rowCount(), rows);
        }
        // The history keeps the trimmed text. With "%" and "zz" entered after it, "o'b" sits at
        // index 2.
        QCOMPARE(child<QComboBox>(w, "cmbSearch")->findText(QStringLiteral("o'b")), 2);
        click(w, "btnShowStay");
        // The "zz" search left the grid empty, so there is no row to open.
        QCOMPARE(d.openedStay, -1); // nothing on an empty list
        click(w, "btnClear");
        QCOMPARE(grid->model()->rowCount(), 2);
        // Newest first.
        QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("101"));
        grid->selectRow(1);
        click(w, "btnShowStay");
        QCOMPARE(d.openedStay, liam);
    }

    // Thirteen stays in pages of four: the grid reads more as it is scrolled to its end, and the
    // list stands on a header shown elsewhere, however far down it is or however new.
    void listReadsAsItScrollsAndStandsOnAHeader()
    {
        Desk d;
        QList<int> made;
        // Prepending keeps made newest first, in the list's order: made.first() is Guest 12's
        // stay, and made.last() is Guest 0's.
        for (int i = 0; i < 13; ++i)
            made.prepend(
                d.f.stay(d.f.client(QStringLiteral("Guest %1").arg(i)), At(2026, 6, 1), At(2026, 6, 2)));
        // The last argument is the page size, so each read brings four rows.
        TfrmStays w(d.ctx, nullptr, 4);
        // A short window shows few rows, so the view asks for another page only when it is
        // scrolled to its end.
        w.resize(600, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* grid = child<QTableView>(w, "grdStays");
        QCoreApplication::processEvents();
        // How many pages the first show reads depends on the height the view fills, so only "fewer
        // than all 13" is checked.
        QVERIFY(grid->model()->rowCount() < 13);
        QCOMPARE(w.currentId(), made.first());
        // Each scroll to the bottom lets the view fetch one more page. Thirteen rows need four
        // pages of four, and the cap of ten tries stops the loop if fetching stalls.
        for (int tries = 0; tries < 10 && grid->model()->rowCount() < 13; ++tries) {
            grid->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QCOMPARE(grid->model()->rowCount(), 13);
        QCOMPARE(w.model()->rows().last().id, made.last());

        w.hide();
        // The window is hidden when positionOn is called, and it still lands on the oldest row.
        // All 13 rows were already read, so the count stays 13.
        w.positionOn(made.last());
        w.show();
        QCOMPARE(w.currentId(), made.last());
        QCOMPARE(grid->model()->rowCount(), 13);

        const int added = d.f.stay(d.f.client(QStringLiteral("Late")), At(2026, 6, 1), At(2026, 6, 2));
        w.positionOn(added);
        QCOMPARE(w.currentId(), added);
        // The new stay is newer than every row read, so the list reads again from the top. That
        // gives one page of four, not the 13 rows it held.
        QCOMPARE(grid->model()->rowCount(), 4);
        QVERIFY(d.p.errors.isEmpty());
    }

    void newReservationGetsARoomAndIsCheckedIn()
    {
        Desk d;
        const int room = d.f.room(QStringLiteral("101"), d.f.roomType(QStringLiteral("Single"), 80, 1));
        QDateTime askedFrom;
        // The hook stands in for choosing a room: it records the start it was asked for and always
        // answers room 101.
        AppFrontDeskHooks().chooseAvailableRoom = [&](const QDateTime& from, const QDateTime&) {
            askedFrom = from;
            return std::optional<int>(room);
        };
        TfrmStayRes w(d.ctx);
        QVERIFY(w.open(0));
        w.show();
        QCOMPARE(child<QLabel>(w, "lblTotalNights")->text(), QStringLiteral("3"));
        click(w, "btnLineAdd");
        QCOMPARE(askedFrom, At(2026, 6, 1));
        // Adding a line saved the new reservation, so stayresid now has a key with one room line.
        QCOMPARE(d.f.dm.RoomLines(HeaderKind::Reservation, w.stayresid()).size(), 1);
        click(w, "btnCheckIn");
        // Check-in created a stay and asked navigation to open it, and Desk recorded its id.
        QVERIFY(d.openedStay > 0);
        QCOMPARE(d.f.dm.RoomLines(HeaderKind::Stay, d.openedStay).first().roomid, room);
        // A checked-in reservation is locked and hides check-in, so it cannot be checked in a
        // second time.
        QVERIFY(w.isLocked());
        QVERIFY(!child<QPushButton>(w, "btnCheckIn")->isVisible());
        QVERIFY(d.p.errors.isEmpty());
    }

    void stayWindowRefusesCheckOutWhileDueAndPrintsTheFolio()
    {
        Desk d;
        const int room = d.f.room(QStringLiteral("101"), d.f.roomType(QStringLiteral("Single"), 80, 1));
        const int guest = d.f.client(QStringLiteral("Ann"), QStringLiteral("Lee"));
        // Leaving on the planned day, today.
        const int stay = d.f.stay(guest, At(2026, 5, 30, 12), At(2026, 6, 1, 12));
        d.f.line(HeaderKind::Stay, stay, room, At(2026, 5, 30, 12), At(2026, 6, 1, 12));
        AppFrontDeskHooks().makeDeposit = [&](int client) {
            // The deposit is posted against the stay, and its -160 is what lets the second
            // check-out pass.
            PostAccountMovement(d.f.db(), client, AccountMove::Deposit, 900, stay, -160);
        };
        TfrmStay w(d.ctx);
        QVERIFY(w.open(stay));
        w.show();
        // With 160 due, the check-out is refused with one error, and the window stays editable.
        click(w, "btnCheckOut");
        QCOMPARE(d.p.errors.size(), 1);
        QVERIFY(!w.isLocked());
        QVERIFY(child<QLabel>(w, "lblBalanceDue")->text().contains(QStringLiteral("160.00")));
        const QString folio = w.folioHtml();
        QCOMPARE(folio.count(QStringLiteral("Room Charge")), 2);
        QVERIFY(folio.contains(QStringLiteral("Ann Lee")));

        click(w, "btnMakeDeposit");
        click(w, "btnCheckOut");
        // The error count is still 1: this check-out gave no new error.
        QCOMPARE(d.p.errors.size(), 1);
        QVERIFY(w.isLocked());
        QCOMPARE(child<QLabel>(w, "lblStatus")->text(), QStringLiteral("Checked Out"));
        QVERIFY(!child<QPushButton>(w, "btnCheckOut")->isVisible());
        QVERIFY(child<QPushButton>(w, "btnPrintFolio")->isVisible());
    }

    // A stay that starts at 02:30 on the night Madrid's clocks go forward, when that time is no
    // instant of the zone: the window shows it and saves it as it is, with its nights.
    void stayWindowKeepsATimeInTheDaylightSavingGap()
    {
        // TZ is set before Desk is built, so the fixture, the clock and the window all work in
        // Madrid time. tzset makes the C library reread the variable.
        qputenv("TZ", "Europe/Madrid");
        tzset();
        Desk d;
        const QDateTime from = At(2026, 3, 29, 2, 30), to = At(2026, 3, 31, 11);
        const int room = d.f.room(QStringLiteral("101"), d.f.roomType(QStringLiteral("Single"), 80, 1));
        const int stay = d.f.stay(0, from, to);
        d.f.line(HeaderKind::Stay, stay, room, from, to);
        {
            TfrmStay w(d.ctx);
            QVERIFY(w.open(stay));
            w.show();
            QCOMPARE(child<WallTimeEdit>(w, "dtCheckIn")->wallTime().time(), QTime(2, 30));
            QTest::keyClicks(child<QPlainTextEdit>(w, "edtNotes"), QStringLiteral("Night train"));
            click(w, "btnSaveStay");
        }
        // The stored rows are read while Madrid is still the zone, the same zone they were written
        // in.
        const HeaderListRow saved = *d.f.dm.Header(HeaderKind::Stay, stay);
        const RoomLineRow line = d.f.dm.RoomLines(HeaderKind::Stay, stay).first();
        // The zone goes back to UTC before the checks. A failing QCOMPARE returns at once and
        // would otherwise leave Madrid set for the later tests.
        qputenv("TZ", "UTC");
        tzset();
        QCOMPARE(saved.notes, QStringLiteral("Night train"));
        QCOMPARE(saved.fromdate.date(), QDate(2026, 3, 29));
        QCOMPARE(saved.fromdate.time(), QTime(2, 30));
        QCOMPARE(line.fromdate.time(), QTime(2, 30));
        // From 29 to 31 March is two nights, even though the first night has an hour missing.
        QCOMPARE(line.nights(), 2);
        QVERIFY(d.p.errors.isEmpty());
    }

    // Another workstation cancelled the stay while it was open here: saving it here does not
    // bring it back, and says why.
    void savingAStayChangedElsewhereKeepsTheirChange()
    {
        Desk d;
        const int stay = d.f.stay(0, At(2026, 6, 1, 12), At(2026, 6, 3, 12));
        TfrmStay w(d.ctx);
        QVERIFY(w.open(stay));
        w.show();
        // A second data module on another connection plays the other workstation.
        TfrmDMHotel other(d.f.t.other());
        // The window read the stay before this cancel, so its copy is stale when it saves.
        QVERIFY(CancelStay(other, stay, d.clock));
        QTest::keyClicks(child<QPlainTextEdit>(w, "edtNotes"), QStringLiteral("Late checkout"));
        click(w, "btnSaveStay");
        QCOMPARE(d.p.errors.size(), 1);
        // The status still holds the value CancelStay wrote, so the save did not overwrite it.
        QCOMPARE(d.f.dm.Header(HeaderKind::Stay, stay)->status, 2);
        QVERIFY(w.isLocked());
    }
};

VELMORA_TEST_MAIN(TstFrontDeskWindows)
#include "tst_frontdeskwindows.moc"
