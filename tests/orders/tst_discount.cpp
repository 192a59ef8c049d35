// Order discounts: typed values, presets, the discount dialogs and the Discounts window.
#include "orders/Discount.h"
#include "orders/ui/DiscountDialogs.h"
#include "orders/ui/TfrmDiscounts.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::test;

namespace {

// Tests order discounts: the pure conversions between typed text, presets, stored values and
// labels; saving presets; the discount dialogs; and the Discounts window's buffered editing. Modal
// dialogs are driven through onNextDialog, which queues a callback to run once the dialog's own
// event loop is going. A callback can queue the next dialog the same way to follow a chain of
// dialogs. The grid helpers go straight through the view's model, so a cell edit is set the way a
// confirmed editor would set it, and the tests watch what the window and the database do with it.
const MoneyFormat kDollars{QStringLiteral("0.00"), QStringLiteral("$"), 1};

// Id 0 is what an unsaved preset carries; the save test shows that saved rows come back with
// positive ids.
DiscountPreset preset(const QString& name, double value, DiscountType type)
{
    return DiscountPreset{0, name, QString(), value, type};
}

// Saves with nothing to delete and returns the copy, which SaveDiscountPresets has filled with the
// new ids through the non-const list.
QList<DiscountPreset> savedPresets(Db& db, const QList<DiscountPreset>& rows)
{
    QList<DiscountPreset> r = rows;
    SaveDiscountPresets(db, r, {});
    return r;
}

// Runs fn on the next modal dialog once it is shown.
void onNextDialog(const std::function<void(QDialog*)>& fn)
{
    // A zero-delay timer fires only once control is back in an event loop, which here is the modal
    // dialog's own exec. At that point activeModalWidget is the dialog that was just opened.
    QTimer::singleShot(0, [fn] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        fn(dlg);
    });
}

// The Discounts grid as the user sees it: a cell's text, and a cell typed and confirmed.
QString cell(QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}
void typeCell(QTableView* grid, int row, int column, const QString& text)
{
    // setData uses the default edit role, the same role a grid delegate commits when an edit is
    // confirmed.
    grid->model()->setData(grid->model()->index(row, column), text);
}
void setCurrent(QTableView* grid, int row, int column)
{
    grid->setCurrentIndex(grid->model()->index(row, column));
}

} // namespace

class TstDiscount : public QObject
{
    Q_OBJECT
private slots:
    // Against a current discount of 0.3 and 7: percent text sets the fraction and keeps the amount
    // 7, and currency text sets the amount and keeps the fraction 0.3. Empty text counts as zero.
    // Text that does not read as a plain number, including an exponent such as "1e3", clears both
    // values.
    void typedValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("amount");
        QTest::newRow("percent") << 0 << "12.5" << 0.125 << 7.0;
        QTest::newRow("empty counts as 0") << 0 << "" << 0.0 << 7.0;
        QTest::newRow("currency") << 1 << "4.25" << 0.3 << 4.25;
        QTest::newRow("unreadable clears both") << 1 << "1.2.3" << 0.0 << 0.0;
        QTest::newRow("an exponent is not read as 1000 %") << 0 << "1e3" << 0.0 << 0.0;
    }
    void typedValues()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(double, fraction);
        QFETCH(double, amount);
        const OrderDiscount current{DiscountType::Percent, 0.3, 7, 4};
        const OrderDiscount d = DiscountFromTyped(current, DiscountType(type), text);
        QCOMPARE(int(d.type), type);
        QCOMPARE(d.fraction, fraction);
        QCOMPARE(d.amount, amount);
        QCOMPARE(d.orderDiscId, 4); // a typed discount keeps the preset reference
    }

    // Percent presets are labelled with their value and " %", and currency presets use the money
    // format, as "$ 5.00". A negative value such as -10 passes through as fraction -0.1. The edit
    // text is the bare number without a sign or symbol.
    void presetsAndLabels()
    {
        const OrderDiscount start{DiscountType::Percent, 0.1, 0, 0};
        DiscountPreset staff{3, QStringLiteral("Staff"), {}, 15, DiscountType::Percent};
        DiscountPreset voucher{4, QStringLiteral("Voucher"), {}, 5, DiscountType::Currency};
        DiscountPreset late{5, QStringLiteral("Late night"), {}, -10, DiscountType::Percent};
        QCOMPARE(DiscountPresetLabel(staff, kDollars), QStringLiteral("15 %"));
        QCOMPARE(DiscountPresetLabel(voucher, kDollars), QStringLiteral("$ 5.00"));
        OrderDiscount d = DiscountFromPreset(voucher, start);
        QCOMPARE(d.type, DiscountType::Currency);
        QCOMPARE(d.amount, 5.0);
        QCOMPARE(d.orderDiscId, 4);
        QCOMPARE(DiscountFieldText(d, kDollars), QStringLiteral("$ 5.00"));
        d = DiscountFromPreset(late, d);
        QCOMPARE(d.fraction, -0.1);
        QCOMPARE(DiscountFieldText(d, kDollars), QStringLiteral("-10 %"));
        QCOMPARE(DiscountEditText(DiscountFromPreset(staff, d)), QStringLiteral("15"));
    }

    // Type 1 with 30 gives amount 30 and also fraction 0.3. Type 0 with 10 gives fraction 0.1 and
    // keeps 3.33 as the amount. The preset id is copied through.
    void storedDiscountOfADividedOrder()
    {
        const OrderDiscount whole = StoredOrderDiscount(1, 30, 10, 2, 3);
        QCOMPARE(whole.type, DiscountType::Currency);
        QCOMPARE(whole.amount, 30.0);
        QCOMPARE(whole.fraction, 0.3);
        QCOMPARE(whole.orderDiscId, 2);
        const OrderDiscount percent = StoredOrderDiscount(0, 10, 3.33, 0, 3);
        QCOMPARE(percent.fraction, 0.1);
        QCOMPARE(percent.amount, 3.33);
    }

    // New rows are inserted and get ids in list order. Rows with an id are updated, and ids in the
    // last argument are deleted. After the second save only Staff, with its note, and the new Late
    // remain, loaded in that order.
    void savingPresetsInsertsUpdatesAndDeletes()
    {
        TestDb t;
        Db& db = t.db();
        QList<DiscountPreset> rows =
            savedPresets(db, {preset(QStringLiteral("Staff"), 15, DiscountType::Percent),
                              preset(QStringLiteral("Voucher"), 5, DiscountType::Currency)});
        QVERIFY(rows.at(0).orderDiscId > 0);
        QVERIFY(rows.at(1).orderDiscId > rows.at(0).orderDiscId);
        const int voucherId = rows.at(1).orderDiscId;
        rows[0].note = QStringLiteral("employees");
        rows.removeAt(1);
        rows << preset(QStringLiteral("Late"), -10, DiscountType::Percent);
        SaveDiscountPresets(db, rows, {voucherId});
        const auto loaded = LoadDiscountPresets(db);
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(0).note, QStringLiteral("employees"));
        QCOMPARE(loaded.at(1).name, QStringLiteral("Late"));
        QCOMPARE(loaded.at(1).value, -10.0);
    }

    // A fraction of 0.1 is shown as "10", and Backspace resets the field to "0" rather than
    // removing one digit. Only digits and the locale's decimal point get through, so a minus sign
    // and letters are dropped, and "1a2-.5x" becomes "12.5".
    void typedDialogFiltersKeysAndResetsOnBackspace()
    {
        TotalsSettings s;
        TfrmDiscountDialog dlg(OrderDiscount{DiscountType::Percent, 0.1, 0, 0}, s);
        auto* value = child<QLineEdit>(&dlg, "edDiscount");
        QCOMPARE(value->text(), QStringLiteral("10"));
        QTest::keyClick(value, Qt::Key_Backspace);
        QCOMPARE(value->text(), QStringLiteral("0"));
        value->clear();
        QTest::keyClicks(value, QStringLiteral("1a2-") + QLocale().decimalPoint() + QStringLiteral("5x"));
        QCOMPARE(value->text(), QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("5"));
        auto* type = child<QComboBox>(&dlg, "cbDiscType");
        // Switching the type to currency before OK turns the same 12.5 into an amount rather than
        // a percentage.
        type->setCurrentIndex(type->findData(int(DiscountType::Currency)));
        QTest::mouseClick(child<QPushButton>(&dlg, "btOK"), Qt::LeftButton);
        QCOMPARE(dlg.outcome(), TfrmDiscountDialog::Outcome::Typed);
        QCOMPARE(dlg.result().type, DiscountType::Currency);
        QCOMPARE(dlg.result().amount, 12.5);
    }

    // show() is needed first, because isVisible is false for any widget whose window has not been
    // shown.
    void typedDialogFollowsTheSettings()
    {
        TotalsSettings s;
        s.allowCurrencyDiscounts = false;
        s.showChooseDiscount = false;
        TfrmDiscountDialog dlg(OrderDiscount{}, s);
        dlg.show();
        QVERIFY(!child<QComboBox>(&dlg, "cbDiscType")->isVisible());
        QVERIFY(!child<QPushButton>(&dlg, "btChooseDiscount")->isVisible());
        QTest::mouseClick(child<QPushButton>(&dlg, "btCancel"), Qt::LeftButton);
        QCOMPARE(dlg.outcome(), TfrmDiscountDialog::Outcome::Cancelled);
    }

    // AskDiscount returns true and writes the result only when the dialog is accepted. Typing
    // keeps the order's preset id 7, and Cancel leaves the 0.2 from the first round in place.
    void askDiscountTypedThenCancelled()
    {
        TestDb t;
        TotalsSettings s;
        OrderDiscount d{DiscountType::Percent, 0.1, 0, 7};
        onNextDialog([](QDialog* dlg) {
            auto* value = child<QLineEdit>(dlg, "edDiscount");
            value->setText(QStringLiteral("20"));
            QTest::mouseClick(child<QPushButton>(dlg, "btOK"), Qt::LeftButton);
        });
        QVERIFY(AskDiscount(nullptr, t.db(), s, d));
        QCOMPARE(d.fraction, 0.2);
        QCOMPARE(d.orderDiscId, 7);

        onNextDialog(
            [](QDialog* dlg) { QTest::mouseClick(child<QPushButton>(dlg, "btCancel"), Qt::LeftButton); });
        QVERIFY(!AskDiscount(nullptr, t.db(), s, d));
        QCOMPARE(d.fraction, 0.2);
    }

    // The button on the typed dialog opens the preset list. That is a second modal dialog, so its
    // callback is queued from inside the first callback and runs once the list is up.
    void askDiscountHandsOverToThePresetList()
    {
        TestDb t;
        const auto rows =
            savedPresets(t.db(), {preset(QStringLiteral("Staff"), 15, DiscountType::Percent),
                                  preset(QStringLiteral("Voucher"), 5, DiscountType::Currency)});
        TotalsSettings s;
        s.money = kDollars;
        OrderDiscount d{DiscountType::Percent, 0.15, 0, rows.at(0).orderDiscId};
        QStringList listed;
        onNextDialog([&listed](QDialog* dlg) {
            QTest::mouseClick(child<QPushButton>(dlg, "btChooseDiscount"), Qt::LeftButton);
            onNextDialog([&listed](QDialog* list) {
                auto* view = child<QTreeWidget>(list, "lvDiscounts");
                for (int i = 0; i < view->topLevelItemCount(); ++i)
                    listed << view->topLevelItem(i)->text(0) + QLatin1Char('=') +
                                  view->topLevelItem(i)->text(1);
                // The list opens on the preset whose id the order's discount already carries.
                QCOMPARE(view->currentItem()->text(0), QStringLiteral("Staff")); // the order's preset
                view->setCurrentItem(view->topLevelItem(1));
                QTest::mouseClick(child<QPushButton>(list, "btOK"), Qt::LeftButton);
            });
        });
        QVERIFY(AskDiscount(nullptr, t.db(), s, d));
        QCOMPARE(listed, (QStringList{QStringLiteral("Staff=15 %"), QStringLiteral("Voucher=$ 5.00")}));
        QCOMPARE(d.type, DiscountType::Currency);
        QCOMPARE(d.amount, 5.0);
        // Choosing Voucher replaces the type, the value and the preset id together.
        QCOMPARE(d.orderDiscId, rows.at(1).orderDiscId);
    }

    // When typing is not allowed, AskDiscount goes straight to the preset list, and the first
    // entry gives 15 %. With the list hidden as well there is nothing to ask, so it returns false
    // at once; no callback is queued, since no dialog opens.
    void withoutTypingTheListOpensDirectly()
    {
        TestDb t;
        savedPresets(t.db(), {preset(QStringLiteral("Staff"), 15, DiscountType::Percent)});
        TotalsSettings s;
        s.canTypeDiscount = false;
        OrderDiscount d;
        onNextDialog([](QDialog* dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("frmChooseDiscount"));
            auto* view = child<QTreeWidget>(dlg, "lvDiscounts");
            view->setCurrentItem(view->topLevelItem(0));
            QTest::mouseClick(child<QPushButton>(dlg, "btOK"), Qt::LeftButton);
        });
        QVERIFY(AskDiscount(nullptr, t.db(), s, d));
        QCOMPARE(d.fraction, 0.15);
        s.showChooseDiscount = false;
        QVERIFY(!AskDiscount(nullptr, t.db(), s, d)); // no dialog at all
    }

    // Edits, adds and deletes stay in the window until Save. The type of a saved preset is shown
    // but cannot be changed, while a new row starts as percent and can be switched. The delete
    // prompt names the preset, and the database still holds both rows until Save.
    void discountsWindowKeepsEditsUntilSave()
    {
        TestDb t;
        ScriptedPrompter p;
        Db& db = t.db();
        savedPresets(db, {preset(QStringLiteral("Staff"), 15, DiscountType::Percent),
                          preset(QStringLiteral("Voucher"), 5, DiscountType::Currency)});
        TfrmDiscounts w(db, p);
        w.show();
        auto* grid = child<QTableView>(&w, "grdDiscounts");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(grid, 1, 1), QStringLiteral("Voucher"));
        setCurrent(grid, 1, 1);
        QVERIFY(child<QRadioButton>(&w, "rbCurrency")->isChecked());
        QVERIFY(!child<QRadioButton>(&w, "rbCurrency")->isEnabled());

        QTest::mouseClick(child<QPushButton>(&w, "btNew"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(child<QRadioButton>(&w, "rbPercent")->isChecked());
        typeCell(grid, 2, 0, QStringLiteral("7.5"));
        typeCell(grid, 2, 1, QStringLiteral("Gift"));
        typeCell(grid, 2, 2, QStringLiteral("gift voucher"));
        QTest::mouseClick(child<QRadioButton>(&w, "rbCurrency"), Qt::LeftButton);

        setCurrent(grid, 0, 1);
        p.answerYesNo(true);
        QTest::mouseClick(child<QPushButton>(&w, "btDelete"), Qt::LeftButton);
        QCOMPARE(p.shown.last(), QStringLiteral("Are you sure you want to delete Staff?"));
        QCOMPARE(LoadDiscountPresets(db).size(), 2); // nothing written yet
        QVERIFY(w.hasPendingChanges());

        // Save writes everything at once: Staff goes, Voucher stays first, and Gift is added as
        // currency with its note and its 7.5.
        QTest::mouseClick(child<QPushButton>(&w, "btSave"), Qt::LeftButton);
        const auto rows = LoadDiscountPresets(db);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).name, QStringLiteral("Voucher"));
        QCOMPARE(rows.at(1).name, QStringLiteral("Gift"));
        QCOMPARE(rows.at(1).note, QStringLiteral("gift voucher"));
        QCOMPARE(rows.at(1).value, 7.5);
        QCOMPARE(rows.at(1).type, DiscountType::Currency);
        QVERIFY(!w.hasPendingChanges());
    }

    // Answering No to the delete prompt leaves both the row and the window's pending state
    // untouched.
    void discountsWindowDeleteAnsweredNoAndLeavingSaves()
    {
        TestDb t;
        ScriptedPrompter p;
        Db& db = t.db();
        savedPresets(db, {preset(QStringLiteral("Staff"), 15, DiscountType::Percent)});
        TfrmDiscounts w(db, p);
        w.show();
        auto* grid = child<QTableView>(&w, "grdDiscounts");
        p.answerYesNo(false);
        QTest::mouseClick(child<QPushButton>(&w, "btDelete"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(!w.hasPendingChanges());

        QTest::mouseClick(child<QPushButton>(&w, "btEdit"), Qt::LeftButton);
        // In edit mode a value that is not a plain number is refused. The cell goes back to its
        // old 15 and an error naming the field is shown.
        typeCell(grid, 0, 0, QStringLiteral("1e3"));
        QCOMPARE(cell(grid, 0, 0), QStringLiteral("15")); // put back, and said why
        QVERIFY(p.errors.last().contains(QStringLiteral("Discount")));
        typeCell(grid, 0, 0, QStringLiteral("20"));
        // Hiding the window with a pending edit writes it, so the 20 reaches the database without
        // Save.
        w.hide();
        QCOMPARE(LoadDiscountPresets(db).first().value, 20.0);
    }

    void discountsWindowCancelAndLengths()
    {
        TestDb t;
        ScriptedPrompter p;
        Db& db = t.db();
        savedPresets(db, {preset(QStringLiteral("Staff"), 15, DiscountType::Percent)});
        TfrmDiscounts w(db, p);
        w.show();
        auto* grid = child<QTableView>(&w, "grdDiscounts");
        // Escape drops a row that was added and not yet saved, and leaves nothing pending.
        QTest::mouseClick(child<QPushButton>(&w, "btNew"), Qt::LeftButton);
        typeCell(grid, 1, 1, QStringLiteral("Mistake"));
        QTest::keyClick(&w, Qt::Key_Escape); // Escape drops the add
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(!w.hasPendingChanges());

        QTest::mouseClick(child<QPushButton>(&w, "btEdit"), Qt::LeftButton);
        setCurrent(grid, 0, 1);
        // The name editor is limited to 255 characters.
        grid->edit(grid->model()->index(0, 1));
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 255); // OrderDisc.disc_name
        typeCell(grid, 0, 2, QStringLiteral("changed"));
        // Cancel in edit mode puts the note back to the value it had before the edit, and nothing
        // is written.
        QTest::mouseClick(child<QPushButton>(&w, "btCancel"), Qt::LeftButton);
        QCOMPARE(cell(grid, 0, 2), QString());
        w.hide();
        QCOMPARE(LoadDiscountPresets(db).first().note, QString()); // nothing written
    }
};

VELMORA_TEST_MAIN(TstDiscount)
#include "tst_discount.moc"
