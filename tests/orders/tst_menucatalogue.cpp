// The menu catalogue as the owner keeps it: items, their search, export and import, timed
// prices, categories, modifiers and icon files.
#include "core/DataImport.h"
#include "core/DelimitedText.h"
#include "core/RecordRules.h"
#include "inventory/ItemInventory.h"
#include "orders/ItemCategories.h"
#include "orders/ItemIcons.h"
#include "orders/ItemModifiers.h"
#include "orders/MenuItems.h"
#include "orders/PriceSchedule.h"
#include "orders/PriceScheduleRows.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QFile>

using namespace velmora;
using velmora::test::TestDb;

namespace {
// Writes an Item row with plain SQL, so none of the save checks tried later apply, and returns the
// new itemid from the insert's returning clause. The price defaults to 1 and the note and
// alternative name to empty strings. Tests use it to set up existing rows, including one whose
// code a later save or import must refuse.
int addItem(Db& db, const QString& code, const QString& name, double price = 1, const QString& note = {},
            const QString& altname = {})
{
    return db.insertReturning(
        QStringLiteral("insert into Item (code, name, price, note, altname) values (:c, :n, :p, :note, "
                       ":alt) returning itemid"),
        {{QStringLiteral("c"), code},
         {QStringLiteral("n"), name},
         {QStringLiteral("p"), price},
         {QStringLiteral("note"), note},
         {QStringLiteral("alt"), altname}});
}

// A new category with the defaults, written under a name.
ItemCatRow savedCat(Db& db, const QString& name)
{
    // Starts from NewItemCat's defaults, so fields the test leaves alone, such as btcolor, keep
    // their new-row values.
    ItemCatRow row = NewItemCat();
    row.name = name;
    // QVERIFY returns from the function it sits in, and that only compiles in a void function. The
    // lambda gives it one, so savedCat can still return its row. On failure the test is marked
    // failed and the unsaved row is still returned.
    [&] { QVERIFY(SaveItemCat(db, row).isEmpty()); }();
    return row;
}

// Keeps the rows' order, so a comparison of the result also checks how SearchItems sorted them.
QList<int> idsOf(const QList<ItemListRow>& rows)
{
    QList<int> ids;
    for (const ItemListRow& r : rows)
        ids << r.itemid;
    return ids;
}

// Binds the id to :id and reads the single count back as an int. The caller supplies the SQL,
// which must name the parameter :id.
int count(const Db& db, const char* sql, int id)
{
    return db.scalar(QString::fromUtf8(sql), {{QStringLiteral("id"), id}}).toInt();
}
} // namespace

// Each private slot is one QtTest case, run in declaration order. Slots ending in _data supply the
// rows that the slot of the same name fetches with QFETCH.
class TstMenuCatalogue : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first case, so the rules registered here apply to every save and import
    // below.
    void initTestCase() { RegisterCoreRecordRules({}); }

    void searchFindsCodeNameAltNameOrNoteInAnyCaseAndTakesTextLiterally()
    {
        // Each case builds its own TestDb, and db is only valid while t lives.
        TestDb t;
        Db& db = t.db();
        const int code = addItem(db, QStringLiteral("COLA1"), QStringLiteral("Soft drink"));
        const int name = addItem(db, QStringLiteral("D2"), QStringLiteral("Coca-Cola"));
        const int alt = addItem(db, QStringLiteral("D3"), QStringLiteral("Lemonade"), 1, {},
                                QStringLiteral("cola light"));
        const int note = addItem(db, QStringLiteral("D4"), QStringLiteral("Iced tea"), 1,
                                 QStringLiteral("Tastes like COLA"));
        addItem(db, QStringLiteral("D5"), QStringLiteral("Water"));
        const int percent = addItem(db, QStringLiteral("D6"), QStringLiteral("50% off"));
        const int quote = addItem(db, QStringLiteral("D7"), QStringLiteral("Chef's salad"));
        // "cola" matches a code, a name, an alternative name and a note in mixed case, while Water
        // does not match. Sorted by code ascending this gives COLA1, D2, D3, D4.
        QCOMPARE(idsOf(SearchItems(db, QStringLiteral("cola"), ItemListColumn::Code, false)),
                 (QList<int>{code, name, alt, note}));
        // The spaces around "Cola" do not stop the match. The true argument reverses the code
        // order to D4, D3, D2, COLA1.
        QCOMPARE(idsOf(SearchItems(db, QStringLiteral("  Cola "), ItemListColumn::Code, true)),
                 (QList<int>{note, alt, name, code}));
        // Pattern characters and quotes are text, never SQL or wildcards.
        QCOMPARE(idsOf(SearchItems(db, QStringLiteral("50%"), ItemListColumn::Code, false)),
                 QList<int>{percent});
        // The apostrophe is matched as a character of the name and does not break the query.
        QCOMPARE(idsOf(SearchItems(db, QStringLiteral("f's"), ItemListColumn::Code, false)),
                 QList<int>{quote});
        // No item holds an underscore, so the result is empty. If "_" were read as a one-character
        // wildcard, all seven items would match.
        QVERIFY(SearchItems(db, QStringLiteral("_"), ItemListColumn::Code, false).isEmpty());
        // Empty text applies no filter and lists all seven items.
        QCOMPARE(SearchItems(db, QString(), ItemListColumn::Name, false).size(), 7);
    }

    // AddItem writes the row straight away and returns its id, so LoadItem can read the defaults
    // back at once.
    void anAddedItemIsWrittenAtOnceWithTheDefaultsOfANewRow()
    {
        TestDb t;
        const int id = AddItem(t.db());
        const QVariantMap item = LoadItem(t.db(), id);
        QCOMPARE(item.value(QStringLiteral("name")).toString(), QString());
        QCOMPARE(item.value(QStringLiteral("price")).toDouble(), 0.0);
        QCOMPARE(item.value(QStringLiteral("status")).toInt(), 0);
        // The flags are compared as the text "1" or "0", the way LoadItem returns them.
        for (const char* on : {"issaleitem", "ispurchaseitem", "isstockitem", "returntostock"})
            QCOMPARE(item.value(QString::fromUtf8(on)).toString(), QStringLiteral("1"));
        for (const char* off : {"nontaxable", "askforprice", "hascomps", "usepricesched"})
            QCOMPARE(item.value(QString::fromUtf8(off)).toString(), QStringLiteral("0"));
    }

    void savingRefusesDuplicateCodesAndOverLongTextsAndWritesNothing()
    {
        TestDb t;
        Db& db = t.db();
        addItem(db, QStringLiteral("A1"), QStringLiteral("Espresso"));
        const int id = addItem(db, QStringLiteral("B1"), QStringLiteral("Latte"));
        QVariantMap item = LoadItem(db, id);
        item[QStringLiteral("code")] = QStringLiteral("A1");
        item[QStringLiteral("name")] = QStringLiteral("Latte macchiato");
        // The refusal names the column at fault together with its message. The empty map means no
        // labels are given for the columns.
        ItemRefusal r = SaveItem(db, item, {});
        QCOMPARE(r.column, QStringLiteral("code"));
        QVERIFY(r.text.contains(QStringLiteral("already contains an item with this code")));
        // Reloading still gives "Latte", so the refused save changed neither the code nor the
        // name.
        QCOMPARE(LoadItem(db, id).value(QStringLiteral("name")).toString(), QStringLiteral("Latte"));

        item = LoadItem(db, id);
        // 101 characters, one more than the name column holds.
        item[QStringLiteral("name")] = QString(101, QLatin1Char('x'));
        // The label map turns "Name:" into "Name" in the message, with the trailing colon dropped.
        r = SaveItem(db, item, {{QStringLiteral("name"), QStringLiteral("Name:")}});
        QCOMPARE(r.column, QStringLiteral("name"));
        QCOMPARE(r.text, QStringLiteral("\"Name\" is too long: it holds at most 100 characters."));

        item = LoadItem(db, id);
        // A null double price is saved as 0 and reads back as not null, as the next checks show.
        item[QStringLiteral("price")] = QVariant(QMetaType(QMetaType::Double));
        // The HTML recipe is stored and read back character for character.
        item[QStringLiteral("recipe")] = QStringLiteral("<p>Pull a <b>double</b> shot</p>");
        QVERIFY(SaveItem(db, item, {}).text.isEmpty());
        const QVariantMap back = LoadItem(db, id);
        QCOMPARE(back.value(QStringLiteral("price")).toDouble(), 0.0);
        QVERIFY(!back.value(QStringLiteral("price")).isNull());
        QCOMPARE(back.value(QStringLiteral("recipe")).toString(),
                 QStringLiteral("<p>Pull a <b>double</b> shot</p>"));
    }

    void deletingAnItemTakesItsComponentsScheduleStockAndSalesLocations()
    {
        TestDb t;
        Db& db = t.db();
        const int id = addItem(db, QStringLiteral("K"), QStringLiteral("Kir"));
        const int other = addItem(db, QStringLiteral("W"), QStringLiteral("Wine"));
        // Makes Wine a component of Kir. Only the rows keyed on Kir's itemid are expected to go.
        db.exec(QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (:i, :o, 1)"),
                {{QStringLiteral("i"), id}, {QStringLiteral("o"), other}});
        db.exec(QStringLiteral("insert into PriceSchedule (itemid, price) values (:i, 2)"),
                {{QStringLiteral("i"), id}});
        db.exec(QStringLiteral(
                    "insert into InvChange (stocklocid, itemid, qty, avqty, cost, changetypeid, orderitemid) "
                    "values "
                    "(1, :i, 5, 5, 1, 14, 0)"),
                {{QStringLiteral("i"), id}});
        db.exec(QStringLiteral("insert into SalesLoc (saleslocid, name) values (1, 'Bar')"));
        db.exec(QStringLiteral("insert into ItemSalesLoc (itemid, saleslocid) values (:i, 1)"),
                {{QStringLiteral("i"), id}});
        // The question quotes the item name as given.
        QCOMPARE(DeleteItemQuestion(QStringLiteral("Kir")), QStringLiteral("Delete item \"Kir\"?"));
        DeleteItem(db, id);
        // Each table that holds rows for Kir must have none left after DeleteItem.
        for (const char* sql :
             {"select count(*) from Item where itemid=:id", "select count(*) from ItemComp where itemid=:id",
              "select count(*) from PriceSchedule where itemid=:id",
              "select count(*) from InvChange where itemid=:id",
              "select count(*) from ItemSalesLoc where itemid=:id"})
            QCOMPARE(count(db, sql, id), 0);
        // Wine, used as Kir's component, survives the deletion.
        QCOMPARE(count(db, "select count(*) from Item where itemid=:id", other), 1);
    }

    void exportWritesAHeaderAndOneTabbedLinePerItemInKeyOrder()
    {
        TestDb t;
        Db& db = t.db();
        // The name holds a tab, and the alternative name holds a non-ASCII letter.
        addItem(db, QStringLiteral("B2"), QStringLiteral("Tea\twith milk"), 2.5, QStringLiteral("hot"),
                QStringLiteral("Té"));
        addItem(db, QStringLiteral("A1"), QStringLiteral("Water"), 10, QString());
        // Rows come in itemid order, B2 before A1, not in code order. The tab inside the name
        // becomes a space, so every line keeps five fields. Prices print without trailing zeros
        // (2.5 and 10), empty texts give empty fields, and every line, the header included, ends
        // in CRLF.
        QCOMPARE(ItemsExportText(db), QStringLiteral("Code\tName\tAlternative name\tPrice\tNote\r\n"
                                                     "B2\tTea with milk\tTé\t2.5\thot\r\n"
                                                     "A1\tWater\t\t10\t\r\n"));
        const QString file = test::TestTmpDir() + QStringLiteral("/items.txt");
        QVERIFY(ExportItems(db, file).isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds exactly the exported text, read back as UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), ItemsExportText(db));
        // An unwritable path returns a non-empty error text rather than an empty one.
        QVERIFY(!ExportItems(db, QStringLiteral("/nonexistent/folder/items.txt")).isEmpty());
    }

    void nextCsvFieldCutsFieldsAsSpreadsheetsQuoteThem_data()
    {
        // Each row gives the line before the call, the field it should return, and what should be
        // left of the line after the call.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rest");
        QTest::newRow("plain") << QStringLiteral("a,b,c") << QStringLiteral("a") << QStringLiteral("b,c");
        QTest::newRow("last") << QStringLiteral("c") << QStringLiteral("c") << QString();
        // A leading separator yields an empty field, and only the separator is consumed.
        QTest::newRow("empty field") << QStringLiteral(",b") << QString() << QStringLiteral("b");
        QTest::newRow("quoted with separator")
            << QStringLiteral("\"a,b\",c") << QStringLiteral("a,b") << QStringLiteral("c");
        // Inside quotes a doubled quote stands for one quote character. The closing quote and the
        // comma after it are both removed.
        QTest::newRow("doubled quote inside")
            << QStringLiteral("\"say \"\"hi\"\"\",x") << QStringLiteral("say \"hi\"") << QStringLiteral("x");
        // The doubled quote right before the comma does not close the field, so the comma stays
        // part of the field.
        QTest::newRow("doubled quote before separator")
            << QStringLiteral("\"a\"\",b\",c") << QStringLiteral("a\",b") << QStringLiteral("c");
        QTest::newRow("unterminated quote")
            << QStringLiteral("\"abc") << QStringLiteral("ab") << QStringLiteral("\"abc");
        QTest::newRow("empty line") << QString() << QString() << QString();
    }
    void nextCsvFieldCutsFieldsAsSpreadsheetsQuoteThem()
    {
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, rest);
        // NextCsvField returns the first field and cuts it and its separator off the line it was
        // given.
        QCOMPARE(NextCsvField(line, QLatin1Char(',')), field);
        QCOMPARE(line, rest);
    }

    void importFillsTickedColumnsInOrderOverTheDefaultsOfANewItem()
    {
        TestDb t;
        Db& db = t.db();
        db.exec(QStringLiteral("insert into ItemCat (itemcatid, name) values (7, 'Drinks')"));
        // Each column holds a label, a target column and whether it is ticked. Only ticked columns
        // take a field from the line, so Barcode consumes none and each line carries five fields.
        const QList<ImportColumn> columns{
            {QStringLiteral("Code:"), QStringLiteral("code"), true},
            {QStringLiteral("Barcode:"), QStringLiteral("barcode"), false},
            {QStringLiteral("Name:"), QStringLiteral("name"), true},
            {QStringLiteral("Price:"), QStringLiteral("price"), true},
            {QStringLiteral("Note:"), QStringLiteral("note"), true},
            {QStringLiteral("Category"), QStringLiteral("itemcatid,integer"), true}};
        // The first line gives price "2,5" with a comma, which is read as 2.5, then an empty note
        // and category 7. The second line quotes "Tonic; dry", so the ';' inside it does not split
        // the field.
        const ImportOutcome out = ImportDelimitedLines(
            db, QStringLiteral("Item"), columns,
            {QStringLiteral("C1;Cola;2,5;;7"), QStringLiteral("C2;\"Tonic; dry\";3;bitter;7")},
            QLatin1Char(';'));
        // On failure the outcome's error text is printed with the failed check.
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.count, 2);
        const int cola = db.scalar(QStringLiteral("select itemid from Item where code='C1'")).toInt();
        const QVariantMap item = LoadItem(db, cola);
        QCOMPARE(item.value(QStringLiteral("name")).toString(), QStringLiteral("Cola"));
        QCOMPARE(item.value(QStringLiteral("price")).toDouble(), 2.5);
        QVERIFY(item.value(QStringLiteral("note")).isNull()); // an empty field leaves the column as it was
        QCOMPARE(item.value(QStringLiteral("itemcatid")).toInt(), 7);
        // Offered on the order screen like an item added by hand.
        QCOMPARE(item.value(QStringLiteral("issaleitem")).toString(), QStringLiteral("1"));
        // The status and sale flag match those of a hand-added item, so unfilled columns take the
        // new-item defaults.
        QCOMPARE(item.value(QStringLiteral("status")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select name from Item where code='C2'")).toString(),
                 QStringLiteral("Tonic; dry"));
        // The message text is built from the count alone.
        QCOMPARE(ImportedText(2), QStringLiteral("Successfully imported 2 records"));
    }

    void aRefusedLineStopsTheImportAndNothingIsWritten_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("error");
        QTest::newRow("duplicate code")
            << QStringList{QStringLiteral("N1\tNew"), QStringLiteral("X1\tTaken")}
            << QStringLiteral("Line 2: The list of items already contains an item with this "
                              "code.\nPlease enter another code.");
        QTest::newRow("duplicate inside the file")
            << QStringList{QStringLiteral("N1\tNew"), QStringLiteral("N1\tAgain")}
            << QStringLiteral("Line 2: The list of items already contains an item "
                              "with this code.\nPlease enter another code.");
        QTest::newRow("too long") << QStringList{QStringLiteral("N1\t") + QString(101, QLatin1Char('y'))}
                                  << QStringLiteral(
                                         "Line 1: \"Name\" is too long: it holds at most 100 characters.");
        // "cheap" cannot be read as a number, and the message quotes it.
        QTest::newRow("no number") << QStringList{QStringLiteral("N1\tNew\t2.5"),
                                                  QStringLiteral("N2\tOther\tcheap")}
                                   << QStringLiteral("Line 2: \"Price\" must be a number: \"cheap\".");
    }
    void aRefusedLineStopsTheImportAndNothingIsWritten()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, error);
        TestDb t;
        Db& db = t.db();
        addItem(db, QStringLiteral("X1"), QStringLiteral("Existing"));
        const QList<ImportColumn> columns{{QStringLiteral("Code:"), QStringLiteral("code"), true},
                                          {QStringLiteral("Name:"), QStringLiteral("name"), true},
                                          {QStringLiteral("Price:"), QStringLiteral("price"), true}};
        const ImportOutcome out =
            ImportDelimitedLines(db, QStringLiteral("Item"), columns, lines, QLatin1Char('\t'));
        QVERIFY(!out.ok);
        QCOMPARE(out.error, error);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from Item")).toInt(), 1);
    }

    void anExportCanBeImportedAgainWithItsHeaderSkipped()
    {
        TestDb t;
        Db& db = t.db();
        addItem(db, QStringLiteral("E1"), QStringLiteral("Eggs"), 4.25, QStringLiteral("free range"),
                QStringLiteral("Huevos"));
        // Splitting on CRLF leaves an empty piece after the last line, which SkipEmptyParts drops.
        const QStringList lines = ItemsExportText(db).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Clears the table so that E1 is not refused as a duplicate when it comes back.
        db.exec(QStringLiteral("delete from Item"));
        const QList<ImportColumn> columns{
            {QStringLiteral("Code:"), QStringLiteral("code"), true},
            {QStringLiteral("Name:"), QStringLiteral("name"), true},
            {QStringLiteral("Alternative name:"), QStringLiteral("altname"), true},
            {QStringLiteral("Price:"), QStringLiteral("price"), true},
            {QStringLiteral("Note:"), QStringLiteral("note"), true}};
        // Passing the export header makes the import skip that line. A count of 1 confirms that
        // only the data line was written.
        const ImportOutcome out = ImportDelimitedLines(db, QStringLiteral("Item"), columns, lines,
                                                       QLatin1Char('\t'), ItemsExportHeader());
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.count, 1);
        // Section 1 is the first data line after the header, which shows the values survived the
        // round trip.
        QCOMPARE(ItemsExportText(db).section(QStringLiteral("\r\n"), 1, 1),
                 QStringLiteral("E1\tEggs\tHuevos\t4.25\tfree range"));
    }

    void scheduleRowsAreWrittenOnSaveAndTheirPriceFollowsTheClock()
    {
        TestDb t;
        Db& db = t.db();
        const int beer = addItem(db, QStringLiteral("B"), QStringLiteral("Beer"), 5);
        // NewScheduleRow takes the item's price as the row's starting price, as the next line
        // checks.
        QList<ScheduleRow> rows{NewScheduleRow(5)};
        QCOMPARE(rows[0].price, 5.0);
        rows[0].price = 3;
        rows[0].fromtime = QTime(17, 0);
        rows[0].totime = QTime(19, 0);
        rows << NewScheduleRow(5);
        rows[1].price = 4;
        // Days run from Monday at index 0, so indexes 5 and 6 make this a Saturday and Sunday row.
        rows[1].days = {false, false, false, false, false, true, true};
        // The rows are passed by reference and get their new ids written back, in the order they
        // were saved.
        SaveSchedules(db, ScheduleOwner::Item, beer, rows, {});
        QVERIFY(rows[0].id > 0 && rows[1].id > rows[0].id);
        const QList<ScheduleRow> back = LoadSchedules(db, ScheduleOwner::Item, beer);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].fromtime, QTime(17, 0));
        // A row saved with no start date reads back with an invalid date.
        QVERIFY(!back[0].fromdate.isValid());
        QCOMPARE(back[1].days, rows[1].days);
        // Wednesday 2026-12-09: happy hour at six, the plain price at eight.
        QCOMPARE(ScheduledPrice(db, beer, false, 5, QDateTime(QDate(2026, 12, 9), QTime(18, 0))), 3.0);
        // 20:00 is outside that window, and the weekend row does not cover a Wednesday, so the
        // base price of 5 passed in is returned.
        QCOMPARE(ScheduledPrice(db, beer, false, 5, QDateTime(QDate(2026, 12, 9), QTime(20, 0))), 5.0);
        // 12 December 2026 is a Saturday, so the weekend row's price of 4 applies.
        QCOMPARE(ScheduledPrice(db, beer, false, 5, QDateTime(QDate(2026, 12, 12), QTime(20, 0))), 4.0);

        QList<ScheduleRow> kept{back[1]};
        kept[0].price = 4.5;
        // The last argument lists ids to delete. Saving only the second row with the first row's
        // id removes the first row and updates the second to 4.5.
        SaveSchedules(db, ScheduleOwner::Item, beer, kept, {back[0].id});
        QCOMPARE(LoadSchedules(db, ScheduleOwner::Item, beer).size(), 1);
        QCOMPARE(LoadSchedules(db, ScheduleOwner::Item, beer)[0].price, 4.5);
    }

    void daysRangeNamesTheSetDaysFromMonday_data()
    {
        QTest::addColumn<QList<bool>>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << QList<bool>{true, true, true, true, true, true, true}
                             << QStringLiteral("All Days");
        QTest::newRow("weekend") << QList<bool>{false, false, false, false, false, true, true}
                                 << QStringLiteral("Saturday, Sunday");
        // With no day set, the text is empty.
        QTest::newRow("none") << QList<bool>{false, false, false, false, false, false, false} << QString();
    }
    void daysRangeNamesTheSetDaysFromMonday()
    {
        QFETCH(QList<bool>, days);
        QFETCH(QString, text);
        ScheduleRow r;
        for (int d = 0; d < 7; ++d)
            r.days[size_t(d)] = days[d];
        QCOMPARE(DaysRange(r), text);
    }

    void aCategoryWithItemsOrSubcategoriesIsNotDeleted()
    {
        TestDb t;
        Db& db = t.db();
        const ItemCatRow drinks = savedCat(db, QStringLiteral("Drinks"));
        // btcolor comes from NewItemCat's defaults, not from the save.
        QCOMPARE(drinks.btcolor, 14480885);
        ItemCatRow wine = savedCat(db, QStringLiteral("Wine"));
        wine.parenticid = drinks.itemcatid;
        QVERIFY(SaveItemCat(db, wine).isEmpty());
        // Drinks is Wine's parent, so deleting it is refused with a text naming subcategories.
        QVERIFY(DeleteItemCatRefusal(db, drinks.itemcatid).contains(QStringLiteral("subcategories")));
        const int red = addItem(db, QStringLiteral("R"), QStringLiteral("Red"));
        db.exec(QStringLiteral("update Item set itemcatid=:c where itemid=:i"),
                {{QStringLiteral("c"), wine.itemcatid}, {QStringLiteral("i"), red}});
        // Red belongs to Wine, so that deletion is refused with a text naming items.
        QVERIFY(DeleteItemCatRefusal(db, wine.itemcatid).contains(QStringLiteral("items")));
        db.exec(QStringLiteral("delete from Item"));
        // Once no items belong to Wine and it has no children, the deletion is allowed and the
        // refusal is empty.
        QVERIFY(DeleteItemCatRefusal(db, wine.itemcatid).isEmpty());
        // The spaces around the name are trimmed in the question.
        QCOMPARE(DeleteItemCatQuestion(QStringLiteral(" Wine ")),
                 QStringLiteral("Are you sure you want to delete item category \"Wine\"?"));
    }

    void aCategoryCannotBecomeItsOwnAncestor()
    {
        TestDb t;
        Db& db = t.db();
        ItemCatRow a = savedCat(db, QStringLiteral("A"));
        ItemCatRow b = savedCat(db, QStringLiteral("B"));
        b.parenticid = a.itemcatid;
        QVERIFY(SaveItemCat(db, b).isEmpty());
        a.parenticid = b.itemcatid;
        // B is already A's child, so making B A's parent would form a loop, and the save is
        // refused.
        QVERIFY(!SaveItemCat(db, a).isEmpty());
        a.parenticid = a.itemcatid;
        // A category named as its own parent is refused too.
        QVERIFY(!SaveItemCat(db, a).isEmpty());
        // The first category is A, and its stored parent is still null, so neither refused save
        // wrote anything.
        QVERIFY(LoadItemCats(db).first().parenticid.isNull());
    }

    void modifiersAreWrittenTogetherAndTheirCategoryKeptWhileTheyExist()
    {
        TestDb t;
        Db& db = t.db();
        // AddModCat writes the category at once. Its new modcatid is what the modifier rows below
        // refer to.
        ModCatRow cat = AddModCat(db);
        cat.name = QStringLiteral("Sauces");
        QVERIFY(SaveModCat(db, cat).isEmpty());
        QList<ModifierRow> rows{NewModifierRow(cat.modcatid), NewModifierRow(cat.modcatid)};
        QVERIFY(!rows[0].usepricesched);
        rows[0].name = QStringLiteral("Ketchup");
        rows[1].name = QStringLiteral("Mayo");
        rows[1].price = 0.5;
        // With no ids to delete, both rows are written, and their new ids are set in the list
        // passed in.
        SaveModifiers(db, rows, {});
        QVERIFY(rows[0].modifierid > 0 && rows[1].modifierid > 0);
        // The category holds modifiers, so its deletion is refused.
        QVERIFY(DeleteModCatRefusal(db, cat.modcatid).contains(QStringLiteral("modifiers")));

        QList<ScheduleRow> sched{NewScheduleRow(0.5)};
        SaveSchedules(db, ScheduleOwner::Modifier, rows[1].modifierid, sched, {});
        QList<ModifierRow> kept{rows[1]};
        kept[0].price = 0.75;
        // Deleting Ketchup's id while saving Mayo at 0.75 leaves Mayo as the only modifier.
        SaveModifiers(db, kept, {rows[0].modifierid});
        const QList<ModifierRow> back = LoadModifiers(db, cat.modcatid);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].price, 0.75);
        // Mayo still belongs to the category, so the deletion is still refused.
        QVERIFY(DeleteModCatRefusal(db, cat.modcatid).contains(QStringLiteral("modifiers")));
        QList<ModifierRow> none;
        // An empty list with Mayo's id only deletes. The next check shows Mayo's schedule rows go
        // with it.
        SaveModifiers(db, none, {rows[1].modifierid});
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ModPriceSched")).toInt(), 0);
        QVERIFY(DeleteModCatRefusal(db, cat.modcatid).isEmpty());
        ModifierRow longName = NewModifierRow(cat.modcatid);
        longName.name = QString(51, QLatin1Char('m'));
        // A 51-character name makes CheckModifiers return a non-empty refusal.
        QVERIFY(!CheckModifiers(db, {longName}).isEmpty());
    }

    void iconCanvasKeepsThePictureInTheIconsProportions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("icon");
        QTest::addColumn<QRect>("canvas"); // size and where the picture goes
        // 130 by 65 into a square icon gives a 130 by 130 canvas, with the picture placed at top
        // (130 - 65) / 2 = 32.5, which becomes 32.
        QTest::newRow("wide") << QSize(130, 65) << QSize(65, 65) << QRect(0, 32, 130, 130);
        QTest::newRow("tall") << QSize(65, 130) << QSize(65, 65) << QRect(32, 0, 130, 130);
        // (100 - 41) / 2 = 29.5 becomes 30. Together with 32.5 becoming 32 in the first row,
        // halves round to the even neighbour.
        QTest::newRow("half rounds to even") << QSize(100, 41) << QSize(65, 65) << QRect(0, 30, 100, 100);
        // A 2:1 icon widens the canvas to 200 by 100, with the picture at left 50.
        QTest::newRow("wide icon") << QSize(100, 100) << QSize(100, 50) << QRect(50, 0, 200, 100);
        // When the proportions already match, the canvas is the picture's own size with no offset.
        QTest::newRow("same proportions") << QSize(130, 130) << QSize(65, 65) << QRect(0, 0, 130, 130);
    }
    void iconCanvasKeepsThePictureInTheIconsProportions()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, icon);
        QFETCH(QRect, canvas);
        // The result gives the canvas size and the picture's offset on it.
        const IconCanvas c = IconCanvasFor(picture.width(), picture.height(), icon.width(), icon.height());
        QCOMPARE(QRect(c.left, c.top, c.width, c.height), canvas);
    }

    void iconFilesAreNamedAfterTheCleanedNameAndNeverCollide()
    {
        // The é and the # are dropped, and the spaces stay.
        QCOMPARE(CleanIconName(QStringLiteral("Café Latte #2")), QStringLiteral("Caf Latte 2"));
        // Slashes, backslashes and colons are dropped, and '-' and '_' are kept.
        QCOMPARE(CleanIconName(QStringLiteral("a/b\\c:d-e_f")), QStringLiteral("abcd-e_f"));
        const QByteArray icon("BM");
        const QList<IconOwner> owners{{1, QStringLiteral("C1"), QStringLiteral("Café Latte #2"), icon},
                                      {2, QStringLiteral("C2"), QStringLiteral("Caf Latte 2"), icon},
                                      {3, QStringLiteral("X-9"), QStringLiteral("###"), icon},
                                      {4, QString(), QString(), icon},
                                      {5, QStringLiteral("C5"), QStringLiteral("caf latte 2"), icon}};
        // Owner 2 cleans to the same name as owner 1 and gets " (2)". Owner 3's name cleans to
        // nothing, so its code is used. Owner 4 has neither code nor name, so its id is used.
        // Owner 5 differs only in case, so it gets " (3)", which shows names are compared without
        // case.
        QCOMPARE(IconFileNames(owners),
                 (QStringList{QStringLiteral("Caf Latte 2.bmp"), QStringLiteral("Caf Latte 2 (2).bmp"),
                              QStringLiteral("X-9.bmp"), QStringLiteral("item 4.bmp"),
                              QStringLiteral("caf latte 2 (3).bmp")}));
        QCOMPARE(IconsSavedText(QStringLiteral("/data/Icons")),
                 QStringLiteral("All icons have been successfully saved to the folder:\n/data/Icons"));
    }

    void anRtfRecipeShowsAsItsText()
    {
        const QString rtf =
            QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                           "\\f0\\fs20 Boil the milk\\par Add {\\b caf\\'e9} \\u8364? and stir\\par}");
        // Text starting with an RTF header is recognised. HTML is not.
        QVERIFY(IsRtf(rtf));
        QVERIFY(!IsRtf(QStringLiteral("<p>plain</p>")));
        QCOMPARE(RtfToPlainText(rtf), QStringLiteral("Boil the milk\nAdd café € and stir"));
    }

    void theStockPanelSumsTheMovementsAtTheStockLocation()
    {
        TestDb t;
        Db& db = t.db();
        const int id = addItem(db, QStringLiteral("S"), QStringLiteral("Sugar"));
        db.exec(QStringLiteral(
                    "insert into InvChange (stocklocid, itemid, qty, avqty, cost, changetypeid, orderitemid) "
                    "values "
                    "(1, :i, 10, 10, 2, 14, 0)"),
                {{QStringLiteral("i"), id}});
        db.exec(QStringLiteral(
                    "insert into InvChange (stocklocid, itemid, qty, avqty, cost, changetypeid, orderitemid) "
                    "values "
                    "(1, :i, -4, -4, 2, 15, 0)"),
                {{QStringLiteral("i"), id}});
        // The two movements sum to a quantity of 10 - 4 = 6 and a value of 10 × 2 - 4 × 2 = 12, so
        // the average cost is 12 / 6 = 2.
        const StockFigures f = ItemStockFigures(db, id, 1);
        QCOMPARE(f.qty, 6.0);
        QCOMPARE(f.value, 12.0);
        QCOMPARE(f.averageCost(), 2.0);
        // Location 2 has no movements, so its quantity is 0.
        QCOMPARE(ItemStockFigures(db, id, 2).qty, 0.0);
    }
};

// The class is declared with Q_OBJECT in this .cpp file, so the moc output included after it
// supplies the meta-object code QtTest needs to find the slots.
VELMORA_TEST_MAIN(TstMenuCatalogue)
#include "tst_menucatalogue.moc"
