/*
 * Exercises scheduled prices, barcodes that carry a weight, price or amount, barcode lookup, the
 * scanner path through OrderEngine, the item chooser's text search and the category browser, most
 * of them against a fresh TestDb. Each data-driven slot pairs a *_data table with a slot that
 * QFETCHes every column by name, so names and types must agree on both sides. Schedule tests fix
 * the moment at kSaturdayNoon, so weekday, date and hour rules have one known answer. The engine
 * tests open an order in an OrderContext and turn the inventory module off before building
 * OrderEngine, then read the saved lines back with LoadOrderLines.
 */
#include "FakeOrderDialogs.h"
#include "core/Clock.h"
#include "orders/ItemCatalogue.h"
#include "orders/ItemLookup.h"
#include "orders/OrderEngine.h"
#include "orders/PriceSchedule.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using namespace velmora::test;

namespace {
// Saturday 15 June 2024 at 12:30; every schedule row below is judged against this moment, so a
// dsaturday flag matches it and dfriday does not.
const QDateTime kSaturdayNoon(QDate(2024, 6, 15), QTime(12, 30));

// Builds a local date-time with hour and minute defaulting to zero, so at(2024, 6, 15) is midnight
// at the start of that day.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
} // namespace

class TstPriceBarcode : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds only the rules of one priceschedule row; the item's own price is 10 and the
    // schedule price is 7, so an expected 7.0 means the row matched and 10.0 means it fell back.
    void schedules_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<double>("price");
        const QVariant none;
        QTest::newRow("saturday all day")
            << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")}} << 7.0;
        QTest::newRow("other weekday")
            << QVariantMap{{QStringLiteral("dfriday"), QStringLiteral("1")}} << 10.0;
        QTest::newRow("inside the dates") << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                                                         {QStringLiteral("fromdate"), at(2024, 6, 1)},
                                                         {QStringLiteral("todate"), at(2024, 6, 30)}}
                                          << 7.0;
        // The range ends at midnight on the 15th yet still matches 12:30 that day, so the end date
        // counts for the whole day, not just its first instant.
        QTest::newRow("on the last date") << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                                                         {QStringLiteral("fromdate"), at(2024, 6, 1)},
                                                         {QStringLiteral("todate"), at(2024, 6, 15)}}
                                          << 7.0;
        QTest::newRow("outside the dates") << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                                                          {QStringLiteral("fromdate"), at(2024, 7, 1)},
                                                          {QStringLiteral("todate"), at(2024, 7, 31)}}
                                           << 10.0;
        // A date range needs both ends: fromdate alone leaves the row unmatched even though the
        // day flag fits.
        QTest::newRow("one date only matches nothing")
            << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                           {QStringLiteral("fromdate"), at(2024, 6, 1)}}
            << 10.0;
        // Times carry a fixed 1899-12-30 date, yet 12:30 in 2024 falls inside 11:00 to 14:00, so
        // only the time of day is compared.
        QTest::newRow("inside the hours") << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                                                         {QStringLiteral("fromtime"), at(1899, 12, 30, 11)},
                                                         {QStringLiteral("totime"), at(1899, 12, 30, 14)}}
                                          << 7.0;
        QTest::newRow("outside the hours") << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                                                          {QStringLiteral("fromtime"), at(1899, 12, 30, 17)},
                                                          {QStringLiteral("totime"), at(1899, 12, 30, 23)}}
                                           << 10.0;
        // As with dates, a lone totime makes the row match nothing.
        QTest::newRow("one time only matches nothing")
            << QVariantMap{{QStringLiteral("dsaturday"), QStringLiteral("1")},
                           {QStringLiteral("totime"), at(1899, 12, 30, 23)}}
            << 10.0;
    }
    // The schedule row is tied to a fresh item with usepricesched set, and ScheduledPrice gets 10
    // as its fourth argument, which it returns when no row matches.
    void schedules()
    {
        QFETCH(QVariantMap, row);
        QFETCH(double, price);
        TestDb t;
        const int item = AddItem(t.db(), QStringLiteral("Lunch"), 10,
                                 {{QStringLiteral("usepricesched"), QStringLiteral("1")}});
        // itemid and price are filled in here so the data rows only have to hold the rules under
        // test.
        row.insert(QStringLiteral("itemid"), item);
        row.insert(QStringLiteral("price"), 7.0);
        InsertRow(t.db(), QStringLiteral("priceschedule"), QStringLiteral("pricescheduleid"), row);
        QCOMPARE(ScheduledPrice(t.db(), item, false, 10, kSaturdayNoon), price);
    }

    void modifierSchedulesAndTheFirstOfSeveralRows()
    {
        TestDb t;
        // Two modifier rows for modifier 4 both match Saturday; the expected 0.5 is the first one
        // inserted, not 0.9.
        InsertRow(t.db(), QStringLiteral("modpricesched"), QStringLiteral("modpriceschedid"),
                  {{QStringLiteral("modifierid"), 4},
                   {QStringLiteral("price"), 0.5},
                   {QStringLiteral("dsaturday"), QStringLiteral("1")}});
        InsertRow(t.db(), QStringLiteral("modpricesched"), QStringLiteral("modpriceschedid"),
                  {{QStringLiteral("modifierid"), 4},
                   {QStringLiteral("price"), 0.9},
                   {QStringLiteral("dsaturday"), QStringLiteral("1")}});
        // This item row shares id 4 with the modifier rows, and no items row is added, so
        // ScheduledPrice finds schedule rows by id alone.
        InsertRow(t.db(), QStringLiteral("priceschedule"), QStringLiteral("pricescheduleid"),
                  {{QStringLiteral("itemid"), 4},
                   {QStringLiteral("price"), 3.0},
                   {QStringLiteral("dsaturday"), QStringLiteral("1")}});
        // The bool picks the table: true reads modpricesched and false reads priceschedule, which
        // is how the same id 4 yields 0.5 and 3.0.
        QCOMPARE(ScheduledPrice(t.db(), 4, true, 1, kSaturdayNoon), 0.5);
        QCOMPARE(ScheduledPrice(t.db(), 4, false, 1, kSaturdayNoon), 3.0);
        // Modifier 5 has no rows, so the fourth argument, 1, comes back as the price.
        QCOMPARE(ScheduledPrice(t.db(), 5, true, 1, kSaturdayNoon), 1.0);
    }

    // In the 13-digit rows the seven-digit item code comes first and the six digits after it are
    // read with the given decimals: 004500 with 4 decimals is 0.45, 001250 with 2 is 12.5. A row
    // with refused set expects a non-empty refusal and no values.
    void embeddedValues_data()
    {
        QTest::addColumn<bool>("digits18");
        QTest::addColumn<bool>("priceInBarcode");
        QTest::addColumn<bool>("qtyOne");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<double>("itemPrice");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("refused");
        // Weight mode: 0.45 becomes the quantity and the item price 8.0 stays the price.
        QTest::newRow("13: weight") << false << false << false << 4 << "2000123004500" << 8.0 << 0.45 << 8.0
                                    << false;
        // With barcodeQtyOne the embedded 12.5 becomes the price and the quantity is fixed at 1.
        QTest::newRow("13: price, quantity one")
            << false << true << true << 2 << "2000123001250" << 5.0 << 1.0 << 12.5 << false;
        // Without barcodeQtyOne the embedded amount is divided by the item price: 12.5 / 5.0 gives
        // quantity 2.5 at price 5.0.
        QTest::newRow("13: price over item price")
            << false << true << false << 2 << "2000123001250" << 5.0 << 2.5 << 5.0 << false;
        // 012345 with 4 decimals is 1.2345; divided by 2.0 that is 0.61725, expected as 0.617, so
        // the quantity keeps three decimals.
        QTest::newRow("13: amount truncated to 3 decimals")
            << false << true << false << 4 << "2000123012345" << 2.0 << 0.617 << 2.0 << false;
        // With an item price of zero the amount can't be divided into a quantity, so the barcode
        // is refused.
        QTest::newRow("13: price, item without price")
            << false << true << false << 2 << "2000123001250" << 0.0 << 0.0 << 0.0 << true;
        // A weight of zero is refused rather than turned into an empty line.
        QTest::newRow("13: zero weight")
            << false << false << false << 4 << "2000123000000" << 8.0 << 0.0 << 0.0 << true;
        // The 18-digit form carries its own quantity, 1.5, and yields price 2.0 rather than the
        // item's 9.0.
        QTest::newRow("18: quantity and amount")
            << true << false << false << 4 << "123456700150003000" << 9.0 << 1.5 << 2.0 << false;
        // priceInBarcode and barcodeQtyOne change nothing for 18 digits: the expected result
        // equals the row above.
        QTest::newRow("18: with price setting the same")
            << true << true << true << 4 << "123456700150003000" << 9.0 << 1.5 << 2.0 << false;
        // A zero quantity in the 18-digit form is refused as well.
        QTest::newRow("18: zero quantity")
            << true << false << false << 4 << "123456700000003000" << 9.0 << 0.0 << 0.0 << true;
    }
    void embeddedValues()
    {
        QFETCH(bool, digits18);
        QFETCH(bool, priceInBarcode);
        QFETCH(bool, qtyOne);
        QFETCH(int, decimals);
        QFETCH(QString, barcode);
        QFETCH(double, itemPrice);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(bool, refused);
        OrderEngineSettings s;
        s.is18DigitsBarcode = digits18;
        s.priceInBarcode = priceInBarcode;
        s.barcodeQtyOne = qtyOne;
        s.barcodeDigitsAfterDecimal = decimals;
        // Only the settings choose the layout and how the embedded number is used; the item price
        // is passed in for the price-mode division.
        const EmbeddedValue v = DecodeEmbeddedBarcode(barcode, itemPrice, s);
        // Refusal shows up only as non-empty text, so qty and price are checked just for accepted
        // rows.
        QCOMPARE(!v.refusal.isEmpty(), refused);
        if (refused) return;
        // Compared within 1e-9 because the values come from division and decimal scaling, where
        // exact equality of doubles can fail.
        QVERIFY(qAbs(v.qty - qty) < 1e-9);
        QVERIFY(qAbs(v.price - price) < 1e-9);
    }

    void lookupBarcode()
    {
        TestDb t;
        OrderEngineSettings s;
        // Cheese's barcode is just the seven-digit code, so a longer scan that starts with it is
        // found, with the quantity read from the rest.
        const int weighed = AddItem(t.db(), QStringLiteral("Cheese"), 8,
                                    {{QStringLiteral("barcode"), QStringLiteral("2000123")}});
        const int boxed = AddItem(t.db(), QStringLiteral("Box"), 3,
                                  {{QStringLiteral("barcode"), QStringLiteral("5901234123457")}});
        AddItem(
            t.db(), QStringLiteral("Gone"), 3,
            {{QStringLiteral("barcode"), QStringLiteral("5901234123464")}, {QStringLiteral("status"), 1}});
        // With default settings this scan yields quantity 0.45, the same as the weight row above.
        const BarcodeHit w = LookupBarcode(t.db(), s, 0, QStringLiteral("2000123004500"));
        QVERIFY(w.found);
        QCOMPARE(w.itemid, weighed);
        QCOMPARE(w.qty, 0.45);
        // An exact full-length match reads no embedded value: qty comes back as -1.0 and price as
        // the item price 3.0.
        const BarcodeHit b = LookupBarcode(t.db(), s, 0, QStringLiteral("5901234123457"));
        QCOMPARE(b.itemid, boxed);
        QCOMPARE(b.qty, -1.0);
        QCOMPARE(b.price, 3.0);
        // An item with status 1 is not found even though its barcode matches exactly.
        QVERIFY(!LookupBarcode(t.db(), s, 0, QStringLiteral("5901234123464")).found);
        // Once sales locations are on, an item is found at a location only after an itemsalesloc
        // row links the two.
        s.useSalesLocations = true;
        const int bar = InsertRow(t.db(), QStringLiteral("salesloc"), QStringLiteral("saleslocid"),
                                  {{QStringLiteral("name"), QStringLiteral("Bar")}});
        QVERIFY(!LookupBarcode(t.db(), s, bar, QStringLiteral("5901234123457")).found);
        InsertRow(t.db(), QStringLiteral("itemsalesloc"), QStringLiteral("itemsaleslocid"),
                  {{QStringLiteral("itemid"), boxed}, {QStringLiteral("saleslocid"), bar}});
        QVERIFY(LookupBarcode(t.db(), s, bar, QStringLiteral("5901234123457")).found);
    }

    void scannerInput()
    {
        TestDb t;
        ScriptedPrompter p;
        FakeOrderDialogs d;
        OrderContext ctx;
        ctx.CurrentOrderId = AddOrder(t.db(), 1);
        ctx.blOrderOpened = true;
        OrderEngineSettings s;
        s.useInventoryModule = false;
        // procVarLenBarcodes lets the six-digit 778899 count as a whole code below.
        s.procVarLenBarcodes = true;
        OrderEngine e(t.db(), ctx, d, p, s);
        const int cheese = AddItem(t.db(), QStringLiteral("Cheese"), 8,
                                   {{QStringLiteral("barcode"), QStringLiteral("2000123")}});
        const int box = AddItem(t.db(), QStringLiteral("Box"), 3,
                                {{QStringLiteral("barcode"), QStringLiteral("5901234123457")}});
        const int bag = AddItem(t.db(), QStringLiteral("Bag"), 0.2,
                                {{QStringLiteral("barcode"), QStringLiteral("778899")}});

        // Twelve of the 13 digits: the call returns false and no line is added yet.
        QVERIFY(!e.ItemCodeTextChanged(QStringLiteral("200012300450"))); // still typing
        // Surrounding spaces are trimmed before the code is matched.
        QVERIFY(e.ItemCodeTextChanged(QStringLiteral(" 2000123004500 ")));
        QVERIFY(e.ItemCodeTextChanged(QStringLiteral("5901234123457")));
        QVERIFY(e.ItemCodeTextChanged(QStringLiteral("5901234123457"))); // merges: same price
        QVERIFY(e.ItemCodeTextChanged(QStringLiteral("2000123000000"))); // refused, field cleared
        QVERIFY(e.ItemCodeTextChanged(QStringLiteral("778899")));
        QVERIFY(!e.ItemCodeTextChanged(QStringLiteral("778898"))); // unknown: the text stays
        // Across all these scans exactly one error reached the prompter.
        QCOMPARE(p.errors.size(), 1);

        // Three lines remain: the zero-weight scan added none, and the second Box scan raised the
        // Box line to quantity 2.
        const QList<OrderLine> lines = LoadOrderLines(t.db(), ctx.CurrentOrderId);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].itemid, cheese);
        QCOMPARE(lines[0].qty, 0.45);
        QCOMPARE(lines[0].price, 8.0);
        QCOMPARE(lines[1].itemid, box);
        QCOMPARE(lines[1].qty, 2.0);
        QCOMPARE(lines[2].itemid, bag);
        QCOMPARE(lines[2].qty, 1.0);
    }

    void barcodePriceNeverMergesIntoAnotherPrice()
    {
        TestDb t;
        ScriptedPrompter p;
        FakeOrderDialogs d;
        OrderContext ctx;
        ctx.CurrentOrderId = AddOrder(t.db(), 1);
        ctx.blOrderOpened = true;
        OrderEngineSettings s;
        s.useInventoryModule = false;
        // Prices come from the barcode with quantity one and two decimals, so 000450 is 4.5 and
        // 000620 is 6.2; the item price 4 is never used.
        s.priceInBarcode = true;
        s.barcodeQtyOne = true;
        s.barcodeDigitsAfterDecimal = 2;
        OrderEngine e(t.db(), ctx, d, p, s);
        AddItem(t.db(), QStringLiteral("Cake"), 4, {{QStringLiteral("barcode"), QStringLiteral("2000555")}});
        e.ItemCodeTextChanged(QStringLiteral("2000555000450"));
        e.ItemCodeTextChanged(QStringLiteral("2000555000620"));
        // The third scan has the first line's price again, so it joins that line and not the 6.2
        // line scanned just before it.
        e.ItemCodeTextChanged(QStringLiteral("2000555000450"));
        const QList<OrderLine> lines = LoadOrderLines(t.db(), ctx.CurrentOrderId);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].price, 4.5);
        QCOMPARE(lines[0].qty, 2.0);
        QCOMPARE(lines[1].price, 6.2);
    }

    void chooser_data()
    {
        // mode is cast to ChooserMode; in these rows 0 lists sale items, 1 purchase items and 3
        // stock items, and names holds the expected order.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("salesLocations");
        QTest::addColumn<bool>("propagation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Empty text lists the active sale items in name order; Retired has status 1, and Flour
        // and Dough aren't sale items.
        QTest::newRow("sale items by name")
            << 0 << false << false << ""
            << QStringList{QStringLiteral("100% Juice"), QStringLiteral("Apple_Pie"),
                           QStringLiteral("O'Hara"), QStringLiteral("Tonic")};
        QTest::newRow("capitals match any case")
            << 0 << false << false << "APPLE" << QStringList{QStringLiteral("Apple_Pie")};
        QTest::newRow("code matches")
            << 0 << false << false << "tn-7" << QStringList{QStringLiteral("Tonic")};
        // 9988 lies inside Tonic's barcode 5099887, so a match may fall anywhere in the text, not
        // only at its start.
        QTest::newRow("barcode matches")
            << 0 << false << false << "9988" << QStringList{QStringLiteral("Tonic")};
        // If % were a wildcard every name would match; only the name that contains it does.
        QTest::newRow("percent is a plain character")
            << 0 << false << false << "%" << QStringList{QStringLiteral("100% Juice")};
        // Only Apple_Pie contains e_p literally, so _ is matched as itself and not as any single
        // character.
        QTest::newRow("underscore is a plain character")
            << 0 << false << false << "e_p" << QStringList{QStringLiteral("Apple_Pie")};
        // A quote in the text neither breaks the query nor is dropped: it still finds O'Hara.
        QTest::newRow("quote is a plain character")
            << 0 << false << false << "o'h" << QStringList{QStringLiteral("O'Hara")};
        // Longer than the code and barcode columns, and escaped longer than the name column.
        QTest::newRow("sixty characters") << 0 << false << false << QString(60, u'q') << QStringList{};
        QTest::newRow("sixty escaped characters")
            << 0 << false << false << QString(60, u'_') << QStringList{};
        // 9000 characters fit no column at all, yet the query returns an empty list rather than
        // failing.
        QTest::newRow("longer than any column")
            << 0 << false << false << QString(9000, u'a') << QStringList{};
        // Only Tonic is linked to the Bar location.
        QTest::newRow("sales location 1") << 0 << true << false << "" << QStringList{QStringLiteral("Tonic")};
        QTest::newRow("purchase items") << 1 << false << false << "" << QStringList{QStringLiteral("Flour")};
        QTest::newRow("stock items") << 3 << false << false << "" << QStringList{QStringLiteral("Flour")};
        // With unlimitedPropagation, Dough, which has components, joins the stock list and comes
        // before Flour by name.
        QTest::newRow("stock items and composed")
            << 3 << false << true << "" << QStringList{QStringLiteral("Dough"), QStringLiteral("Flour")};
    }
    void chooser()
    {
        QFETCH(int, mode);
        QFETCH(bool, salesLocations);
        QFETCH(bool, propagation);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        TestDb t;
        const int tonic = AddItem(t.db(), QStringLiteral("Tonic"), 2,
                                  {{QStringLiteral("code"), QStringLiteral("TN-7")},
                                   {QStringLiteral("barcode"), QStringLiteral("5099887")}});
        AddItem(t.db(), QStringLiteral("Apple_Pie"), 3);
        AddItem(t.db(), QStringLiteral("100% Juice"), 3);
        AddItem(t.db(), QStringLiteral("O'Hara"), 3);
        AddItem(t.db(), QStringLiteral("Retired"), 3, {{QStringLiteral("status"), 1}});
        AddItem(t.db(), QStringLiteral("Flour"), 1,
                {{QStringLiteral("issaleitem"), QStringLiteral("0")},
                 {QStringLiteral("ispurchaseitem"), QStringLiteral("1")},
                 {QStringLiteral("isstockitem"), QStringLiteral("1")}});
        AddItem(t.db(), QStringLiteral("Dough"), 1,
                {{QStringLiteral("issaleitem"), QStringLiteral("0")},
                 {QStringLiteral("hascomps"), QStringLiteral("1")}});
        // Bar is passed to every chooser call; its itemsalesloc link only matters once
        // useSalesLocations is set.
        const int bar = InsertRow(t.db(), QStringLiteral("salesloc"), QStringLiteral("saleslocid"),
                                  {{QStringLiteral("name"), QStringLiteral("Bar")}});
        InsertRow(t.db(), QStringLiteral("itemsalesloc"), QStringLiteral("itemsaleslocid"),
                  {{QStringLiteral("itemid"), tonic}, {QStringLiteral("saleslocid"), bar}});
        OrderEngineSettings s;
        s.useSalesLocations = salesLocations;
        s.unlimitedPropagation = propagation;
        QStringList got;
        for (const ChooserRow& r : ChooserItems(t.db(), s, bar, ChooserMode(mode), text))
            got << r.name;
        QCOMPARE(got, names);
        // Location 0 has no linked items, so with locations on the same search lists nothing.
        if (salesLocations) QVERIFY(ChooserItems(t.db(), s, 0, ChooserMode(mode), text).isEmpty());
        // The item-code field never fails on the length of its text either.
        if (text.size() >= 60) QVERIFY(FindSaleItems(t.db(), s, bar, text, true).isEmpty());
    }

    void categoriesAndTheirItems()
    {
        TestDb t;
        const int drinks = InsertRow(t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
                                     {{QStringLiteral("name"), QStringLiteral("Drinks")}});
        const int food = InsertRow(t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
                                   {{QStringLiteral("name"), QStringLiteral("Food")}});
        const int hot = InsertRow(
            t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
            {{QStringLiteral("name"), QStringLiteral("Hot")}, {QStringLiteral("parenticid"), drinks}});
        InsertRow(t.db(), QStringLiteral("itemcat"), QStringLiteral("itemcatid"),
                  {{QStringLiteral("name"), QStringLiteral("Cold")}, {QStringLiteral("parenticid"), drinks}});
        // Top-level categories are asked for with std::nullopt; Hot and Cold sit under Drinks, so
        // only Drinks has hasChildren set.
        const QList<CategoryEntry> top = CategoriesUnder(t.db(), std::nullopt);
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].itemcatid, drinks);
        QVERIFY(top[0].hasChildren);
        QCOMPARE(top[1].itemcatid, food);
        QVERIFY(!top[1].hasChildren);
        // Hot comes first though Cold sorts before it by name, so children here aren't returned in
        // name order.
        QCOMPARE(CategoriesUnder(t.db(), drinks).first().itemcatid, hot);

        AddItem(t.db(), QStringLiteral("Tea"), 2,
                {{QStringLiteral("itemcatid"), hot}, {QStringLiteral("code"), QStringLiteral("B2")}});
        const int coffee = AddItem(t.db(), QStringLiteral("Coffee"), 3,
                                   {{QStringLiteral("itemcatid"), hot},
                                    {QStringLiteral("code"), QStringLiteral("C1")},
                                    {QStringLiteral("usepricesched"), QStringLiteral("1")}});
        // Cocoa has the lowest code but isn't a sale item, so the category's list leaves it out.
        AddItem(t.db(), QStringLiteral("Cocoa"), 3,
                {{QStringLiteral("itemcatid"), hot},
                 {QStringLiteral("code"), QStringLiteral("A3")},
                 {QStringLiteral("issaleitem"), QStringLiteral("0")}});
        // Every weekday is flagged, so Coffee's scheduled 1.0 applies whatever day the test runs.
        InsertRow(t.db(), QStringLiteral("priceschedule"), QStringLiteral("pricescheduleid"),
                  {{QStringLiteral("itemid"), coffee},
                   {QStringLiteral("price"), 1.0},
                   {QStringLiteral("dmonday"), QStringLiteral("1")},
                   {QStringLiteral("dtuesday"), QStringLiteral("1")},
                   {QStringLiteral("dwednesday"), QStringLiteral("1")},
                   {QStringLiteral("dthursday"), QStringLiteral("1")},
                   {QStringLiteral("dfriday"), QStringLiteral("1")},
                   {QStringLiteral("dsaturday"), QStringLiteral("1")},
                   {QStringLiteral("dsunday"), QStringLiteral("1")}});
        OrderEngineSettings s;
        QList<ItemEntry> items = ItemsOfCategory(t.db(), s, 0, hot);
        QCOMPARE(items.size(), 2);
        // Tea's code B2 sorts before Coffee's C1.
        QCOMPARE(items[0].name, QStringLiteral("Tea")); // by code
        // nowPrice carries the scheduled 1.0 while price keeps the item's own 3.0.
        QCOMPARE(items[1].nowPrice, 1.0);
        QCOMPARE(items[1].price, 3.0);
        s.sortItemsByName = true;
        items = ItemsOfCategory(t.db(), s, 0, hot);
        QCOMPARE(items[0].name, QStringLiteral("Coffee"));
        // The tip for Tea puts the price with two decimals and then the code on lines of their
        // own, each starting with a newline.
        QCOMPARE(ItemTip(items[1]), QStringLiteral("\nPrice: $ 2.00\nCode: B2"));
    }
};

VELMORA_TEST_MAIN(TstPriceBarcode)
#include "tst_pricebarcode.moc"
