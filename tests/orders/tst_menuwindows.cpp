// The catalogue windows driven as an owner entering a menu would: items, categories, modifiers
// and icons.
#include "core/RecordRules.h"
#include "orders/ItemCatalogue.h"
#include "orders/PriceSchedule.h"
#include "orders/ui/IconBox.h"
#include "orders/ui/ItemStockPages.h"
#include "orders/ui/TfrmItemCats.h"
#include "orders/ui/TfrmItemMods.h"
#include "orders/ui/TfrmItems.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtEndian>

using namespace velmora;
using velmora::test::child;
using velmora::test::click;
using velmora::test::enterInCell;
using velmora::test::ScriptedPrompter;
using velmora::test::showActive;
using velmora::test::TestDb;
using velmora::test::type;

namespace {
// Clicks the centre of the row's first cell on the viewport, so the view handles it as a user's
// click and whatever runs on leaving the current row runs too; the duplicate-code test relies on
// that posting.
void clickRow(QWidget* w, const char* grid, int row)
{
    auto* g = child<QTableView>(w, grid);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
}

// Only the first tax is calculated and named, so the item window is expected to label cbapplytax
// "VAT" and hide cbapplytax2; the data folder is the test temp directory, under which the
// save-all-icons test looks for an Icons folder.
MenuWindowSettings settings()
{
    MenuWindowSettings s;
    s.calcTax = {true, false, false, false};
    s.taxName = {QStringLiteral("VAT"), QString(), QString(), QString()};
    // Index 1 names the second custom field, the one the item test fills through edcfield2 and
    // reads back from cfield2.
    s.customFieldName[1] = QStringLiteral("Allergens");
    s.dataDir = test::TestTmpDir();
    return s;
}

// Writes a solid red PNG of the given size into the temp directory and returns its path; the icon
// tests use the red to tell the picture apart from the white margins LoadIcon adds around it.
QString pngOf(int w, int h, const QString& name)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = test::TestTmpDir() + QLatin1Char('/') + name;
    img.save(path, "PNG");
    return path;
}
} // namespace

class TstMenuWindows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test function, so the record rules are registered,
    // with an empty argument, before any window validates a record.
    void initTestCase() { RegisterCoreRecordRules({}); }

    void anOwnerAddsAnItemWithAPriceCategoryTaxAndHappyHour()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (3, 'Drinks')"));
        ScriptedPrompter p;
        TfrmItems w(db, p, settings());
        showActive(&w);
        // With no items in the table yet, Delete starts disabled; Insert on the grid then starts a
        // new item, which must get a positive id and put the focus in the name field.
        QVERIFY(!child<QPushButton>(&w, "btDelete")->isEnabled());
        QTest::keyClick(child<QTableView>(&w, "grdItems"), Qt::Key_Insert);
        const int id = w.currentItemId();
        QVERIFY(id > 0);
        QVERIFY(child<QLineEdit>(&w, "edname")->hasFocus());
        QTest::keyClicks(child<QLineEdit>(&w, "edname"), QStringLiteral("Draught beer"));
        type(&w, "edprice", QStringLiteral("5.00"));
        type(&w, "edcode", QStringLiteral("B1"));
        auto* cat = child<QComboBox>(&w, "cbCategory");
        cat->setCurrentIndex(cat->findText(QStringLiteral("Drinks")));
        // QComboBox::setCurrentIndex does not emit activated, which fires only on user
        // interaction, so the test emits it to make the window take the category as it would a
        // user's choice.
        emit cat->activated(cat->currentIndex());
        QCOMPARE(child<QCheckBox>(&w, "cbapplytax")->text(), QStringLiteral("VAT"));
        QVERIFY(child<QCheckBox>(&w, "cbapplytax")->isVisibleTo(&w));
        QVERIFY(!child<QCheckBox>(&w, "cbapplytax2")->isVisibleTo(&w));
        child<QCheckBox>(&w, "cbapplytax")->click();
        type(&w, "edcfield2", QStringLiteral("gluten"));

        // Page 3 of pcItem holds the price schedule controls used next.
        child<QTabWidget>(&w, "pcItem")->setCurrentIndex(3);
        click(&w, "btSchedAdd");
        type(&w, "edSchedPrice", QStringLiteral("3.5"));
        type(&w, "edFromTime", QStringLiteral("17:00"));
        type(&w, "edToTime", QStringLiteral("19:00"));
        // Tab moves the focus out of the last time field before the schedule is switched on and
        // the item is saved with Ctrl+S.
        QTest::keyClick(child<QLineEdit>(&w, "edToTime"), Qt::Key_Tab);
        child<QCheckBox>(&w, "cbUsePriceSched")->click();
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        // An empty error list shows the save passed every check.
        QCOMPARE(p.errors, QStringList());

        const QSqlRecord r =
            db.rows(
                  QStringLiteral("select name, price, code, itemcatid, applytax, usepricesched, cfield2 from "
                                 "Item where itemid=:i"),
                  {{QStringLiteral("i"), id}})
                .first();
        QCOMPARE(r.value(0).toString(), QStringLiteral("Draught beer"));
        QCOMPARE(r.value(1).toDouble(), 5.0);
        QCOMPARE(r.value(2).toString(), QStringLiteral("B1"));
        QCOMPARE(r.value(3).toInt(), 3);
        // applytax and usepricesched are read as text and trimmed, so a padded "1" still compares
        // equal.
        QCOMPARE(r.value(4).toString().trimmed(), QStringLiteral("1"));
        QCOMPARE(r.value(5).toString().trimmed(), QStringLiteral("1"));
        QCOMPARE(r.value(6).toString(), QStringLiteral("gluten"));
        // 18:00 falls inside the 17:00 to 19:00 window, so the scheduled 3.5 is expected instead
        // of the 5.00 list price.
        QCOMPARE(ScheduledPrice(db, id, false, 5, QDateTime(QDate(2026, 12, 9), QTime(18, 0))), 3.5);
        // The chooser of the order screen finds it.
        const QList<ChooserRow> found =
            ChooserItems(db, OrderEngineSettings{}, 0, ChooserMode::SaleItems, QStringLiteral("draught"));
        // The lower-case "draught" still finds "Draught beer", so the chooser's match ignores
        // case.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().itemid, id);
        // The list shows what was written.
        QCOMPARE(child<QTableView>(&w, "grdItems")->model()->index(0, 1).data().toString(),
                 QStringLiteral("Draught beer"));
    }

    // A new item is kept once saved with its name and category; Cancel, or leaving it untouched,
    // takes it away again.
    void aNewItemIsKeptOnlyWhenSavedWithItsNameAndCategory()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (3, 'Drinks')"));
        const auto count = [&] { return db.scalar(QStringLiteral("select count(*) from Item")).toInt(); };
        const int before = count();
        ScriptedPrompter p;
        TfrmItems w(db, p, settings());
        showActive(&w);
        click(&w, "btAdd");
        // Save with nothing entered fails on the name; once the name is typed the next Save fails
        // on the category, which gives the two errors checked below, in that order.
        click(&w, "btSave");
        type(&w, "edname", QStringLiteral("Lemonade"));
        click(&w, "btSave");
        QCOMPARE(p.errors, (QStringList{QStringLiteral("\"Name\" must be filled in."),
                                        QStringLiteral("\"Category\" must be filled in.")}));
        // Escape cancels the unsaved item: the row count is back to where it started and no item
        // is current.
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(count(), before);
        QCOMPARE(w.currentItemId(), 0);

        click(&w, "btAdd");
        // Hiding the window while a fresh, untouched item is open drops it without a third error.
        w.hide();
        QCOMPARE(count(), before);
        QCOMPARE(p.errors.size(), 2);

        showActive(&w);
        click(&w, "btAdd");
        type(&w, "edname", QStringLiteral("Lemonade"));
        auto* cat = child<QComboBox>(&w, "cbCategory");
        cat->setCurrentIndex(cat->findText(QStringLiteral("Drinks")));
        emit cat->activated(cat->currentIndex());
        click(&w, "btSave");
        QTest::keyClick(&w, Qt::Key_Escape); // nothing left to cancel
        // Only the saved Lemonade adds a row, and it carries category 3.
        QCOMPARE(count(), before + 1);
        QCOMPARE(db.scalar(QStringLiteral("select itemcatid from Item where name='Lemonade'")).toInt(), 3);
    }

    void aDuplicateCodeKeepsTheItemOnScreenWithItsText()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(
            QStringLiteral("insert into Item (code, name, price, status) values ('A', 'Apple juice', 2, 0)"));
        db.exec(QStringLiteral(
            "insert into Item (code, name, price, status) values ('B', 'Banana shake', 3, 0)"));
        ScriptedPrompter p;
        TfrmItems w(db, p, settings());
        showActive(&w);
        // Row 1 is "Banana shake"; giving it Apple juice's code "A" sets up the clash.
        clickRow(&w, "grdItems", 1);
        type(&w, "edcode", QStringLiteral("A"));
        type(&w, "edname", QStringLiteral("Banana smoothie"));
        clickRow(&w, "grdItems", 0); // leaving the item posts it
        QCOMPARE(p.errors, QStringList{QStringLiteral(
                               "The list of items already contains an item with this code.\nPlease enter "
                               "another code.")});
        // After the refused post the grid stays on row 1, the typed name is kept and the focus
        // goes to the code field, while the stored row still has its old name.
        QCOMPARE(child<QTableView>(&w, "grdItems")->currentIndex().row(), 1);
        QCOMPARE(child<QLineEdit>(&w, "edname")->text(), QStringLiteral("Banana smoothie"));
        QVERIFY(child<QLineEdit>(&w, "edcode")->hasFocus());
        QCOMPARE(db.scalar(QStringLiteral("select name from Item where code='B'")).toString(),
                 QStringLiteral("Banana shake"));
        // With a free code the same edit saves, so the item is stored as B2 under its new name.
        type(&w, "edcode", QStringLiteral("B2"));
        click(&w, "btSave");
        QCOMPARE(db.scalar(QStringLiteral("select name from Item where code='B2'")).toString(),
                 QStringLiteral("Banana smoothie"));
        QCOMPARE(child<QLineEdit>(&w, "edname")->maxLength(), 100);
    }

    void searchListsMatchesAndDeleteAsksFirst()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(QStringLiteral("insert into Item (code, name, price, status) values ('C1', 'Cola', 2, 0)"));
        db.exec(QStringLiteral(
            "insert into Item (code, name, price, status, note) values ('T1', 'Tonic', 2, 0, 'not a cola')"));
        db.exec(QStringLiteral("insert into Item (code, name, price, status) values ('W1', 'Water', 1, 0)"));
        ScriptedPrompter p;
        TfrmItems w(db, p, settings());
        showActive(&w);
        auto* search = child<QComboBox>(&w, "cbSearch");
        QTest::keyClicks(search->lineEdit(), QStringLiteral("COLA"));
        QTest::keyClick(search->lineEdit(), Qt::Key_Return);
        auto* grid = child<QTableView>(&w, "grdItems");
        // "COLA" matches Cola by its name and Tonic by its note "not a cola", so the search
        // ignores case and reads the note too; Water is left out.
        QCOMPARE(grid->model()->rowCount(), 2);
        // The scripted No makes the Delete key's question leave the list as it was; the scripted
        // Yes then lets btDelete remove Cola from the list and from the table, 3 rows down to 2.
        p.answerYesNo(false);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(p.shown.last(), QStringLiteral("Delete item \"Cola\"?"));
        QCOMPARE(grid->model()->rowCount(), 2);
        p.answerYesNo(true);
        click(&w, "btDelete");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from Item")).toInt(), 2);
        // Clear drops the search, listing the two items left.
        click(&w, "btClear");
        QCOMPARE(grid->model()->rowCount(), 2);
    }

    void stockButtonsMoveStockThroughTheEngine()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(QStringLiteral(
            "insert into Item (code, name, price, status, isstockitem) values ('S', 'Sugar', 1, 0, '1')"));
        ScriptedPrompter p;
        MenuWindowSettings s = settings();
        TfrmItems w(db, p, s);
        showActive(&w);
        auto* page = w.findChild<ItemInventoryPage*>();
        child<QTabWidget>(&w, "pcItem")->setCurrentWidget(page);
        // askStockChange is set to answer 10 without a dialog; after adding, the label shows 10 on
        // hand and InvChange sums to 10.
        page->askStockChange = [](const QString&) { return std::make_optional(std::make_pair(10.0, 2.0)); };
        click(&w, "btAddToStock");
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(db.scalar(QStringLiteral("select sum(qty) from InvChange")).toDouble(), 10.0);
        QCOMPARE(child<QLabel>(&w, "lbOnHand")->text(), QStringLiteral("10"));
        page->askStockChange = [](const QString&) { return std::make_optional(std::make_pair(11.0, 0.0)); };
        click(&w, "btRemoveFromStock");
        // Removing 11 from the 10 on hand is refused with an error; removing 4 then leaves 6, both
        // on the label and as the InvChange sum 10 - 4.
        QCOMPARE(p.errors, QStringList{QStringLiteral("Cannot remove from stock this quantity")});
        page->askStockChange = [](const QString&) { return std::make_optional(std::make_pair(4.0, 0.0)); };
        click(&w, "btRemoveFromStock");
        QCOMPARE(child<QLabel>(&w, "lbOnHand")->text(), QStringLiteral("6"));
        QCOMPARE(db.scalar(QStringLiteral("select sum(qty) from InvChange")).toDouble(), 6.0);
    }

    void itemsAreImportedThroughTheImportWindowsColumnList()
    {
        TestDb t;
        ScriptedPrompter p;
        MenuWindowSettings s = settings();
        // The first and third taxes are calculated, the third named "PST", so the offered import
        // columns end with a PST column, which is not among the checked targets.
        s.calcTax = {true, false, true, false};
        s.taxName[2] = QStringLiteral("PST");
        TfrmItems w(t.db(), p, s);
        QList<ImportColumn> seen;
        // runImport receives the column list the window offers and here imports one tab-separated
        // line through ImportDelimitedLines, so Z1, Zest, 1.5 and lemon land in the four checked
        // targets in order.
        w.runImport = [&](const QList<ImportColumn>& columns) {
            seen = columns;
            return ImportDelimitedLines(t.db(), QStringLiteral("Item"), columns,
                                        {QStringLiteral("Z1\tZest\t1.5\tlemon")}, QLatin1Char('\t'))
                .ok;
        };
        click(&w, "btImport");
        QStringList targets;
        for (const ImportColumn& c : seen)
            if (c.checked) targets << c.target;
        QCOMPARE(targets, (QStringList{QStringLiteral("code"), QStringLiteral("name"),
                                       QStringLiteral("price"), QStringLiteral("note")}));
        QCOMPARE(seen.last().caption, QStringLiteral("PST"));
        // One row in the grid shows the window reloads its list after the import reports success.
        QCOMPARE(child<QTableView>(&w, "grdItems")->model()->rowCount(), 1);
    }

    void saveAllIconsWritesOneFilePerItemAndSaysWhere()
    {
        TestDb t;
        Db& db = t.db();
        // The 130 by 65 picture becomes a 65 by 65 icon, and both items get the same icon bytes.
        const QByteArray icon = LoadIcon(pngOf(130, 65, QStringLiteral("wide.png")), 65, 65);
        QVERIFY(!icon.isEmpty());
        // The two names are expected to reduce to the same file name, "Caf Latte 2", once the é
        // and the # are dropped; the second file then gets " (2)" so neither overwrites the other.
        for (const char* name : {"Café Latte #2", "Caf Latte 2"})
            db.exec(QStringLiteral("insert into Item (name, largeicon, status) values (:n, :i, 0)"),
                    {{QStringLiteral("n"), QString::fromUtf8(name)}, {QStringLiteral("i"), icon}});
        ScriptedPrompter p;
        TfrmItems w(db, p, settings());
        // The window is never shown; the button still writes the files and reports the folder
        // through the prompter.
        click(&w, "btSaveAllIcons");
        const QString folder = test::TestTmpDir() + QStringLiteral("/Icons");
        QCOMPARE(p.shown.last(),
                 QStringLiteral("All icons have been successfully saved to the folder:\n") + folder);
        for (const char* file : {"/Caf Latte 2.bmp", "/Caf Latte 2 (2).bmp"}) {
            const QImage saved(folder + QString::fromUtf8(file));
            QCOMPARE(saved.size(), QSize(65, 65));
        }
    }

    void aLoadedPictureIsCentredOnTheIconWithMargins()
    {
        const QByteArray bitmap = LoadIcon(pngOf(130, 65, QStringLiteral("banner.png")), 65, 65);
        QVERIFY(bitmap.startsWith("BM"));
        // In the BMP format the bits-per-pixel field sits at byte 28, 14 bytes of file header plus
        // 14 into the info header, so 24 means three bytes per pixel with no alpha.
        QCOMPARE(qFromLittleEndian<quint16>(bitmap.constData() + 28), quint16(24)); // bits per pixel
        const QImage icon = QImage::fromData(bitmap);
        QCOMPARE(icon.size(), QSize(65, 65));
        // Scaled to fit 65 wide, the 130 by 65 banner is about 32 rows high and centred, leaving
        // white bands above and below: rows 2 and 62 are white, row 32 is red.
        QCOMPARE(QColor(icon.pixel(32, 2)), QColor(Qt::white));
        QCOMPARE(QColor(icon.pixel(32, 32)), QColor(Qt::red));
        QCOMPARE(QColor(icon.pixel(32, 62)), QColor(Qt::white));
        // A picture that is no picture leaves nothing to store.
        QVERIFY(LoadIcon(test::TestTmpDir() + QStringLiteral("/missing.png"), 65, 65).isEmpty());
    }

    // Add writes nothing: Save writes the category once it has a name, Cancel leaves nothing.
    void aCategoryIsWrittenOnlyWhenSavedWithItsName()
    {
        TestDb t;
        Db& db = t.db();
        ScriptedPrompter p;
        TfrmItemCats w(db, p, settings());
        showActive(&w);
        auto* grid = child<QTableView>(&w, "grdItemCats");
        const auto count = [&] { return db.scalar(QStringLiteral("select count(*) from ItemCat")).toInt(); };
        click(&w, "btAdd");
        // Add shows a grid row but writes nothing to ItemCat.
        QCOMPARE(count(), 0);
        QCOMPARE(grid->model()->rowCount(), 1);
        enterInCell(); // Enter in the empty name posts it
        QCOMPARE(p.errors, QStringList{QStringLiteral("\"Name\" must be filled in.")});
        QCOMPARE(count(), 0);
        // Save on the still empty row fails again: a second error, and still no row written.
        click(&w, "btSave");
        QCOMPARE(p.errors.size(), 2);
        // Escape cancels the new row, leaving the grid empty.
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(grid->model()->rowCount(), 0);

        click(&w, "btAdd");
        // The new row's name editor has the focus, so the typed keys go into it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Soups"));
        enterInCell();
        click(&w, "btSave");
        QCOMPARE(count(), 1);
        // Column 0 of the grid holds the id the database gave the row.
        QCOMPARE(grid->model()->index(0, 0).data().toInt(),
                 db.scalar(QStringLiteral("select itemcatid from ItemCat where name='Soups'")).toInt());

        // Added and left without a name: closing drops it without a word.
        click(&w, "btAdd");
        w.hide();
        QCOMPARE(count(), 1);
        QCOMPARE(p.errors.size(), 2);
    }

    void aCategoryGetsANameColourAndIconAndKeepsItsItems()
    {
        TestDb t;
        Db& db = t.db();
        ScriptedPrompter p;
        TfrmItemCats w(db, p, settings());
        showActive(&w);
        click(&w, "btAdd");
        auto* grid = child<QTableView>(&w, "grdItemCats");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cocktails"));
        enterInCell();
        // The test reads the new category from ItemCat right after this Return on the grid,
        // without a Save click.
        QTest::keyClick(grid, Qt::Key_Return);
        const int id = db.scalar(QStringLiteral("select max(itemcatid) from ItemCat")).toInt();
        QCOMPARE(db.scalar(QStringLiteral("select name from ItemCat where itemcatid=:i"),
                           {{QStringLiteral("i"), id}})
                     .toString(),
                 QStringLiteral("Cocktails"));
        // 14480885 is the btcolor a category created without choosing a colour is expected to
        // hold.
        QCOMPARE(db.scalar(QStringLiteral("select btcolor from ItemCat where itemcatid=:i"),
                           {{QStringLiteral("i"), id}})
                     .toInt(),
                 14480885);
        // askColour answers red 0x10, green 0x20, blue 0x30 without a dialog; the stored 0x302010
        // puts red in the low byte and blue in the high byte.
        w.askColour = [](const QColor&) { return std::make_optional(QColor(0x10, 0x20, 0x30)); };
        click(&w, "btColour");
        // The scripted open-file answer is the path btLoadIcon loads, after which largeicon is no
        // longer null.
        p.answerOpenFile(pngOf(40, 40, QStringLiteral("cat.png")));
        click(&w, "btLoadIcon");
        QCOMPARE(db.scalar(QStringLiteral("select btcolor from ItemCat where itemcatid=:i"),
                           {{QStringLiteral("i"), id}})
                     .toInt(),
                 0x302010);
        QVERIFY(!db.scalar(QStringLiteral("select largeicon from ItemCat where itemcatid=:i"),
                           {{QStringLiteral("i"), id}})
                     .isNull());

        db.exec(QStringLiteral("insert into Item (name, itemcatid, status) values ('Mojito', :i, 0)"),
                {{QStringLiteral("i"), id}});
        // The question is the second last message because the refusal is shown after it; with
        // Mojito still in it, the category stays.
        p.answerYesNo(true);
        click(&w, "btDelete");
        QCOMPARE(p.shown.at(p.shown.size() - 2),
                 QStringLiteral("Are you sure you want to delete item category \"Cocktails\"?"));
        QVERIFY(p.errors.last().contains(QStringLiteral("still has items")));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ItemCat")).toInt(), 1);
    }

    void aModifierCategoryWithTwoModifiersIsEnteredFromTheKeyboard()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(QStringLiteral(
            "insert into Item (code, name, status, isstockitem) values ('M', 'Milk', 0, '1')"));
        const int milk = db.scalar(QStringLiteral("select itemid from Item where code='M'")).toInt();
        ScriptedPrompter p;
        TfrmItemMods w(db, p, settings());
        showActive(&w);
        click(&w, "btAddModCat");
        // btAddModCat leaves a line editor with the focus for the new category's name; Enter alone
        // then writes it to ModCat, with no Save step.
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Milk options"));
        enterInCell();
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(db.scalar(QStringLiteral("select name from ModCat")).toString(),
                 QStringLiteral("Milk options"));

        auto* mods = child<QTableView>(&w, "grdModifiers");
        for (const char* name : {"Oat milk", "Extra shot"}) {
            click(&w, "btAddModifier");
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(name));
            enterInCell();
        }
        // Column 1 of row 1 is Extra shot's price; the 0.80 typed there is read back as 0.8.
        mods->setCurrentIndex(mods->model()->index(1, 1));
        mods->edit(mods->currentIndex());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.80"));
        enterInCell();
        mods->setCurrentIndex(mods->model()->index(0, 0));
        // askStockItem answers Milk's id without a dialog, and the link goes to the current
        // modifier, row 0, Oat milk.
        w.askStockItem = [milk] { return std::make_optional(milk); };
        click(&w, "btChooseStockItem");
        QCOMPARE(child<QLabel>(&w, "lbStockItem")->text(), QStringLiteral("Milk"));
        QCOMPARE(p.errors, QStringList());
        const QList<QSqlRecord> rows =
            db.rows(QStringLiteral("select name, price, itemid from Modifier order by modifierid"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("Oat milk"));
        QCOMPARE(rows[0].value(2).toInt(), milk);
        QCOMPARE(rows[1].value(1).toDouble(), 0.8);

        click(&w, "btDeleteModCat");
        // Refused while its two modifiers remain, the category is not deleted.
        QVERIFY(p.errors.last().contains(QStringLiteral("still has modifiers")));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ModCat")).toInt(), 1);
    }
};

VELMORA_TEST_MAIN(TstMenuWindows)
#include "tst_menuwindows.moc"
