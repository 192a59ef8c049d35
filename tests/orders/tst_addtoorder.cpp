/*
 * Checks OrderEngine against a fresh TestDb for each test. Screen bundles the database, a scripted
 * prompter, fake dialogs and an order context with an order already open, then builds the engine
 * over them. Tests drive the engine through AddToOrder, RemoveItemQty, ItemCodeEntered and similar
 * calls, then read the rows back. Dialog answers are queued on FakeOrderDialogs before the call
 * that opens them, and messages are read from ScriptedPrompter's shown and errors lists. Stock
 * tests record moves through TInvChange at locations 1 and 2 and compare on-hand quantities per
 * location.
 */
#include "FakeOrderDialogs.h"
#include "core/AppValues.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "inventory/StockMoves.h"
#include "inventory/TInvChange.h"
#include "orders/LineCommands.h"
#include "orders/OrderEngine.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

OrderEngineSettings plainSettings()
{
    // Inventory is off, so an item is added without any stock check. Tests that need stock turn it
    // back on.
    OrderEngineSettings s;
    s.useInventoryModule = false;
    return s;
}

// An engine on a fresh database with an open order on the screen.
struct Screen
{
    TestDb t;
    ScriptedPrompter prompter;
    FakeOrderDialogs dialogs;
    OrderContext ctx;
    OrderEngine engine;

    // Members are built in declaration order, so t, prompter, dialogs and ctx exist before engine
    // receives them. The order id is filled into ctx only afterwards, in the constructor body.
    explicit Screen(const OrderEngineSettings& s = plainSettings())
        : engine(t.db(), ctx, dialogs, prompter, s)
    {
        ctx.CurrentOrderId = AddOrder(t.db(), 1);
        ctx.blOrderOpened = true;
    }
    Db& db() { return t.db(); }
    QList<OrderLine> lines() { return LoadOrderLines(t.db(), ctx.CurrentOrderId); }
    // Reads the first column of the first row as an int. Tests use it for counts and for single
    // values such as qty or hostessid.
    int count(const QString& sql) { return t.db().scalar(sql).toInt(); }
};

QVariantMap flag(const char* column)
{
    // A one-column map that sets the named item column to "1", the form used here for item flags
    // such as isstockitem.
    return {{QString::fromLatin1(column), QStringLiteral("1")}};
}

} // namespace

class TstAddToOrder : public QObject
{
    Q_OBJECT
private slots:
    // Each row adds the same item twice, and lines is how many order lines result. Only a plain
    // item, with grouping on, an unnotified first line and a matching or absent typed price,
    // merges into one line of qty 2. Every flag row keeps the lines apart.
    void merging_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<bool>("notifiedBetween");
        QTest::addColumn<double>("secondPrice");
        QTest::addColumn<int>("lines");

        const QVariantMap plain;
        QTest::newRow("plain item grouped") << true << plain << false << 0.0 << 1;
        QTest::newRow("grouping off") << false << plain << false << 0.0 << 2;
        QTest::newRow("after notifications") << true << plain << true << 0.0 << 2;
        QTest::newRow("modifier category")
            << true << QVariantMap{{QStringLiteral("modcatid"), 1}} << false << 0.0 << 2;
        QTest::newRow("price schedule") << true << flag("usepricesched") << false << 0.0 << 2;
        QTest::newRow("asks for price") << true << flag("askforprice") << false << 0.0 << 2;
        QTest::newRow("hostess choice") << true << flag("choosehostess") << false << 0.0 << 2;
        QTest::newRow("serialized") << true << flag("serialized") << false << 0.0 << 2;
        QTest::newRow("dated") << true << flag("hasexpdate") << false << 0.0 << 2;
        QTest::newRow("gift card") << true << QVariantMap{{QStringLiteral("itemtype"), 1}} << false << 0.0
                                   << 2;
        QTest::newRow("typed price differs") << true << plain << false << 7.5 << 2;
        // The item is created at 4.0, so a typed 4.0 merges. The 7.5 row above differs from it and
        // gets a line of its own.
        QTest::newRow("typed price equals item price") << true << plain << false << 4.0 << 1;
    }
    void merging()
    {
        QFETCH(bool, group);
        QFETCH(QVariantMap, item);
        QFETCH(bool, notifiedBetween);
        QFETCH(double, secondPrice);
        QFETCH(int, lines);
        OrderEngineSettings s = plainSettings();
        s.groupSameItems = group;
        Screen sc(s);
        const int itemid = AddItem(sc.db(), QStringLiteral("Soup"), 4.0, item);
        sc.engine.AddToOrder(itemid, 0, 1);
        // Marks the first line as notified between the two additions, which must stop the second
        // addition from merging into it.
        if (notifiedBetween) sc.db().exec(QStringLiteral("update menuitem set status=1"));
        sc.engine.AddToOrder(itemid, secondPrice, 1);
        const QList<OrderLine> got = sc.lines();
        QCOMPARE(got.size(), lines);
        if (lines == 1) QCOMPARE(got.first().qty, 2.0);
    }

    void firstItemCreatesTheOrder()
    {
        TestDb t;
        ScriptedPrompter p;
        FakeOrderDialogs d;
        OrderContext ctx;
        ctx.blOrderOpened = true; // an empty screen, no order yet
        OrderEngine e(t.db(), ctx, d, p, plainSettings());
        // An existing order created with 41 beforehand, so the new order's number is checked as
        // the 42 that follows it.
        AddOrder(t.db(), 41);
        QStringList marks;
        SetTraceSink([&](const QString& m) { marks << m; });
        e.AddToOrder(AddItem(t.db(), QStringLiteral("Tea"), 2.5), 0, 1);
        // Cleared before any assertion, because the sink captures the local marks by reference and
        // would dangle once the slot returns.
        SetTraceSink({});
        QVERIFY(ctx.CurrentOrderId > 0);
        QCOMPARE(OrderNo(t.db(), ctx.CurrentOrderId), 42);
        QCOMPARE(LoadOrderLines(t.db(), ctx.CurrentOrderId).size(), 1);
        QCOMPARE(LoadOrderLines(t.db(), ctx.CurrentOrderId).first().price, 2.5);
        QCOMPARE(marks.first(), QStringLiteral("ato begin"));
        QCOMPARE(marks.last(), QStringLiteral("ato end"));
    }

    void orderClosedOrDeletedElsewhereIsDropped_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("closed") << "update sorder set status=1";
        QTest::newRow("deleted") << "delete from sorder";
    }
    // The change is made on t.other(), a connection apart from the engine's. The engine must then
    // drop the order, clear CurrentOrderId, show the message and write no line to the old order.
    void orderClosedOrDeletedElsewhereIsDropped()
    {
        QFETCH(QString, elsewhere);
        Screen sc;
        const int orderid = sc.ctx.CurrentOrderId;
        bool dropped = false;
        sc.engine.hooks().orderDropped = [&] { dropped = true; };
        sc.t.other().exec(elsewhere);
        sc.engine.AddToOrder(AddItem(sc.db(), QStringLiteral("Tea"), 2.5), 0, 1);
        QVERIFY(dropped);
        QCOMPARE(sc.ctx.CurrentOrderId, 0);
        QCOMPARE(sc.prompter.shown,
                 QStringList{QStringLiteral("This order has already been closed on another workstation.")});
        QCOMPARE(LoadOrderLines(sc.db(), orderid).size(), 0);
    }

    void notAddedToADividedOrder()
    {
        Screen sc;
        // An order divided into parts must get no new line from AddToOrder.
        sc.db().exec(QStringLiteral("update sorder set partscount=2"));
        sc.engine.AddToOrder(AddItem(sc.db(), QStringLiteral("Tea"), 2.5), 0, 1);
        QVERIFY(sc.lines().isEmpty());
    }

    // The on-hand check runs on the stock engine: what the sale would take out, at this
    // workstation's stock location.
    void zeroStockRefusedUnlessAllowed_data()
    {
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<double>("onHand"); // of the stock item, Wine
        QTest::addColumn<bool>("added");
        QTest::newRow("in stock") << false << "Wine" << 3.0 << true;
        QTest::newRow("none left") << false << "Wine" << 0.0 << false;
        QTest::newRow("none left, allowed") << true << "Wine" << 0.0 << true;
        QTest::newRow("composed, component in stock") << false << "Spritzer" << 3.0 << true;
        QTest::newRow("composed, component out") << false << "Spritzer" << 0.0 << false;
        QTest::newRow("keeps no stock") << false << "Corkage" << 0.0 << true;
    }
    // Wine keeps stock, Spritzer is composed of 0.5 Wine, and Corkage keeps none. With 3 Wine on
    // hand, one Spritzer needs 0.5 and goes through. With 0 on hand, both are refused unless
    // zero-quantity sales are allowed.
    void zeroStockRefusedUnlessAllowed()
    {
        QFETCH(bool, allowZero);
        QFETCH(QString, sold);
        QFETCH(double, onHand);
        QFETCH(bool, added);
        OrderEngineSettings s = plainSettings();
        s.useInventoryModule = true;
        s.allowSellWithZeroQty = allowZero;
        Screen sc(s);
        const int wine = AddItem(sc.db(), QStringLiteral("Wine"), 20, flag("isstockitem"));
        const int spritzer = AddItem(sc.db(), QStringLiteral("Spritzer"), 6, flag("hascomps"));
        AddItem(sc.db(), QStringLiteral("Corkage"), 5);
        InsertRow(sc.db(), QStringLiteral("itemcomp"), QStringLiteral("itemcompid"),
                  {{QStringLiteral("itemid"), spritzer},
                   {QStringLiteral("compitemid"), wine},
                   {QStringLiteral("qty"), 0.5}});
        // Stock at another location does not count here.
        StockSettings bar;
        bar.stockLocationId = 2;
        // Five units received at location 2. The engine uses the default StockSettings location,
        // so this stock must not let a sale through.
        TInvChange(sc.db(), bar).RecordStockChange(wine, StockChangeType::Received, {}, {}, 8, 0, 5);
        TInvChange inv(sc.db(), StockSettings{});
        // Received only when positive, so the "none left" rows have no local stock row at all.
        if (onHand > 0) inv.RecordStockChange(wine, StockChangeType::Received, {}, {}, 8, 0, onHand);
        const int itemid = sc.db()
                               .scalar(QStringLiteral("select itemid from item where name=:n"),
                                       {{QStringLiteral("n"), sold}})
                               .toInt();
        sc.engine.AddToOrder(itemid, 0, 1);
        QCOMPARE(sc.lines().size(), added ? 1 : 0);
        QCOMPARE(sc.prompter.errors,
                 added ? QStringList{}
                       : QStringList{QStringLiteral(
                             "Cannot add item to order because on hand quantity of item is zero")});
    }

    // An order reopened by a copy that leaves the stock out: deleting a line gives it back,
    // where it was taken.
    void deletedLineGivesBackItsStock()
    {
        // Five units received at the bar (location 2) and a line of 2 stocked out there leave 3.
        // Force-removing the line must return both units to the bar, giving 5, and put nothing at
        // location 1. This holds even though Screen has useInventoryModule off.
        Screen sc;
        const int wine = AddItem(sc.db(), QStringLiteral("Wine"), 20, flag("isstockitem"));
        sc.db().exec(QStringLiteral("insert into stockloc (stocklocid, name) values (2, 'Bar')"));
        StockSettings bar;
        bar.stockLocationId = 2;
        TInvChange inv(sc.db(), bar);
        inv.RecordStockChange(wine, StockChangeType::Received, {}, {}, 8, 0, 5);
        const int line = AddLine(sc.db(), sc.ctx.CurrentOrderId, wine, 2, 20);
        StockOutForOrder(inv, sc.ctx.CurrentOrderId);
        QCOMPARE(inv.StockOnHandAt(wine, 2), 3.0);
        QVERIFY(sc.engine.RemoveItemQty(sc.ctx.CurrentOrderId, line, true, 2));
        QVERIFY(sc.lines().isEmpty());
        QCOMPARE(inv.StockOnHandAt(wine, 2), 5.0);
        QCOMPARE(inv.StockOnHandAt(wine, 1), 0.0);
    }

    // The same for a modifier taken off a line: its stock comes back where it was taken.
    void removedModifierGivesBackItsStock()
    {
        // The "On ice" modifier carries one unit of ice. Five units at the bar minus one stocked
        // out leaves 4. Removing the modifier must bring the bar back to 5 and leave location 1 at
        // 0.
        Screen sc;
        const int ice = AddItem(sc.db(), QStringLiteral("Ice"), 0, flag("isstockitem"));
        const int cola = AddItem(sc.db(), QStringLiteral("Cola"), 3);
        const int modcat = AddModCat(sc.db(), QStringLiteral("Extras"));
        const int onIce = AddModifier(sc.db(), modcat, QStringLiteral("On ice"), 0.5,
                                      {{QStringLiteral("itemid"), ice}, {QStringLiteral("qty"), 1}});
        sc.db().exec(QStringLiteral("insert into stockloc (stocklocid, name) values (2, 'Bar')"));
        StockSettings bar;
        bar.stockLocationId = 2;
        TInvChange inv(sc.db(), bar);
        inv.RecordStockChange(ice, StockChangeType::Received, {}, {}, 8, 0, 5);
        const int line = AddLine(sc.db(), sc.ctx.CurrentOrderId, cola, 1, 3);
        const int menumodid = InsertRow(sc.db(), QStringLiteral("menumod"), QStringLiteral("menumodid"),
                                        {{QStringLiteral("menuitemid"), line},
                                         {QStringLiteral("modifierid"), onIce},
                                         {QStringLiteral("qty"), 1},
                                         {QStringLiteral("price"), 0.5}});
        StockOutForOrder(inv, sc.ctx.CurrentOrderId);
        QCOMPARE(inv.StockOnHandAt(ice, 2), 4.0);
        sc.engine.RemoveModifier(menumodid);
        QCOMPARE(sc.count(QStringLiteral("select count(*) from menumod")), 0);
        QCOMPARE(inv.StockOnHandAt(ice, 2), 5.0);
        QCOMPARE(inv.StockOnHandAt(ice, 1), 0.0);
    }

    void hooksAroundANewLine()
    {
        OrderEngineSettings s = plainSettings();
        s.useInventoryModule = true; // stock values go to the display
        Screen sc(s);
        const int itemid = AddItem(sc.db(), QStringLiteral("Gift 50"), 50, {{QStringLiteral("itemtype"), 1}});
        QStringList calls;
        QHash<QString, QString> shown;
        sc.engine.hooks().giftCardSale = [&](int id) {
            calls << QStringLiteral("sale %1").arg(id == itemid);
        };
        sc.engine.hooks().giftCardLineAdded = [&](int) {
            calls << QStringLiteral("line %1").arg(sc.lines().size());
        };
        sc.engine.hooks().displayEvent = [&](const QString& ev, const QHash<QString, QString>& v) {
            calls << ev;
            shown = v;
        };
        sc.engine.hooks().calcTotal = [&] { calls << QStringLiteral("totals"); };
        sc.engine.AddToOrder(itemid, 0, 1);
        QCOMPARE(calls, (QStringList{QStringLiteral("sale 1"), QStringLiteral("OnAddItemToOrder"),
                                     QStringLiteral("line 1"), QStringLiteral("totals")}));
        QCOMPARE(shown.value(QStringLiteral("<itemname>")), QStringLiteral("Gift 50"));
        QCOMPARE(shown.value(QStringLiteral("<itemprice>")), QStringLiteral("$ 50.00"));
        // The gift card item has no stock received, so its on-hand value reaches the display as
        // "0".
        QCOMPARE(shown.value(QStringLiteral("<itemonhqty>")), QStringLiteral("0"));
    }

    void itemCodeField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<double>("qtyLeft"); // on the one line of the order, which starts at 5
        QTest::addColumn<QString>("error");
        // The order's one line starts at 5. "n*CODE" adds n, "-n*CODE" removes n, and a bare code
        // or a non-numeric count counts as one. For example, "-2*SOUP" gives 5 − 2 = 3. An unknown
        // code returns false, keeps the text and names the code in the error.
        QTest::newRow("count and code adds") << "3*SOUP" << true << 8.0 << "";
        QTest::newRow("plus sign adds") << "+2*SOUP" << true << 7.0 << "";
        QTest::newRow("code alone adds one") << "SOUP" << true << 6.0 << "";
        QTest::newRow("barcode adds") << "4001" << true << 6.0 << "";
        QTest::newRow("count that is no number adds one") << "x*SOUP" << true << 6.0 << "";
        QTest::newRow("minus removes") << "-2*SOUP" << true << 3.0 << "";
        QTest::newRow("minus alone removes one") << "-SOUP" << true << 4.0 << "";
        QTest::newRow("unknown code says so and keeps the text")
            << "3*NOPE" << false << 5.0 << "Item \"NOPE\" not found.";
        // "%" must be looked up as a literal and not match every item as a wildcard.
        QTest::newRow("pattern text is no wildcard") << "%" << false << 5.0 << "Item \"%\" not found.";
    }
    void itemCodeField()
    {
        QFETCH(QString, text);
        QFETCH(bool, cleared);
        QFETCH(double, qtyLeft);
        OrderEngineSettings s = plainSettings();
        // Removal is open to everyone here, because the minus rows remove quantity with no admin
        // set.
        s.onlyAdminsCanRemoveItem = false;
        s.searchItemName = true;
        Screen sc(s);
        const int soup = AddItem(sc.db(), QStringLiteral("SOUP"), 4,
                                 {{QStringLiteral("barcode"), QStringLiteral("4001")}});
        AddLine(sc.db(), sc.ctx.CurrentOrderId, soup, 5, 4);
        QFETCH(QString, error);
        QCOMPARE(sc.engine.ItemCodeEntered(text), cleared);
        QCOMPARE(sc.lines().size(), 1);
        QCOMPARE(sc.lines().first().qty, qtyLeft);
        QCOMPARE(sc.prompter.errors, error.isEmpty() ? QStringList() : QStringList{error});
    }

    // Both tea names match TEA, so the chooser opens with the text minus its count. The item
    // picked there gets the count, 2.
    void itemCodeWithSeveralNameMatchesOpensTheChooser()
    {
        OrderEngineSettings s = plainSettings();
        s.searchItemName = true;
        Screen sc(s);
        AddItem(sc.db(), QStringLiteral("Green tea"), 2);
        const int black = AddItem(sc.db(), QStringLiteral("Black tea"), 3);
        sc.dialogs.itemAnswers << black;
        QVERIFY(sc.engine.ItemCodeEntered(QStringLiteral("2*TEA")));
        QCOMPARE(sc.dialogs.chooserTexts, QStringList{QStringLiteral("TEA")});
        QCOMPARE(sc.lines().size(), 1);
        QCOMPARE(sc.lines().first().itemid, black);
        QCOMPARE(sc.lines().first().qty, 2.0);
    }

    void removingQuantity_data()
    {
        QTest::addColumn<double>("remove");
        QTest::addColumn<double>("left"); // 0: the line is gone
        // The line holds 2.5 and carries one modifier. Removing less keeps both the line and the
        // modifier. Removing the whole quantity or more deletes the line, and its menumod row goes
        // with it.
        QTest::newRow("2.5 minus 1") << 1.0 << 1.5;
        QTest::newRow("2.5 minus 3") << 3.0 << 0.0;
        QTest::newRow("2.5 minus 2.5") << 2.5 << 0.0;
    }
    void removingQuantity()
    {
        QFETCH(double, remove);
        QFETCH(double, left);
        Screen sc;
        const int itemid = AddItem(sc.db(), QStringLiteral("Fish"), 10, {{QStringLiteral("modcatid"), 1}});
        const int line = AddLine(sc.db(), sc.ctx.CurrentOrderId, itemid, 2.5, 10);
        InsertRow(sc.db(), QStringLiteral("menumod"), QStringLiteral("menumodid"),
                  {{QStringLiteral("menuitemid"), line},
                   {QStringLiteral("modifierid"), 1},
                   {QStringLiteral("qty"), 1},
                   {QStringLiteral("price"), 1}});
        // RemoveItemQty reports success in every row, including when more is removed than the line
        // holds.
        QVERIFY(sc.engine.RemoveItemQty(sc.ctx.CurrentOrderId, line, false, remove));
        if (left > 0) {
            QCOMPARE(sc.lines().first().qty, left);
            QCOMPARE(sc.count(QStringLiteral("select count(*) from menumod")), 1);
        } else {
            QVERIFY(sc.lines().isEmpty());
            QCOMPARE(sc.count(QStringLiteral("select count(*) from menumod")), 0); // its modifiers go with it
        }
    }

    void notifiedLinesStayUnlessAllowedOrForced()
    {
        OrderEngineSettings s = plainSettings();
        s.canRemoveNotifiedItems = false;
        Screen sc(s);
        const int line =
            AddLine(sc.db(), sc.ctx.CurrentOrderId, AddItem(sc.db(), QStringLiteral("Fish"), 10), 1, 10, 1);
        // With canRemoveNotifiedItems off, an unforced removal of the notified line is refused.
        // The forced call that follows removes it.
        QVERIFY(!sc.engine.RemoveItemQty(sc.ctx.CurrentOrderId, line, false, 1));
        QCOMPARE(sc.lines().size(), 1);
        QVERIFY(sc.engine.RemoveItemQty(sc.ctx.CurrentOrderId, line, true, 1));
        QVERIFY(sc.lines().isEmpty());
    }

    void removingAGiftCardLineReleasesItsCard()
    {
        Screen sc;
        const int line =
            AddLine(sc.db(), sc.ctx.CurrentOrderId,
                    AddItem(sc.db(), QStringLiteral("Card"), 50, {{QStringLiteral("itemtype"), 1}}), 1, 50);
        InsertRow(sc.db(), QStringLiteral("giftcard"), QStringLiteral("giftcardid"),
                  {{QStringLiteral("code"), QStringLiteral("G1")},
                   {QStringLiteral("soitemid"), line},
                   {QStringLiteral("sdate"), QDateTime(QDate(2024, 1, 1), QTime(9, 0))}});
        // Removing the gift card line keeps its card row but clears its soitemid and sdate, so the
        // card can be sold again.
        QVERIFY(sc.engine.RemoveItemQty(sc.ctx.CurrentOrderId, line, false, 1));
        QCOMPARE(sc.count(QStringLiteral(
                     "select count(*) from giftcard where soitemid is null and sdate is null")),
                 1);
    }

    void removeItemNeedsTheCommand()
    {
        Screen sc; // only admins may remove, and the worker is none
        const int line =
            AddLine(sc.db(), sc.ctx.CurrentOrderId, AddItem(sc.db(), QStringLiteral("Fish"), 10), 3, 10);
        // With default settings only admins may remove, and no admin hook is set, so the command
        // leaves the qty at 3.
        sc.engine.RemoveItemCommand(line);
        QCOMPARE(sc.lines().first().qty, 3.0);
        sc.engine.hooks().workerIsAdmin = [] { return true; };
        // As admin, one press removes one unit, 3 → 2. After removeAllItemsOnePress is turned on,
        // one press removes the whole line.
        sc.engine.RemoveItemCommand(line);
        QCOMPARE(sc.lines().first().qty, 2.0);
        OrderEngineSettings s = sc.engine.settings();
        s.removeAllItemsOnePress = true;
        sc.engine.setSettings(s);
        sc.engine.RemoveItemCommand(line);
        QVERIFY(sc.lines().isEmpty());
    }

    void changeQty_data()
    {
        QTest::addColumn<bool>("dialogOn");
        // An invalid QVariant stands for Cancel, which is queued as nullopt.
        QTest::addColumn<QVariant>("answer"); // invalid: Cancel
        QTest::addColumn<double>("qty");
        QTest::newRow("typed") << true << QVariant(4.0) << 4.0;
        QTest::newRow("cancel keeps the line") << true << QVariant() << 3.0;
        QTest::newRow("dialog off keeps the line") << false << QVariant() << 3.0;
    }
    void changeQty()
    {
        QFETCH(bool, dialogOn);
        QFETCH(QVariant, answer);
        QFETCH(double, qty);
        OrderEngineSettings s = plainSettings();
        s.showChooseItemQty = dialogOn;
        Screen sc(s);
        const int line =
            AddLine(sc.db(), sc.ctx.CurrentOrderId, AddItem(sc.db(), QStringLiteral("Fish"), 10), 3, 10);
        // Nothing is queued when the dialog is off. If the engine opened it anyway, askItemQty
        // would fail the test, so the row also proves that no dialog opens.
        if (dialogOn)
            sc.dialogs.qtyAnswers << (answer.isValid() ? std::optional<double>(answer.toDouble())
                                                       : std::nullopt);
        sc.engine.ChangeItemQty(line);
        QCOMPARE(sc.lines().first().qty, qty);
    }

    void followUpDialogsOfANewLine()
    {
        Screen sc;
        const int modcat = AddModCat(sc.db(), QStringLiteral("Sides"));
        const int fries = AddModifier(sc.db(), modcat, QStringLiteral("Fries"), 1.5);
        const int salad = AddModifier(sc.db(), modcat, QStringLiteral("Salad"), 2.0);
        const int steak = AddItem(sc.db(), QStringLiteral("Steak"), 18,
                                  {{QStringLiteral("modcatid"), modcat},
                                   {QStringLiteral("choosehostess"), QStringLiteral("1")},
                                   {QStringLiteral("askforprice"), QStringLiteral("1")}});
        // Fries is added twice and salad is added then removed, so one menumod row must remain:
        // fries with qty 2.
        sc.dialogs.onModifiers = [&](ModifierSession& m) {
            QCOMPARE(m.available().size(), 2);
            m.add(fries);
            m.add(fries);
            m.add(salad);
            m.remove(salad);
        };
        sc.dialogs.workerAnswers << WorkerRow{7, QStringLiteral("Ann"), QStringLiteral("Lee"), {}};
        // The typed 21.5 replaces the item's 18, which the price dialog must offer as "18.00".
        sc.dialogs.priceAnswers << 21.5;
        sc.engine.AddToOrder(steak, 0, 1);

        const OrderLine line = sc.lines().first();
        QCOMPARE(line.price, 21.5);
        QCOMPARE(sc.dialogs.priceRequests.first().initialText, QStringLiteral("18.00"));
        QCOMPARE(sc.count(QStringLiteral("select hostessid from menuitem")), 7);
        QCOMPARE(sc.count(QStringLiteral("select count(*) from menumod")), 1);
        QCOMPARE(
            sc.count(QStringLiteral("select qty from menumod where modifierid=") + QString::number(fries)),
            2);

        // the hostess chosen last time is offered first
        sc.engine.AddToOrder(steak, 0, 1);
        // The second addition finds its worker and price queues empty, yet the worker dialog must
        // preselect the hostess chosen before, 7.
        QCOMPARE(sc.dialogs.workerRequests.last().preselectedId, 7);
        QCOMPARE(sc.dialogs.workerRequests.last().mode, WorkerDialogMode::Hostess);

        const int menumodid = sc.count(QStringLiteral("select menumodid from menumod where modifierid=") +
                                       QString::number(fries));
        // Removing a modifier with qty 2 lowers it to 1. A second removal deletes the row.
        sc.engine.RemoveModifier(menumodid);
        QCOMPARE(
            sc.count(QStringLiteral("select qty from menumod where menumodid=") + QString::number(menumodid)),
            1);
        sc.engine.RemoveModifier(menumodid);
        QCOMPARE(sc.count(QStringLiteral("select count(*) from menumod where menumodid=") +
                          QString::number(menumodid)),
                 0);
    }

    void lineKeys()
    {
        OrderEngineSettings s = plainSettings();
        s.onlyAdminsCanRemoveItem = false;
        Screen sc(s);
        const int line =
            AddLine(sc.db(), sc.ctx.CurrentOrderId, AddItem(sc.db(), QStringLiteral("Beer"), 3), 5, 3);
        // A digit key adds that many units, 5 + 3 = 8. "-" then "2" removes two, giving 6. A
        // following "1" adds again, giving 7, so "-" applies only to the next digit.
        sc.engine.LineKeyPressed(line, QLatin1Char('3'));
        QCOMPARE(sc.lines().first().qty, 8.0);
        sc.engine.LineKeyPressed(line, QLatin1Char('-'));
        sc.engine.LineKeyPressed(line, QLatin1Char('2'));
        QCOMPARE(sc.lines().first().qty, 6.0);
        sc.engine.LineKeyPressed(line, QLatin1Char('1')); // adding again after one removal
        QCOMPARE(sc.lines().first().qty, 7.0);
    }

    void commandAvailability_data()
    {
        QTest::addColumn<bool>("onlyAdmins");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<bool>("isOrder");
        // Admins-only rows leave a worker only Q, since qty has no admin flag. A quote (isOrder
        // false) has no refund, and no lines shows nothing, even to an admin.
        QTest::addColumn<QString>("shown"); // P price, Q qty, I remove item, M remove modifier, R refund
        QTest::newRow("admin") << true << true << true << true << "PQIMR";
        QTest::newRow("worker, admins only") << true << false << true << true << "Q";
        QTest::newRow("worker, open to all") << false << false << true << true << "PQIMR";
        QTest::newRow("quote has no refund") << false << false << true << false << "PQIM";
        QTest::newRow("no lines") << false << true << false << true << "";
    }
    void commandAvailability()
    {
        QFETCH(bool, onlyAdmins);
        QFETCH(bool, admin);
        QFETCH(bool, hasLines);
        QFETCH(bool, isOrder);
        QFETCH(QString, shown);
        OrderEngineSettings s;
        // The chained assignment sets all four admin-only flags to the same row value.
        s.onlyAdminsCanChangePrice = s.onlyAdminsCanRemoveItem = s.onlyAdminsCanRemoveModifier =
            s.onlyAdminsCanRefundItem = onlyAdmins;
        const LineCommands c = AvailableLineCommands(s, true, hasLines, isOrder, admin);
        QString got;
        if (c.changePrice) got += QLatin1Char('P');
        if (c.changeQty) got += QLatin1Char('Q');
        if (c.removeItem) got += QLatin1Char('I');
        if (c.removeModifier) got += QLatin1Char('M');
        if (c.refundItem) got += QLatin1Char('R');
        QCOMPARE(got, shown);
        // With the second argument false, changeQty is off whatever the other inputs are.
        QCOMPARE(AvailableLineCommands(s, false, hasLines, isOrder, admin).changeQty, false);
    }
};

VELMORA_TEST_MAIN(TstAddToOrder)
#include "tst_addtoorder.moc"
