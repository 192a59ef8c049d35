// The room types and rooms windows as a new user meets them: a room type with a weekend rate and
// a room are entered and kept; a refused price says why and keeps what was typed.
#include "HotelFixture.h"
#include "hotel/ui/TfrmRoomTypes.h"
#include "hotel/ui/TfrmRooms.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace velmora;
using namespace velmora::test;

namespace {
// Selecting the current text first makes the typed keys replace it instead of adding to it;
// without this, retyping the price after the refused "12x" would leave "12x140" in the field.
void typeInto(QWidget& w, const char* name, const QString& text)
{
    auto* e = child<QLineEdit>(w, name);
    e->selectAll();
    QTest::keyClicks(e, text);
}
} // namespace

class TstHotelWindows : public QObject
{
    Q_OBJECT
private slots:
    // The window reads its tax settings through the lambda, which captures s by reference.
    // Changing s and then hiding and showing the window therefore checks that the settings are
    // read again on each show. Only taxes switched on get a visible checkbox, and its text comes
    // from taxName.
    void newRoomTypeWithWeekendRateIsKept()
    {
        HotelFixture f;
        ScriptedPrompter p;
        TotalsSettings s;
        // Only tax 1 is switched on, so only chkApplyTax1 should be visible at first.
        s.calcTax = {true, false, false, false};
        s.taxName[0] = QStringLiteral("City tax");
        TfrmRoomTypes w(
            f.dm, [&s] { return s; }, p);
        w.show();
        QVERIFY(!child<QCheckBox>(w, "chkApplyTax2")->isVisibleTo(&w));
        QCOMPARE(child<QCheckBox>(w, "chkApplyTax1")->text(), QStringLiteral("City tax"));
        // Taxes switched on in the property settings show the next time the window is shown.
        s.calcTax[1] = true;
        w.hide();
        w.show();
        QVERIFY(child<QCheckBox>(w, "chkApplyTax2")->isVisibleTo(&w));
        // Tax 2 is switched off again and the window is shown once more, so the room type below is
        // saved with tax 2 hidden. This is why the saved applytax has tax 1 only.
        s.calcTax[1] = false;
        w.hide();
        w.show();

        click(w, "btnAdd");
        typeInto(w, "edtName", QStringLiteral("Family"));
        // "12x" is not a number, so the save is refused with one error that names the field. The
        // name typed stays in the field, and nothing is stored.
        typeInto(w, "edtPrice", QStringLiteral("12x"));
        click(w, "btnSave");
        QCOMPARE(p.errors.size(), 1);
        QVERIFY(p.errors.first().contains(QStringLiteral("Price per Day")));
        QCOMPARE(child<QLineEdit>(w, "edtName")->text(), QStringLiteral("Family"));
        QVERIFY(f.dm.RoomTypes().isEmpty());

        typeInto(w, "edtPrice", QStringLiteral("140"));
        // The test expects index 1 of the charge period list to be saved as rcperiodid 1.
        child<QComboBox>(w, "cmbChargePeriod")->setCurrentIndex(1);
        click(w, "btnSave");
        // The error count is still 1, so this second save raised no new error.
        QCOMPARE(p.errors.size(), 1);
        const QList<RoomTypeRow> types = f.dm.RoomTypes();
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.first().name, QStringLiteral("Family"));
        QCOMPARE(types.first().priceday, 140.0);
        QCOMPARE(types.first().rcperiodid, 1);
        QCOMPARE(types.first().applytax, (std::array<bool, 4>{true, false, false, false}));

        // Tab 1 holds the price schedule editor that the btnSched buttons work on.
        child<QTabWidget>(w, "tabsRoomType")->setCurrentIndex(1);
        click(w, "btnSchedAdd");
        typeInto(w, "edtSchedPrice", QStringLiteral("165"));
        // Days are numbered from Monday as 0. Checking days 4 and 5 must read back as "Friday,
        // Saturday", both from the stored row and in column 3 of the grid.
        for (int day = 0; day < 7; ++day)
            child<QCheckBox>(w, qPrintable(QStringLiteral("chkDay%1").arg(day)))
                ->setChecked(day == 4 || day == 5);
        click(w, "btnSchedSave");
        const QList<RoomSchedRow> schedules = f.dm.PriceSchedules(types.first().roomtypeid);
        QCOMPARE(schedules.size(), 1);
        QCOMPARE(schedules.first().priceday, 165.0);
        QCOMPARE(schedules.first().daysrange(), QStringLiteral("Friday, Saturday"));
        QCOMPARE(child<QTableWidget>(w, "grdSchedules")->item(0, 3)->text(),
                 QStringLiteral("Friday, Saturday"));
        // Saving the schedule added no error to the one left by the refused price.
        QVERIFY(p.errors.size() == 1);
    }

    // The room is edited in place in the grid: the code goes in cell (0,0), and the type is picked
    // from a combo box held in cell (0,1).
    void newRoomIsKeptWithItsType()
    {
        HotelFixture f;
        ScriptedPrompter p;
        f.roomType(QStringLiteral("Single"), 80, 1);
        // The id returned here is what the saved room's roomtypeid must equal.
        const int suite = f.roomType(QStringLiteral("Suite"), 200, 0);
        TfrmRooms w(f.dm, p);
        w.show();
        click(w, "btnAdd");
        auto* grid = child<QTableWidget>(w, "grdRooms");
        QCOMPARE(grid->rowCount(), 1);
        // Without a code the room is refused and stays on the screen.
        click(w, "btnSave");
        QCOMPARE(p.errors, QStringList{QStringLiteral("Enter the room's code.")});
        grid->item(0, 0)->setText(QStringLiteral("301"));
        // The type is chosen by its text, not by its index, so the test does not depend on the
        // order in which the combo lists the types.
        auto* type = qobject_cast<QComboBox*>(grid->cellWidget(0, 1));
        type->setCurrentIndex(type->findText(QStringLiteral("Suite")));
        // save() is called directly so its return value can be checked; true means the room was
        // written.
        QVERIFY(w.save());
        const QList<RoomRow> rooms = f.dm.Rooms();
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(rooms.first().code, QStringLiteral("301"));
        QCOMPARE(rooms.first().roomtypeid, suite);

        // The yes answer is queued for the confirmation that btnDelete asks for. The deletion is
        // written by the following save().
        p.answerYesNo(true);
        click(w, "btnDelete");
        QVERIFY(w.save());
        QVERIFY(f.dm.Rooms().isEmpty());
    }
};

VELMORA_TEST_MAIN(TstHotelWindows)
#include "tst_hotelwindows.moc"
