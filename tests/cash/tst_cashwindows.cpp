// The count windows as a cashier uses them: typed and calculated amounts, the deposit shown, a
// count stored, refusals that keep the window open.
#include "cash/ui/TfrmBeginCash.h"
#include "cash/ui/TfrmMediaCountCalc.h"
#include "cash/ui/TfrmMediaTotals.h"
#include "cash/ui/TfrmShifts.h"
#include "core/Clock.h"
#include "settings/Prefs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {

// Three denominations give the calculator grid three rows (20, 5 and 0.25, in that order), which
// the row indices in the calculator test rely on; the sign is the prefix in the amount column, as
// in "$ 0.75".
CountFieldSettings fields()
{
    CountFieldSettings s;
    s.money.currencySign = QStringLiteral("$");
    s.denominations = {20, 5, 0.25};
    return s;
}

// Selecting first makes the typed keys replace whatever the field holds instead of adding to it,
// and typing key by key sends the text through the field's input checks, which setText would skip.
void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class TstCashWindows : public QObject
{
    Q_OBJECT
private slots:
    // A stored Workers_Height sets the first pane of the workers splitter when the window opens,
    // and moving the splitter writes the new size back to the same key.
    void shiftsKeepTheWorkerListSize()
    {
        TestDb t;
        ScriptedPrompter prompter;
        FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        // Written before the window is built, so the window can only have its 250 from the
        // settings.
        Settings().writeInteger(QStringLiteral("Shifts"), QStringLiteral("Workers_Height"), 250);
        TfrmShifts w(t.db(), clock, prompter, [] { return ShiftsWindowSetup{1, true}; });
        w.resize(1000, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* splitter = w.findChild<QSplitter*>(QStringLiteral("splWorkers"));
        // QTRY because the sizes settle only after the window is shown and laid out.
        QTRY_COMPARE(splitter->sizes().value(0), 250);

        // Dragging the handle keeps the new size for the next window.
        QWidget* handle = splitter->handle(1);
        // The drag ends 60 pixels right of the grip; only a growth is checked, since the splitter
        // may not follow the mouse to the pixel.
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(60, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(60, 0));
        const int moved = splitter->sizes().value(0);
        QVERIFY(moved > 250);
        QCOMPARE(Settings().readInteger(QStringLiteral("Shifts"), QStringLiteral("Workers_Height"), 0),
                 moved);
    }

    // Worked count: 2 × 20 + 3 × 0.25 = 40.75, and the row whose count is not a number adds
    // nothing.
    void calculatorTotalsTheCountedNotesAndCoins()
    {
        TfrmMediaCountCalc calc(fields());
        auto* grid = calc.findChild<QTableWidget*>(QStringLiteral("grdCount"));
        QCOMPARE(grid->rowCount(), 3);
        grid->item(0, 1)->setText(QStringLiteral("2"));
        grid->item(2, 1)->setText(QStringLiteral("3"));
        // Row 1 is the 5 row; its amount column shows "$ 0.00" below.
        grid->item(1, 1)->setText(QStringLiteral("x")); // not a count: counts as none
        QCOMPARE(calc.total(), 40.75);
        QCOMPARE(grid->item(2, 2)->text(), QStringLiteral("$ 0.75"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("$ 0.00"));
    }

    void beginCashNeedsAnAmount()
    {
        ScriptedPrompter prompter;
        // 50.0 is shown as the starting amount, formatted with two decimals.
        TfrmBeginCash w(fields(), 50.0, prompter);
        auto* amount = w.findChild<QLineEdit*>(QStringLiteral("edAmount"));
        auto* ok = w.findChild<QPushButton*>(QStringLiteral("btnOK"));
        QCOMPARE(amount->text(), QStringLiteral("50.00")); // left in the drawer last time
        amount->clear();
        // An empty amount keeps OK disabled, so an empty begin cash can never be accepted.
        QVERIFY(!ok->isEnabled());
        type(amount, QStringLiteral("12.5x"));
        QCOMPARE(amount->text(), QStringLiteral("12.5")); // letters are not taken
        ok->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.amount(), 12.5);
    }

    // Begin cash 10 and one cash payment of 20 by the same worker at the same workstation set up
    // the drawer the window counts.
    void mediaTotalsStoresTheCount()
    {
        TestDb t;
        ScriptedPrompter prompter;
        const TillContext till{0, 1, 50, QStringLiteral("anna")};
        RecordBeginCash(t.db(), till, 1, 10);
        // Worker 50 and workstation 1 match the till context, so this payment belongs to the
        // counted drawer.
        t.db().exec(
            QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, status, net, workerid, "
                           "workstationid) values (1, 0, 1, 1, 20, 50, 1)"));
        TfrmMediaTotals w(t.db(), till, 1, fields(), prompter);
        auto* begin = w.findChild<QLineEdit*>(QStringLiteral("edBegin"));
        auto* count = w.findChild<QLineEdit*>(QStringLiteral("edCount"));
        auto* leave = w.findChild<QLineEdit*>(QStringLiteral("edLeave"));
        auto* deposit = w.findChild<QLineEdit*>(QStringLiteral("edDeposit"));
        QCOMPARE(begin->text(), QStringLiteral("10.00"));
        QVERIFY(begin->isReadOnly());
        type(count, QStringLiteral("30"));
        // A count of 30 gives a deposit of 20.00 before anything is typed into edLeave, so 10 is
        // taken as staying in the drawer here.
        QCOMPARE(deposit->text(), QStringLiteral("20.00")); // count less what stays in the drawer

        // Notes longer than their column are refused before the database sees them.
        w.findChild<QPlainTextEdit*>(QStringLiteral("edNotes"))->setPlainText(QString(251, QLatin1Char('n')));
        // A refused accept leaves the result at 0 and the window open; the same window is then
        // corrected and accepted again.
        w.accept();
        QCOMPARE(w.result(), 0);
        QCOMPARE(prompter.errors.takeLast(), QStringLiteral("The notes may hold at most 250 characters."));
        w.findChild<QPlainTextEdit*>(QStringLiteral("edNotes"))->setPlainText(QStringLiteral("ok"));
        // After the leave amount is changed to 5, the stored row holds the count and the leave
        // amount as typed.
        type(leave, QStringLiteral("5"));
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(t.db().scalar(QStringLiteral("select zcount from ZMediaCount")).toDouble(), 30.0);
        QCOMPARE(t.db().scalar(QStringLiteral("select zleave from ZMediaCount")).toDouble(), 5.0);
    }
};

VELMORA_TEST_MAIN(TstCashWindows)
#include "tst_cashwindows.moc"
