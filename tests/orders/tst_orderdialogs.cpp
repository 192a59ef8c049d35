/*
 * Drives the order screen's dialogs and catalogue view offscreen against a test database: the item
 * chooser, the modifier chooser, the quantity and price entry dialogs, the worker chooser, and the
 * category and item lists. Each test fills the database through row helpers, builds the widget
 * with explicit settings, then acts on children found by object name with clicks, keys and emitted
 * signals. Results are read back from the grids through column(), from dialog accessors such as
 * chosenItemId and price, from a QSignalSpy on the view's add requests, and in the modifier test
 * from the menumod table.
 */
#include "orders/LineModifiers.h"
#include "orders/LinePrice.h"
#include "orders/ui/ItemCatalogueView.h"
#include "orders/ui/NumberEntryDialogs.h"
#include "orders/ui/TfrmChooseItem.h"
#include "orders/ui/TfrmChooseModifiers.h"
#include "orders/ui/TfrmChooseWorker.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::test;

namespace {
// Reads column col of every row through the view's model, so it serves table and tree views alike.
QStringList column(QAbstractItemView* grid, int col = 0)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// A view emits its double click only after the press that started it.
void doubleClick(QAbstractItemView* view, const QRect& rect)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}
} // namespace

class TstOrderDialogs : public QObject
{
    Q_OBJECT
private slots:
    void chooserSearchesAndReturnsTheSelectedItem()
    {
        TestDb t;
        AddItem(t.db(), QStringLiteral("Espresso"), 2);
        const int latte =
            AddItem(t.db(), QStringLiteral("Latte"), 3, {{QStringLiteral("code"), QStringLiteral("LT")}});
        AddItem(t.db(), QStringLiteral("Old latte"), 3, {{QStringLiteral("status"), 1}});
        AddItem(t.db(), QStringLiteral("Tea"), 1);
        // "LAT" matches Latte; Old latte has status 1, and Espresso and Tea have no "lat", so one
        // row is expected.
        TfrmChooseItem dlg(t.db(), OrderEngineSettings{}, 0, ChooserMode::SaleItems, QStringLiteral("LAT"));
        dlg.show();
        auto* grid = child<QTableView>(&dlg, "grdItems");
        QCOMPARE(column(grid),
                 QStringList{QStringLiteral("Latte")}); // filled at opening; only available items

        auto* search = child<QLineEdit>(&dlg, "edSearch");
        search->clear();
        QTest::keyClicks(search, QStringLiteral("e"));
        QCOMPARE(column(grid),
                 QStringList{QStringLiteral("Latte")}); // no search while typing without AutoSearchItem
        // Find with "e" lists every item of status 0 whose name holds an e: Espresso, Latte and
        // Tea, with Old latte still left out.
        click(&dlg, "btnFind");
        QCOMPARE(column(grid),
                 (QStringList{QStringLiteral("Espresso"), QStringLiteral("Latte"), QStringLiteral("Tea")}));
        click(&dlg, "btnClear");
        QVERIFY(search->text().isEmpty());
        // Clearing reruns the list with no filter: the same three available items.
        QCOMPARE(dlg.rowCount(), 3);

        grid->selectRow(1);
        grid->setFocus();
        // Return on the selected row 1, Latte, accepts the dialog with Latte's id.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.chosenItemId(), std::optional<int>(latte));
    }

    void chooserAutoSearchAndEmptyAcceptAndCancel()
    {
        TestDb t;
        AddItem(t.db(), QStringLiteral("Latte"), 3);
        OrderEngineSettings s;
        s.autoSearchItem = true;
        {
            // Each dialog lives in its own block, so it is destroyed before the next is built.
            TfrmChooseItem dlg(t.db(), s, 0, ChooserMode::SaleItems, {});
            dlg.show();
            // With autoSearchItem each key reruns the search, so "zz" empties the list, and OK
            // with no row accepted leaves no item chosen.
            QTest::keyClicks(child<QLineEdit>(&dlg, "edSearch"), QStringLiteral("zz"));
            QCOMPARE(dlg.rowCount(), 0);
            click(&dlg, "btnOK");
            QCOMPARE(dlg.chosenItemId(), std::nullopt);
        }
        {
            TfrmChooseItem dlg(t.db(), s, 0, ChooserMode::SaleItems, {});
            dlg.show();
            click(&dlg, "btnCancel");
            QCOMPARE(dlg.chosenItemId(), std::nullopt);
        }
    }

    void modifierDialogAddsDeletesAndScans()
    {
        TestDb t;
        const int modcat = AddModCat(t.db(), QStringLiteral("Sides"));
        const int fries = AddModifier(t.db(), modcat, QStringLiteral("Fries"), 1.5,
                                      {{QStringLiteral("barcode"), QStringLiteral("881")}});
        AddModifier(t.db(), modcat, QStringLiteral("Salad"), 2.0);
        // Other belongs to a different category, so the Steak line offers only Fries and Salad.
        AddModifier(t.db(), modcat + 1, QStringLiteral("Other"), 2.0);
        const int order = AddOrder(t.db(), 1);
        const int line = AddLine(
            t.db(), order,
            AddItem(t.db(), QStringLiteral("Steak"), 18, {{QStringLiteral("modcatid"), modcat}}), 1, 18);
        // The session works on the one Steak line; the dialog edits through it, and the test later
        // reads the result from menumod.
        ModifierSession session(t.db(), line);
        TfrmChooseModifiers dlg(session, true, nullptr);
        dlg.show();
        // A scanner types into whatever has the focus: the barcode field takes it on opening.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(child<QLineEdit>(&dlg, "edBarcode")->hasFocus());
        auto* available = child<QTableWidget>(&dlg, "grdAvailable");
        auto* chosen = child<QTableWidget>(&dlg, "grdChosen");
        QCOMPARE(column(available), (QStringList{QStringLiteral("Fries"), QStringLiteral("Salad")}));

        available->selectRow(0);
        click(&dlg, "btnAdd");
        // Adding Fries twice keeps one row with quantity 2 instead of two rows.
        click(&dlg, "btnAdd");
        QCOMPARE(column(chosen), QStringList{QStringLiteral("Fries")});
        QCOMPARE(column(chosen, 1), QStringList{QStringLiteral("2")});

        available->selectRow(1);
        doubleClick(available, available->visualItemRect(available->item(1, 0)));
        QCOMPARE(column(chosen), (QStringList{QStringLiteral("Fries"), QStringLiteral("Salad")}));
        // Column 2 shows the unit price: Fries still reads $ 1.50 at quantity 2.
        QCOMPARE(column(chosen, 2), (QStringList{QStringLiteral("$ 1.50"), QStringLiteral("$ 2.00")}));

        chosen->selectRow(0);
        // Delete takes one unit off: Fries goes from 2 to 1, while Salad at 1 loses its row.
        click(&dlg, "btnDelete");
        QCOMPARE(column(chosen, 1), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        chosen->selectRow(1);
        click(&dlg, "btnDelete");
        QCOMPARE(column(chosen), QStringList{QStringLiteral("Fries")});

        auto* barcode = child<QLineEdit>(&dlg, "edBarcode");
        QTest::keyClicks(barcode, QStringLiteral("88"));
        QCOMPARE(barcode->text(), QStringLiteral("88"));
        // "88" matches nothing and stays; the third digit completes Fries's barcode 881, which
        // adds one Fries and clears the field, so menumod holds 1 + 1 = 2.
        QTest::keyClicks(barcode, QStringLiteral("1"));
        QVERIFY(barcode->text().isEmpty());
        QCOMPARE(
            t.db()
                .scalar(QStringLiteral("select qty from menumod where modifierid=") + QString::number(fries))
                .toInt(),
            2);
    }

    void quantityDialog()
    {
        // With this option pair the field starts at "1" and a keypad button exists; the {true,
        // false} pair below starts empty and has no keypad.
        TfrmItemQty dlg({false, true});
        dlg.show();
        auto* edit = child<QLineEdit>(&dlg, "edQty");
        QCOMPARE(edit->text(), QStringLiteral("1"));
        QVERIFY(dlg.findChild<QPushButton*>(QStringLiteral("btnKeypad")));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("0"));
        click(&dlg, "btnOK");
        QVERIFY(dlg.isVisible()); // 0 does not close
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("2a.5."));
        QCOMPARE(edit->text(), QStringLiteral("2.5")); // letters and a second separator are refused
        click(&dlg, "btnOK");
        QCOMPARE(dlg.quantity(), std::optional<double>(2.5));

        TfrmItemQty empty({true, false});
        empty.show();
        QVERIFY(child<QLineEdit>(&empty, "edQty")->text().isEmpty());
        QVERIFY(!empty.findChild<QPushButton*>(QStringLiteral("btnKeypad")));
        click(&empty, "btnOK");
        QVERIFY(empty.isVisible()); // empty does not close
        // Cancel leaves no quantity.
        click(&empty, "btnCancel");
        QCOMPARE(empty.quantity(), std::nullopt);
    }

    void priceDialogReadsAWeightBarcode()
    {
        ScriptedPrompter p;
        OrderEngineSettings s;
        s.useBarcodeReader = true;
        LinePriceRequest r;
        r.initialText = QStringLiteral("4.00");
        // The hook turns scanned text into a price from a unit price of 12.0, using the settings
        // copied with useBarcodeReader on.
        r.weightBarcode = [s](const QString& text) { return WeightBarcodePriceText(text, 12.0, s); };
        TfrmChangePrice dlg(r);
        dlg.show();
        auto* edit = child<QLineEdit>(&dlg, "edPrice");
        QCOMPARE(edit->text(), QStringLiteral("4.00"));
        QTest::keyClicks(edit, QStringLiteral("-"));
        QCOMPARE(edit->text(), QStringLiteral("4.00")); // no negative prices
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("2000123012345")); // 1.2345 kg at 12.00
        // 1.2345 × 12.00 = 14.814, shown rounded to two decimals as 14.81.
        QCOMPARE(edit->text(), QStringLiteral("14.81"));
        click(&dlg, "btnOK");
        QCOMPARE(dlg.price(), std::optional<double>(14.81));

        r.allowNegative = true;
        // The second dialog allows negatives and has no barcode hook.
        r.weightBarcode = {};
        TfrmChangePrice neg(r);
        neg.show();
        auto* e2 = child<QLineEdit>(&neg, "edPrice");
        e2->clear();
        QTest::keyClicks(e2, QStringLiteral("-"));
        click(&neg, "btnOK");
        QCOMPARE(p.errors.size(), 1); // "-" alone is no number: nothing is stored
        QVERIFY(neg.isVisible());
        // Typing 3.5 after the "-" still in the field gives -3.5.
        QTest::keyClicks(e2, QStringLiteral("3.5"));
        click(&neg, "btnOK");
        QCOMPARE(neg.price(), std::optional<double>(-3.5));
    }

    void workerDialogModesAndSearch()
    {
        TestDb t;
        InsertRow(t.db(), QStringLiteral("worker"), QStringLiteral("workerid"),
                  {{QStringLiteral("fname"), QStringLiteral("Ann")},
                   {QStringLiteral("lname"), QStringLiteral("Zed")},
                   {QStringLiteral("ishostess"), QStringLiteral("1")},
                   {QStringLiteral("iswaitress"), QStringLiteral("0")}});
        const int bob = InsertRow(t.db(), QStringLiteral("worker"), QStringLiteral("workerid"),
                                  {{QStringLiteral("fname"), QStringLiteral("Bob")},
                                   {QStringLiteral("lname"), QStringLiteral("Young")},
                                   {QStringLiteral("ishostess"), QStringLiteral("1")},
                                   {QStringLiteral("iswaitress"), QStringLiteral("1")},
                                   {QStringLiteral("barcode"), QStringLiteral("555")}});
        InsertRow(t.db(), QStringLiteral("worker"), QStringLiteral("workerid"),
                  {{QStringLiteral("fname"), QStringLiteral("Cid")},
                   {QStringLiteral("lname"), QStringLiteral("Adams")},
                   {QStringLiteral("ishostess"), QStringLiteral("0")},
                   {QStringLiteral("iswaitress"), QStringLiteral("0")}});
        // Hostess mode lists only workers with ishostess 1, so Cid Adams is left out; bob is
        // passed as the one chosen last time.
        TfrmChooseWorker hostess(t.db(), {WorkerDialogMode::Hostess, bob, true});
        hostess.show();
        QCOMPARE(hostess.windowTitle(), QStringLiteral("Choose hostess"));
        auto* grid = child<QTableView>(&hostess, "grdWorkers");
        // Bob Young comes before Ann Zed, in line with Young sorting before Zed.
        QCOMPARE(column(grid), (QStringList{QStringLiteral("Bob Young"), QStringLiteral("Ann Zed")}));
        QCOMPARE(grid->currentIndex().row(), 0); // the one chosen last time

        // "ZE" still finds Ann Zed, so the search ignores case.
        QTest::keyClicks(child<QLineEdit>(&hostess, "edSearch"), QStringLiteral("ZE"));
        click(&hostess, "btnSearch");
        QCOMPARE(column(grid), QStringList{QStringLiteral("Ann Zed")});
        click(&hostess, "btnClear");
        QCOMPARE(column(grid).size(), 2);
        // A scanned card with barcode 555 narrows the list to Bob, and OK then returns his
        // workerid.
        hostess.cardScanned(QStringLiteral("555"));
        QCOMPARE(column(grid), QStringList{QStringLiteral("Bob Young")});
        click(&hostess, "btnOK");
        QCOMPARE(hostess.chosenWorker()->workerid, bob);

        // Never shown, the waiter dialog is already filled at construction: only Bob has
        // iswaitress 1.
        TfrmChooseWorker waiter(t.db(), {WorkerDialogMode::Waiter, 0, false});
        QCOMPARE(waiter.windowTitle(), QStringLiteral("Choose waitress"));
        QCOMPARE(column(child<QTableView>(&waiter, "grdWorkers")), QStringList{QStringLiteral("Bob Young")});
        // Any-worker mode ignores both flags and lists all three.
        TfrmChooseWorker any(t.db(), {WorkerDialogMode::AnyWorker, 0, false});
        QCOMPARE(column(child<QTableView>(&any, "grdWorkers")).size(), 3);
    }

    // An item button adds its item on one click, touch screen or not; only the quantity box is
    // left out on a touch screen. The double click that follows a click adds nothing more.
    void oneClickOnAnItemButtonAddsIt_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("touch screen") << true;
    }
    void oneClickOnAnItemButtonAddsIt()
    {
        QFETCH(bool, touch);
        TestDb t;
        const int drinks = InsertRow(t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
                                     {{QStringLiteral("name"), QStringLiteral("Drinks")}});
        const int tea = AddItem(t.db(), QStringLiteral("Tea"), 2, {{QStringLiteral("itemcatid"), drinks}});
        OrderEngineSettings s;
        s.useTouchScreen = touch;
        ItemCatalogueView view(t.db(), s, 0);
        view.show();
        auto* cats = child<QTreeWidget>(&view, "lvCategoriesDetails");
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {},
                          cats->visualItemRect(cats->topLevelItem(0)).center());
        // Clicking the one top category lists its items; the items are then shown as buttons.
        view.setItemsView(CatalogueViewType::Buttons);
        QSignalSpy adds(&view, &ItemCatalogueView::addItemRequested);
        auto* items = child<QListWidget>(&view, "lvItems");
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          items->visualItemRect(items->item(0)).center());
        // A single click adds Tea once; the second argument is true with a mouse and false on a
        // touch screen.
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds[0], (QVariantList{tea, !touch}));
        QTest::mouseDClick(items->viewport(), Qt::LeftButton, {},
                           items->visualItemRect(items->item(0)).center());
        // The double click that follows adds nothing, so there is still one request.
        QCOMPARE(adds.size(), 1);
    }

    void catalogueViews()
    {
        TestDb t;
        const int drinks = InsertRow(t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
                                     {{QStringLiteral("name"), QStringLiteral("Drinks")}});
        const int hot = InsertRow(
            t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
            {{QStringLiteral("name"), QStringLiteral("Hot")}, {QStringLiteral("parenticid"), drinks}});
        const int tea =
            AddItem(t.db(), QStringLiteral("Tea"), 2,
                    {{QStringLiteral("itemcatid"), hot}, {QStringLiteral("note"), QStringLiteral("Black")}});
        AddItem(t.db(), QStringLiteral("Coffee"), 3, {{QStringLiteral("itemcatid"), hot}});
        OrderEngineSettings s; // categories in Details, items as Icons
        ItemCatalogueView view(t.db(), s, 0);
        view.show();
        QSignalSpy adds(&view, &ItemCatalogueView::addItemRequested);
        QSignalSpy views(&view, &ItemCatalogueView::viewTypesChanged);
        auto* cats = child<QTreeWidget>(&view, "lvCategoriesDetails");
        // Hot has a parent, so only Drinks is at the top level.
        QCOMPARE(cats->topLevelItemCount(), 1);
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {},
                          cats->visualItemRect(cats->topLevelItem(0)).center());
        QCOMPARE(cats->topLevelItem(0)->text(0),
                 QStringLiteral("Hot")); // a category with children opens them
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {},
                          cats->visualItemRect(cats->topLevelItem(0)).center());
        // Clicking Hot, which has no child categories, lists its two items.
        QCOMPARE(view.shownItems().size(), 2);

        auto* items = child<QListWidget>(&view, "lvItems");
        // Tea at row 1 leaves Coffee first; the tooltip joins the note, the price and a code line
        // that reads Tea.
        QCOMPARE(items->item(1)->text(), QStringLiteral("Tea"));
        QCOMPARE(items->item(1)->toolTip(), QStringLiteral("Black\nPrice: $ 2.00\nCode: Tea"));
        items->setCurrentRow(1);
        doubleClick(items, items->visualItemRect(items->item(1)));
        // The double click adds Tea with true and the 3 key adds it with false, so two requests
        // arrive in that order.
        QTest::keyClick(items, Qt::Key_3);
        QCOMPARE(adds.size(), 2);
        QCOMPARE(adds[0], (QVariantList{tea, true}));
        QCOMPARE(adds[1], (QVariantList{tea, false}));

        view.setItemsView(CatalogueViewType::Details);
        QCOMPARE(views.last(), (QVariantList{2, 2}));
        auto* details = child<QTreeWidget>(&view, "lvItemsDetails");
        QVERIFY(details->isVisible());
        // The details list shows the price in column 2 in the same "$ 2.00" form as the tooltip.
        QCOMPARE(details->topLevelItem(1)->text(2), QStringLiteral("$ 2.00"));
        view.setItemsView(CatalogueViewType::Buttons);
        QCOMPARE(items->gridSize(), QSize(75, 75)); // an item icon's 65 pixels and 10 each way

        // Back to top returns to the top category list and empties the item list.
        click(&view, "btnBackToTop");
        QCOMPARE(cats->topLevelItem(0)->text(0), QStringLiteral("Drinks"));
        QVERIFY(view.shownItems().isEmpty());
    }
};

VELMORA_TEST_MAIN(TstOrderDialogs)
#include "tst_orderdialogs.moc"
