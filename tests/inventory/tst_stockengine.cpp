/*
 * Drives the stock engine through its public calls and reads back what it wrote: journal rows in
 * invchange, lot covers in invcover, and per-location on-hand figures. Each test builds a fresh
 * Shop, which holds a test database and a TInvChange set to one costing method, and uses its
 * helpers to create items, components, receipts, orders, lines and modifiers. The test then runs
 * order-level calls such as StockOutForOrder and ReturnStockOfOrder and compares the quantities,
 * costs and kinds that result. When a Shop is destroyed it checks that the balance still agrees
 * with the journal, so every case also tests that invariant. Two tests open a second TInvChange on
 * the database's other connection to stand in for a concurrent workstation, and they count how
 * often RunInTransaction runs its body.
 */
#include "core/Flags.h"
#include "core/Trace.h"
#include "db/StockBalance.h"
#include "db/StructureSteps.h"
#include "inventory/ItemComponents.h"
#include "inventory/StockMoves.h"
#include "inventory/TInvChange.h"
#include "support/OrderRows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QSqlRecord>

using namespace velmora;
using velmora::test::AddItem;
using velmora::test::AddLine;
using velmora::test::AddOrder;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDb;

namespace {
using T = StockChangeType;
// Just the rows a case needs: items, components, receipts, orders with lines and modifiers.
class Shop
{
public:
    // Builds inv on the test database with only the costing method set. This works only because t
    // is declared before inv and is therefore constructed first.
    explicit Shop(int method = 0) : inv(t.db(), settings(method)) {}
    // Whatever a case did to the stock, the balance still matches the journal.
    ~Shop()
    {
        // A DbError raised by the check is turned into a test failure instead of leaving the
        // destructor. An exception leaving a destructor would terminate the program.
        try {
            // StockBalanceGaps lists each item and location whose balance differs from the sum of
            // its journal rows. Only the first gap is reported.
            const QList<StockBalanceGap> gaps = StockBalanceGaps(db());
            if (!gaps.isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("stock balance of item %1 at %2 is %3 (%4), the "
                                                       "journal says %5 (%6)")
                                            .arg(gaps.first().itemId)
                                            .arg(gaps.first().stockLocId)
                                            .arg(gaps.first().balanceQty)
                                            .arg(gaps.first().balanceValue)
                                            .arg(gaps.first().journalQty)
                                            .arg(gaps.first().journalValue)),
                             __FILE__, __LINE__);
        } catch (const DbError& e) {
            QTest::qFail(e.what(), __FILE__, __LINE__);
        }
    }

    // This is static so the constructor's initializer list can call it before inv exists. Every
    // other StockSettings field keeps its default.
    static StockSettings settings(int method)
    {
        StockSettings s;
        s.invMethod = method;
        return s;
    }

    Db& db() { return t.db(); }
    // Work from another stock location from now on.
    void at(int stockLocationId)
    {
        // The settings are copied, changed and set back as a whole. Movements and on-hand reads
        // made afterwards use the new location, as movementsStayAtTheirStockLocation shows.
        StockSettings s = inv.settings();
        s.stockLocationId = stockLocationId;
        inv.setSettings(s);
    }

    // By default an item is stock-tracked and returnable. Tests pass false to create non-stock
    // items (composed parents, services) or items whose refunds stay out of stock.
    int item(const QString& name, bool stock = true, bool returnToStock = true)
    {
        return AddItem(db(), name, 0,
                       {{QStringLiteral("isstockitem"), FlagText(stock)},
                        {QStringLiteral("returntostock"), FlagText(returnToStock)}});
    }
    // A composed item as existing data may hold it (no cycle check).
    void component(int itemId, int compId, double k)
    {
        // Writes the component row directly and skips AddComponent, so a cycle can be planted. The
        // update then marks the parent as composed and not a stock item, which is why composed
        // items never get journal rows of their own.
        db().exec(QStringLiteral("insert into itemcomp (itemid, compitemid, qty) values (:i, :c, :k)"),
                  {{QStringLiteral("i"), itemId}, {QStringLiteral("c"), compId}, {QStringLiteral("k"), k}});
        db().exec(QStringLiteral("update item set hascomps='1', isstockitem='0' where itemid=:i"),
                  {{QStringLiteral("i"), itemId}});
    }
    // Records a receipt with orderitemid 0 and returns the cost the engine recorded. movementCost
    // expects that cost to be the unit cost given.
    double receive(int itemId, double qty, double cost, const QString& serial = {})
    {
        return inv.RecordStockChange(itemId, T::Received, {}, serial, cost, 0, qty);
    }
    // parts becomes partscount. At stock-out a line's quantity is split by it: 4 units over 2
    // parts move 2.
    int order(int parts = 1) { return AddOrder(db(), 1, 1, 1, {{QStringLiteral("partscount"), parts}}); }
    int line(int orderId, int itemId, double qty, double price, const QString& serial = {})
    {
        // The serial number is passed as an extra column only when one is given, so ordinary lines
        // carry no serialn.
        return AddLine(db(), orderId, itemId, qty, price, 0,
                       serial.isEmpty() ? QVariantMap{} : QVariantMap{{QStringLiteral("serialn"), serial}});
    }
    int modifier(int lineId, int itemId, double modQty, int count)
    {
        // Creates a modifier that uses modQty of itemId per use, then attaches it to the line
        // count times. The menumod id returned is what the stock-out writes as the movement's
        // orderitemid.
        const int m = db().insertReturning(
            QStringLiteral(
                "insert into modifier (name, itemid, qty) values ('extra', :i, :q) returning modifierid"),
            {{QStringLiteral("i"), itemId}, {QStringLiteral("q"), modQty}});
        return db().insertReturning(
            QStringLiteral("insert into menumod (menuitemid, modifierid, price, qty) "
                           "values (:l, :m, 1, :c) returning menumodid"),
            {{QStringLiteral("l"), lineId}, {QStringLiteral("m"), m}, {QStringLiteral("c"), count}});
    }

    double onHand(int itemId) { return inv.StockOnHand(itemId); }
    double value(int itemId) { return inv.StockValue(itemId); }
    QList<QSqlRecord> moves(int itemId)
    {
        // Rows are ordered by invchangeid, so indices follow insertion order: the receipts made
        // first sit at 0 and 1.
        return db().rows(
            QStringLiteral("select qty, cost, changetypeid, orderitemid, avqty, serialn from invchange "
                           "where itemid=:i order by invchangeid"),
            {{QStringLiteral("i"), itemId}});
    }
    // A null result, such as a sum over no rows, reads as 0 through QVariant::toInt.
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    double onHandAt(int itemId, int loc) { return inv.StockOnHandAt(itemId, loc); }
    void location(int id, const QString& name)
    {
        db().exec(QStringLiteral("insert into stockloc (stocklocid, name) values (:i, :n)"),
                  {{QStringLiteral("i"), id}, {QStringLiteral("n"), name}});
    }
    // The sales and refunds of an order's lines and modifiers less their reversals.
    int movementsOut()
    {
        // Kinds 4, 5, 8 and 9 count +1, kinds 1, 2, 11 and 12 count -1, and all other kinds are
        // left out. In stockLeavesOncePerLine, a stock-out of three movements gives 3 and a full
        // return brings the figure back to 0.
        return count(QStringLiteral(
            "select sum(case when changetypeid in (4, 5, 8, 9) then 1 else -1 end) from invchange "
            "where changetypeid in (1, 2, 4, 5, 8, 9, 11, 12)"));
    }
    double lineCost(int lineId)
    {
        // Reads the cost that the stock-out stored on the order line.
        return db()
            .scalar(QStringLiteral("select cost from menuitem where menuitemid=:l"),
                    {{QStringLiteral("l"), lineId}})
            .toDouble();
    }

    // Declared before inv so that the database exists when inv is built from t.db().
    TestDb t;
    TInvChange inv;
};

// Each value names the single movement that one movementCost row records. movementCost maps it to
// a type, quantity, given cost and serial.
enum class Case {
    SellFive,
    SellFifteen,
    SellMoreThanLots,
    AddWithoutCost,
    AddWithCost,
    SellNothing,
    RemoveWithCost,
    RefundIn,
    SerialSale,
    SaleWithoutStock
};
} // namespace

// Registers Case so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Case)

class TstStockEngine : public QObject
{
    Q_OBJECT
private slots:
    // Lots: 10 at 2.00, then 10 at 4.00; one movement per case under each method.
    void movementCost_data()
    {
        // Columns: method is the costing method; scenario is the movement; cost is the expected
        // cost, both returned and stored; avqty is what the two receipt lots hold afterwards;
        // covers is the number of invcover rows; onhand is the stock left.
        QTest::addColumn<int>("method");
        QTest::addColumn<Case>("scenario");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QList<double>>("avqty"); // of the two lots afterwards
        QTest::addColumn<int>("covers");
        QTest::addColumn<double>("onhand");
        const QList<double> untouched{10, 10};
        // clang-format off
        QTest::newRow("avg sell 5")          << 0 << Case::SellFive << 3.0 << untouched << 0 << 15.0;
        // Lots are 10 at 2 and 10 at 4. FIFO takes 5 from the 2.00 lot, leaving {5, 10} with one
        // cover; LIFO takes them from the 4.00 lot instead. The average rows cost 60 / 20 = 3,
        // leave both lots untouched and write no cover.
        QTest::newRow("fifo sell 5")         << 1 << Case::SellFive << 2.0 << QList<double>{5, 10} << 1 << 15.0;
        QTest::newRow("lifo sell 5")         << 2 << Case::SellFive << 4.0 << QList<double>{10, 5} << 1 << 15.0;
        QTest::newRow("avg sell 15")         << 0 << Case::SellFifteen << 3.0 << untouched << 0 << 5.0;
        // Selling 15 by FIFO costs 10×2 + 5×4 = 40 over 15 units; by LIFO it costs 10×4 + 5×2 = 50
        // over 15.
        QTest::newRow("fifo sell 15")        << 1 << Case::SellFifteen << 40.0 / 15 << QList<double>{0, 5} << 2 << 5.0;
        QTest::newRow("lifo sell 15")        << 2 << Case::SellFifteen << 50.0 / 15 << QList<double>{5, 0} << 2 << 5.0;
        QTest::newRow("avg beyond lots")     << 0 << Case::SellMoreThanLots << 3.0 << untouched << 0 << -5.0;
        // Selling 25 empties both lots. Their 60 of value is spread over all 25 units, so the 5
        // units beyond the lots add no cost, and on-hand drops to -5.
        QTest::newRow("fifo beyond lots")    << 1 << Case::SellMoreThanLots << 60.0 / 25 << QList<double>{0, 0} << 2 << -5.0;
        QTest::newRow("lifo beyond lots")    << 2 << Case::SellMoreThanLots << 60.0 / 25 << QList<double>{0, 0} << 2 << -5.0;
        // A manual addition with no cost is priced by the method: the average 3, the first FIFO
        // lot 2 or the last LIFO lot 4. It writes no cover.
        QTest::newRow("avg add no cost")     << 0 << Case::AddWithoutCost << 3.0 << untouched << 0 << 25.0;
        QTest::newRow("fifo add no cost")    << 1 << Case::AddWithoutCost << 2.0 << untouched << 0 << 25.0;
        QTest::newRow("lifo add no cost")    << 2 << Case::AddWithoutCost << 4.0 << untouched << 0 << 25.0;
        // A given cost of 7 is recorded as it is.
        QTest::newRow("avg add cost")        << 0 << Case::AddWithCost << 7.0 << untouched << 0 << 25.0;
        QTest::newRow("lifo add cost")       << 2 << Case::AddWithCost << 7.0 << untouched << 0 << 25.0;
        // A sale of zero still returns the method's price but consumes nothing and writes no
        // cover.
        QTest::newRow("avg sell 0")          << 0 << Case::SellNothing << 3.0 << untouched << 0 << 20.0;
        QTest::newRow("fifo sell 0")         << 1 << Case::SellNothing << 2.0 << untouched << 0 << 20.0;
        QTest::newRow("lifo sell 0")         << 2 << Case::SellNothing << 4.0 << untouched << 0 << 20.0;
        // A removal given cost 5 records 5, yet FIFO and LIFO still draw 5 units from a lot, just
        // as a sale would.
        QTest::newRow("avg remove cost")     << 0 << Case::RemoveWithCost << 5.0 << untouched << 0 << 15.0;
        QTest::newRow("fifo remove cost")    << 1 << Case::RemoveWithCost << 5.0 << QList<double>{5, 10} << 1 << 15.0;
        QTest::newRow("lifo remove cost")    << 2 << Case::RemoveWithCost << 5.0 << QList<double>{10, 5} << 1 << 15.0;
        // A refund without a cost is priced the same way as an addition without one.
        QTest::newRow("avg refund in")       << 0 << Case::RefundIn << 3.0 << untouched << 0 << 25.0;
        QTest::newRow("fifo refund in")      << 1 << Case::RefundIn << 2.0 << untouched << 0 << 25.0;
        QTest::newRow("lifo refund in")      << 2 << Case::RefundIn << 4.0 << untouched << 0 << 25.0;
        // A third lot of one unit at 9 with serial SN-1 prices the serial sale at 9 in both rows.
        QTest::newRow("avg serial sale")     << 0 << Case::SerialSale << 9.0 << untouched << 0 << 20.0;
        QTest::newRow("fifo serial sale")    << 1 << Case::SerialSale << 9.0 << untouched << 1 << 20.0;
        // With no receipts there are no lots to check and no covers; the sale costs 0 and leaves
        // -5.
        QTest::newRow("avg without stock")   << 0 << Case::SaleWithoutStock << 0.0 << QList<double>{} << 0 << -5.0;
        QTest::newRow("fifo without stock")  << 1 << Case::SaleWithoutStock << 0.0 << QList<double>{} << 0 << -5.0;
        QTest::newRow("lifo without stock")  << 2 << Case::SaleWithoutStock << 0.0 << QList<double>{} << 0 << -5.0;
        // clang-format on
    }
    void movementCost()
    {
        QFETCH(int, method);
        QFETCH(Case, scenario);
        QFETCH(double, cost);
        QFETCH(QList<double>, avqty);
        QFETCH(int, covers);
        QFETCH(double, onhand);
        Shop shop(method);
        const int flour = shop.item(QStringLiteral("Flour"));
        // SaleWithoutStock skips both receipts, so the item starts with no lots.
        if (scenario != Case::SaleWithoutStock) {
            QCOMPARE(shop.receive(flour, 10, 2), 2.0);
            QCOMPARE(shop.receive(flour, 10, 4), 4.0);
        }
        // This receipt becomes the third journal row, at index 2.
        if (scenario == Case::SerialSale) shop.receive(flour, 1, 9, QStringLiteral("SN-1"));
        const QMap<Case, std::tuple<T, double, double, QString>> movement{
            {Case::SellFive, {T::Sold, -5, 0, {}}},
            {Case::SellFifteen, {T::Sold, -15, 0, {}}},
            {Case::SellMoreThanLots, {T::Sold, -25, 0, {}}},
            {Case::AddWithoutCost, {T::ManualIn, 5, 0, {}}},
            {Case::AddWithCost, {T::ManualIn, 5, 7, {}}},
            {Case::SellNothing, {T::Sold, 0, 0, {}}},
            {Case::RemoveWithCost, {T::ManualOut, -5, 5, {}}},
            {Case::RefundIn, {T::Refund, 5, 0, {}}},
            {Case::SerialSale, {T::Sold, -1, 0, QStringLiteral("SN-1")}},
            {Case::SaleWithoutStock, {T::Sold, -5, 0, {}}},
        };
        // The tuple holds the movement type, the quantity, the cost given to the engine and the
        // serial number.
        const auto [type, qty, given, serial] = movement.value(scenario);
        // 77 is an order-line id that need not exist; it is only checked to land in the new row's
        // orderitemid.
        const double got = shop.inv.RecordStockChange(flour, type, {}, serial, given, 77, qty);
        QVERIFY2(qAbs(got - cost) < 1e-9, qPrintable(QString::number(got)));

        const auto rows = shop.moves(flour);
        // The movement just recorded is the last row in insertion order.
        const QSqlRecord last = rows.last();
        QCOMPARE(last.value(QStringLiteral("changetypeid")).toInt(),
                 static_cast<int>(type)); // kind kept as recorded
        QCOMPARE(last.value(QStringLiteral("qty")).toDouble(), qty);
        QVERIFY(qAbs(last.value(QStringLiteral("cost")).toDouble() - cost) < 1e-9);
        QCOMPARE(last.value(QStringLiteral("orderitemid")).toInt(), 77);
        // Only the two receipt lots are compared here; the serial lot is checked at the end of the
        // test.
        for (int i = 0; i < avqty.size(); ++i)
            QCOMPARE(rows.at(i).value(QStringLiteral("avqty")).toDouble(), avqty.at(i));
        QCOMPARE(shop.count(QStringLiteral("select count(*) from invcover")), covers);
        QCOMPARE(shop.onHand(flour), onhand);
        if (covers > 0) {
            const double covered =
                shop.db().scalar(QStringLiteral("select sum(qty) from invcover")).toDouble();
            // The covers add up to the quantity taken from lots, capped by the 20 units received:
            // selling 25 gives 20, selling 15 gives 15.
            QCOMPARE(covered, qMin(-qty, 20.0));
        }
        // A serial-numbered unit leaves from its own lot.
        if (scenario == Case::SerialSale)
            QCOMPARE(rows.at(2).value(QStringLiteral("avqty")).toDouble(), method ? 0.0 : 1.0);
    }

    void removalAllowsExactlyTheQuantityOnHand()
    {
        // ScriptedPrompter collects the error messages passed to it.
        ScriptedPrompter p;
        Shop shop;
        const int flour = shop.item(QStringLiteral("Flour"));
        QVERIFY(AddToStock(shop.inv, flour, 4, 2.5));
        // AddToStock takes no prompter, so both errors checked below come from the removals.
        QVERIFY(!AddToStock(shop.inv, flour, 0, 2.5));
        // 4.5 is more than the 4 on hand and 0 is no quantity; both removals are refused with the
        // same message.
        QVERIFY(!RemoveFromStock(shop.inv, p, flour, 4.5, 0));
        QVERIFY(!RemoveFromStock(shop.inv, p, flour, 0, 0));
        QCOMPARE(p.errors, QStringList(2, QStringLiteral("Cannot remove from stock this quantity")));
        // Removing exactly the quantity on hand is allowed and leaves 0.
        QVERIFY(RemoveFromStock(shop.inv, p, flour, 4, 0));
        QCOMPARE(shop.onHand(flour), 0.0);
        const auto rows = shop.moves(flour);
        QCOMPARE(rows.size(), 2);
        // The removal is written with kind 15 and, because cost 0 was given, at the lot's 2.5.
        QCOMPARE(rows.at(1).value(QStringLiteral("changetypeid")).toInt(), 15);
        QCOMPARE(rows.at(1).value(QStringLiteral("cost")).toDouble(),
                 2.5); // no cost given: costed like a count
    }

    // The one-read position agrees with the separate figures, also for an item never stocked.
    void positionReadsQuantityValueAndEnoughAtOnce()
    {
        Shop shop;
        const int flour = shop.item(QStringLiteral("Flour"));
        const int salt = shop.item(QStringLiteral("Salt"));
        QVERIFY(AddToStock(shop.inv, flour, 4, 2.5));
        // PositionFor(item, qty) returns on-hand, value and whether qty is covered, all in one
        // call. Here 4 × 2.5 = 10, and 4 counts as enough.
        const StockPosition p = shop.inv.PositionFor(flour, 4);
        QCOMPARE(p.onHand, shop.onHand(flour));
        QCOMPARE(p.value, shop.value(flour));
        QCOMPARE(p.value, 10.0);
        QVERIFY(p.enough);
        // 4.5 is more than the 4 on hand.
        QVERIFY(!shop.inv.PositionFor(flour, 4.5).enough);
        // Salt has no journal rows, so every figure is zero and even 1 unit is not enough.
        const StockPosition none = shop.inv.PositionFor(salt, 1);
        QCOMPARE(none.onHand, 0.0);
        QCOMPARE(none.value, 0.0);
        QVERIFY(!none.enough);
    }

    // Components of 2 and 0.5 units; sold 3 times, on their own lots under each method.
    void composedItemMovesItsComponents_data()
    {
        // unitCost is the cost of one toast, made of 2 bread and 0.5 butter.
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("unitCost");
        // Average: bread (10 + 20) / 20 = 1.5 and butter (20 + 30) / 10 = 5, so 3 + 2.5 = 5.5.
        // FIFO uses the first lots, 1 and 4, for 4; LIFO uses the last lots, 2 and 6, for 7.
        QTest::newRow("average") << 0 << 2 * 1.5 + 0.5 * 5.0;
        QTest::newRow("fifo") << 1 << 2 * 1.0 + 0.5 * 4.0;
        QTest::newRow("lifo") << 2 << 2 * 2.0 + 0.5 * 6.0;
    }
    void composedItemMovesItsComponents()
    {
        QFETCH(int, method);
        QFETCH(double, unitCost);
        Shop shop(method);
        const int bread = shop.item(QStringLiteral("Bread")), butter = shop.item(QStringLiteral("Butter")),
                  toast = shop.item(QStringLiteral("Toast"));
        shop.component(toast, bread, 2);
        shop.component(toast, butter, 0.5);
        shop.receive(bread, 10, 1);
        shop.receive(bread, 10, 2);
        shop.receive(butter, 5, 4);
        shop.receive(butter, 5, 6);
        const int order = shop.order();
        const int line = shop.line(order, toast, 3, 4.5);
        // Three toasts take 6 bread and 1.5 butter, each movement tagged with the line id; the
        // toast itself has no stock row.
        StockOutForOrder(shop.inv, order);
        QCOMPARE(shop.moves(bread).last().value(QStringLiteral("qty")).toDouble(), -6.0);
        QCOMPARE(shop.moves(butter).last().value(QStringLiteral("qty")).toDouble(), -1.5);
        QCOMPARE(shop.moves(bread).last().value(QStringLiteral("orderitemid")).toInt(), line);
        QCOMPARE(shop.moves(toast).size(), 0);
        // The line stores the cost of one toast, not of three.
        QVERIFY(qAbs(shop.lineCost(line) - unitCost) < 1e-9);

        // Deleting the order gives the components back with the paired kind, at their cost.
        const double breadValue = 10 * 1 + 10 * 2, butterValue = 5 * 4 + 5 * 6;
        // Bread's value returns to 30 and butter's to 50, so the components come back at the cost
        // they left with.
        ReturnStockOfOrder(shop.inv, order);
        QCOMPARE(shop.onHand(bread), 20.0);
        QCOMPARE(shop.onHand(butter), 10.0);
        QVERIFY(qAbs(shop.value(bread) - breadValue) < 1e-9);
        QVERIFY(qAbs(shop.value(butter) - butterValue) < 1e-9);
        // The reversal of a component sale is written with kind 1.
        QCOMPARE(shop.moves(bread).last().value(QStringLiteral("changetypeid")).toInt(), 1);
        // A second return finds everything reversed already.
        ReturnStockOfOrder(shop.inv, order);
        // Bread has four rows: two receipts, one sale and one return.
        QCOMPARE(shop.onHand(bread), 20.0);
        QCOMPARE(shop.moves(bread).size(), 4);
    }

    void propagationFollowsComponentsOfComponents_data()
    {
        // unlimited makes the engine follow components of components.
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<double>("flourMoved");
        QTest::addColumn<double>("cost");
        // Pizza is 2 dough; dough is 3 flour plus 1 water, and water costs 0 because it is not
        // stock. Followed fully, 2 pizzas take 2×2×3 = 12 flour and the call returns 2×(3×1 + 1×0)
        // = 6. At one level the walk stops at dough, which is not a stock item, so nothing moves
        // and the cost is 0.
        QTest::newRow("unlimited") << true << -12.0 << 2 * (3 * 1.0 + 1 * 0.0);
        QTest::newRow("one level") << false << 0.0 << 0.0;
    }
    void propagationFollowsComponentsOfComponents()
    {
        QFETCH(bool, unlimited);
        QFETCH(double, flourMoved);
        QFETCH(double, cost);
        Shop shop;
        StockSettings s = shop.inv.settings();
        s.unlimitedPropagation = unlimited;
        shop.inv.setSettings(s);
        const int flour = shop.item(QStringLiteral("Flour")),
                  water = shop.item(QStringLiteral("Water"), false);
        const int dough = shop.item(QStringLiteral("Dough")), pizza = shop.item(QStringLiteral("Pizza"));
        shop.component(dough, flour, 3);
        shop.component(dough, water, 1);
        shop.component(pizza, dough, 2);
        shop.receive(flour, 20, 1);
        // 900 is an arbitrary order-line id; the last argument is the number of pizzas.
        const double c = MoveItemStock(shop.inv, pizza, 900, T::Sold, {}, {}, 2);
        QCOMPARE(c, cost);
        QCOMPARE(shop.onHand(flour) - 20, flourMoved);
        // Water is not a stock item, so it gets no movement under either setting.
        QCOMPARE(shop.moves(water).size(), 0);
    }

    void componentCyclesAreRefusedAndSurvived()
    {
        ScriptedPrompter p;
        Shop shop;
        StockSettings s = shop.inv.settings();
        s.unlimitedPropagation = true;
        shop.inv.setSettings(s);
        const int a = shop.item(QStringLiteral("A")), b = shop.item(QStringLiteral("B")),
                  c = shop.item(QStringLiteral("C")), salt = shop.item(QStringLiteral("Salt"));
        // AddComponent returns the new key when it accepts a component and 0 when it refuses one,
        // reporting an error through p. c←a would close a→b→c→a, and a←a is a cycle on its own.
        QVERIFY(AddComponent(shop.db(), p, a, b) > 0);
        QVERIFY(AddComponent(shop.db(), p, b, c) > 0);
        QCOMPARE(AddComponent(shop.db(), p, c, a), 0);
        QCOMPARE(AddComponent(shop.db(), p, a, a), 0);
        QCOMPARE(p.errors.size(), 2);
        // An accepted component marks the parent as composed and takes it out of stock tracking.
        QVERIFY(IsFlagSet(shop.db().scalar(QStringLiteral("select hascomps from item where itemid=:i"),
                                           {{QStringLiteral("i"), a}})));
        QVERIFY(!IsFlagSet(shop.db().scalar(QStringLiteral("select isstockitem from item where itemid=:i"),
                                            {{QStringLiteral("i"), a}})));

        // Data that already holds a cycle: the walk ends, the stock item inside still moves.
        shop.component(c, a, 1);
        // The planted data now holds a→b→c→a, with salt as a second component of c.
        shop.component(c, salt, 1);
        // Moving a ends even though the data holds the cycle. Salt, the only stock item on the
        // way, loses 1 unit at cost 0 because it was never received.
        const double moved = MoveItemStock(shop.inv, a, 5, T::Sold, {}, {}, 1);
        QCOMPARE(moved, 0.0);
        QCOMPARE(shop.onHand(salt), -1.0);
        QCOMPARE(ItemUnitCost(shop.inv, a, 1), 0.0);

        // Removing the last component makes the item plain again.
        const int key = shop.db()
                            .scalar(QStringLiteral("select itemcompid from itemcomp where itemid=:i"),
                                    {{QStringLiteral("i"), a}})
                            .toInt();
        // key is a's only component row, the one pointing to b.
        DeleteComponent(shop.db(), key);
        QVERIFY(!IsFlagSet(shop.db().scalar(QStringLiteral("select hascomps from item where itemid=:i"),
                                            {{QStringLiteral("i"), a}})));
    }

    // A refund line (negative price) brings stock back only for items marked so; composed
    // items skip their components that are not.
    void refundsHonourReturnToStock_data()
    {
        // returnToStock is the flag on the wine; the glass is never returnable.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("returnToStock");
        QTest::newRow("avg returns") << 0 << true;
        QTest::newRow("fifo returns") << 1 << true;
        QTest::newRow("lifo returns") << 2 << true;
        QTest::newRow("avg kept out") << 0 << false;
        QTest::newRow("lifo kept out") << 2 << false;
    }
    void refundsHonourReturnToStock()
    {
        QFETCH(int, method);
        QFETCH(bool, returnToStock);
        Shop shop(method);
        const int wine = shop.item(QStringLiteral("Wine"), true, returnToStock);
        // The gift set's 2 glasses stay out because glass is not returnable.
        const int glassware = shop.item(QStringLiteral("Glass"), true, false);
        const int set = shop.item(QStringLiteral("Gift set"));
        shop.component(set, wine, 1);
        shop.component(set, glassware, 2);
        shop.receive(wine, 10, 2);
        shop.receive(wine, 10, 4);
        shop.receive(glassware, 10, 1);
        const int order = shop.order();
        // A negative price marks a refund line: 2 wines and one gift set.
        const int plain = shop.line(order, wine, 2, -8);
        const int composed = shop.line(order, set, 1, -20);
        StockOutForOrder(shop.inv, order);
        // The price of one returned wine: the average 3, or the first open lot in costing order,
        // which is 2 for FIFO and 4 for LIFO.
        const double lotCost = QList<double>{3.0, 2.0, 4.0}.at(method);
        // 2 units from the plain line plus 1 from the gift set make 23 when wine is returnable.
        QCOMPARE(shop.onHand(wine), returnToStock ? 23.0 : 20.0);
        QCOMPARE(shop.onHand(glassware), 10.0);
        QCOMPARE(shop.lineCost(plain), returnToStock ? lotCost : 0.0);
        // The set's cost is one wine at lotCost; its glass does not come back and adds nothing.
        QCOMPARE(shop.lineCost(composed), returnToStock ? lotCost : 0.0);
        // A refund into stock is written with kind 4.
        if (returnToStock) QCOMPARE(shop.moves(wine).last().value(QStringLiteral("changetypeid")).toInt(), 4);

        // Reversing the order takes the 3 refunded units out again, and the last row has kind 11.
        ReturnStockOfOrder(shop.inv, order);
        QCOMPARE(shop.onHand(wine), 20.0);
        if (returnToStock)
            QCOMPARE(shop.moves(wine).last().value(QStringLiteral("changetypeid")).toInt(), 11);
    }

    void dividedOrderAndModifiers()
    {
        Shop shop;
        const int steak = shop.item(QStringLiteral("Steak")), pepper = shop.item(QStringLiteral("Pepper"));
        shop.receive(steak, 10, 12);
        shop.receive(pepper, 10, 0.4);
        // This order is split into 2 parts.
        const int order = shop.order(2);
        const int line = shop.line(order, steak, 4, 25, QStringLiteral("SN-9"));
        // The modifier uses 0.5 pepper per use and is applied 3 times on the steak line.
        const int mod = shop.modifier(line, pepper, 0.5, 3);
        StockOutForOrder(shop.inv, order);
        QCOMPARE(shop.moves(steak).last().value(QStringLiteral("qty")).toDouble(), -2.0); // 4 / 2 parts
        QCOMPARE(shop.moves(steak).last().value(QStringLiteral("serialn")).toString(),
                 QStringLiteral("SN-9"));
        const auto pepperOut = shop.moves(pepper).last();
        QCOMPARE(pepperOut.value(QStringLiteral("qty")).toDouble(), -3.0); // 4 x 3 x 0.5 / 2
        QCOMPARE(pepperOut.value(QStringLiteral("changetypeid")).toInt(), 9);
        QCOMPARE(pepperOut.value(QStringLiteral("orderitemid")).toInt(), mod);
        // The modifier stores the cost of one use: 0.5 × 0.4 = 0.2.
        QVERIFY(qAbs(shop.db()
                         .scalar(QStringLiteral("select cost from menumod where menumodid=:m"),
                                 {{QStringLiteral("m"), mod}})
                         .toDouble() -
                     0.5 * 0.4) < 1e-9);

        // The return brings both items back to 10. The steak's reversal keeps the serial, and the
        // pepper's reversal has kind 2.
        ReturnStockOfOrder(shop.inv, order);
        QCOMPARE(shop.onHand(steak), 10.0);
        QCOMPARE(shop.onHand(pepper), 10.0);
        QCOMPARE(shop.moves(pepper).last().value(QStringLiteral("changetypeid")).toInt(), 2);
        QCOMPARE(shop.moves(steak).last().value(QStringLiteral("serialn")).toString(),
                 QStringLiteral("SN-9"));
    }

    void inventoryModuleOffMovesNothing()
    {
        Shop shop;
        StockSettings s = shop.inv.settings();
        // With the module off, neither the stock-out nor the return writes any journal row.
        s.useInventoryModule = false;
        shop.inv.setSettings(s);
        const int steak = shop.item(QStringLiteral("Steak"));
        const int order = shop.order();
        shop.line(order, steak, 1, 25);
        StockOutForOrder(shop.inv, order);
        ReturnStockOfOrder(shop.inv, order);
        QCOMPARE(shop.moves(steak).size(), 0);
    }

    // A caller that carries on after a stock error must not commit half an order's stock.
    void failedStockOutLeavesNothingInTheCallersTransaction()
    {
        Shop shop;
        const int steak = shop.item(QStringLiteral("Steak"));
        shop.receive(steak, 10, 12);
        const int order = shop.order();
        shop.line(order, steak, 1, 25);
        shop.line(order, steak, 13, 25);
        // The database refuses the second line's movement.
        shop.db().execRaw(QStringLiteral("create exception stock_test_refused 'refused'"));
        shop.db().execRaw(
            QStringLiteral("create trigger invchange_test_refuse for invchange before insert as begin "
                           "if (new.qty = -13) then exception stock_test_refused; end"));
        {
            // The caller commits its own transaction even though the call threw. Only the receipt
            // remains afterwards, so the stock-out must undo its own partial work instead of
            // leaving it for the caller.
            Transaction tx(shop.db());
            QVERIFY_THROWS_EXCEPTION(DbError, StockOutForOrder(shop.inv, order));
            tx.commit();
        }
        QCOMPARE(shop.moves(steak).size(), 1);
        // Without an outer transaction the outcome is the same.
        QVERIFY_THROWS_EXCEPTION(DbError, StockOutForOrder(shop.inv, order));
        QCOMPARE(shop.moves(steak).size(), 1);
    }

    void unitCostOfComposedItem()
    {
        Shop shop;
        QStringList marks;
        // Trace lines are collected in marks. The sink is cleared before marks goes out of scope
        // because the lambda holds it by reference.
        SetTraceSink([&](const QString& m) { marks << m; });
        const int flour = shop.item(QStringLiteral("Flour")), salt = shop.item(QStringLiteral("Salt")),
                  bread = shop.item(QStringLiteral("Bread"));
        shop.component(bread, flour, 0.5);
        shop.component(bread, salt, 0.1);
        shop.receive(flour, 10, 1);
        shop.receive(flour, 10, 3);
        shop.receive(salt, 1, 5);
        // Four breads need 2 flour at the average of 2 and 0.4 salt at 5: 4 + 2 = 6, which matches
        // the traced total.
        QVERIFY(qAbs(ItemUnitCost(shop.inv, bread, 4) - (2 * 2.0 + 0.4 * 5.0)) < 1e-9);
        // An item with no components and no stock costs 0.
        QCOMPARE(ItemUnitCost(shop.inv, shop.item(QStringLiteral("Empty")), 3), 0.0);
        SetTraceSink({});
        QVERIFY(marks.contains(QStringLiteral("ITEM: Bread")));
        QVERIFY(marks.contains(QStringLiteral("ingredients:")));
        QVERIFY(marks.contains(QStringLiteral("ingredient: Salt")));
        QVERIFY(marks.contains(QStringLiteral("total item cost: 6")));
    }

    // Closing again after a reopening (whose return gives the stock back) takes it once more;
    // running the stock-out twice in a row takes nothing the second time.
    void stockLeavesOncePerLine()
    {
        Shop shop;
        const int flour = shop.item(QStringLiteral("Flour")), bread = shop.item(QStringLiteral("Bread")),
                  pepper = shop.item(QStringLiteral("Pepper"));
        const int toast = shop.item(QStringLiteral("Toast"));
        // Toast is 2 bread. The pepper modifier is 1 per use, applied once on the 2-flour line, so
        // 2 pepper leave.
        shop.component(toast, bread, 2);
        for (int item : {flour, bread, pepper})
            shop.receive(item, 10, 1);
        const int order = shop.order();
        const int line = shop.line(order, flour, 2, 5);
        shop.line(order, toast, 1, 3);
        shop.modifier(line, pepper, 1, 1);
        const auto expect = [&](double f, double b, double p, int out) {
            QCOMPARE(shop.onHand(flour), f);
            QCOMPARE(shop.onHand(bread), b);
            QCOMPARE(shop.onHand(pepper), p);
            QCOMPARE(shop.movementsOut(), out);
        };
        StockOutForOrder(shop.inv, order);
        // Each item goes from 10 to 8 through three counted movements.
        expect(8, 8, 8, 3);
        // A second stock-out finds every line already out and moves nothing.
        StockOutForOrder(shop.inv, order);
        expect(8, 8, 8, 3);
        ReturnStockOfOrder(shop.inv, order);
        // The return brings everything back to 10 and cancels the count.
        expect(10, 10, 10, 0);
        // Once returned, the lines can leave again.
        StockOutForOrder(shop.inv, order);
        expect(8, 8, 8, 3);
    }

    // This workstation's transaction began before the other one took the order's stock out:
    // taking the order row makes it start over and find the stock gone.
    void closeByTwoWorkstationsAtOnceTakesStockOnce()
    {
        Shop shop;
        const int flour = shop.item(QStringLiteral("Flour")), pepper = shop.item(QStringLiteral("Pepper"));
        shop.receive(flour, 10, 1);
        shop.receive(pepper, 10, 1);
        const int order = shop.order();
        shop.modifier(shop.line(order, flour, 2, 5), pepper, 1, 1);
        // other works on the test database's second connection with the same settings.
        TInvChange other(shop.t.other(), shop.inv.settings());
        int attempts = 0;
        // The first attempt reads, lets the other workstation take the order out, then tries the
        // stock-out itself. attempts keeps the other workstation to a single run if the body is
        // repeated.
        RunInTransaction(shop.db(), [&] {
            shop.onHand(flour); // this transaction reads before the other workstation writes
            if (++attempts == 1) StockOutForOrder(other, order);
            StockOutForOrder(shop.inv, order);
        });
        // The stock left once: 2 flour and 2 pepper, in two movements.
        QCOMPARE(shop.onHand(flour), 8.0);
        QCOMPARE(shop.onHand(pepper), 8.0); // line qty 2 x 1
        QCOMPARE(shop.movementsOut(), 2);
    }

    // Lines taken out at two workstations' stock locations and returned at a third.
    void returnsGoWhereTheStockWasTaken()
    {
        Shop shop;
        shop.location(2, QStringLiteral("Bar"));
        shop.location(3, QStringLiteral("Terrace"));
        const int wine = shop.item(QStringLiteral("Wine")), olives = shop.item(QStringLiteral("Olives"));
        // Locations 1 and 2 each receive 10 wine at 4 and 10 olives at 1.
        for (int loc : {1, 2}) {
            shop.at(loc);
            shop.receive(wine, 10, 4);
            shop.receive(olives, 10, 1);
        }
        const int order = shop.order();
        const int glass = shop.line(order, wine, 1, 6);
        shop.modifier(glass, olives, 2, 1);
        // The glass line and its 2 olives leave from location 2.
        shop.at(2);
        StockOutForOrder(shop.inv, order);
        const int bottle = shop.line(order, wine, 3, 20);
        shop.at(1);
        StockOutForOrder(shop.inv, order); // the bottle only: the glass is out already
        // Location 1 lost the 3-wine bottle; location 2 lost 1 wine and 2 olives.
        QCOMPARE(shop.onHandAt(wine, 1), 7.0);
        QCOMPARE(shop.onHandAt(wine, 2), 9.0);
        QCOMPARE(shop.onHandAt(olives, 2), 8.0);

        // The returns run at location 3, yet each movement goes back to the location it was taken
        // from.
        shop.at(3);
        ReturnStockOfLine(shop.inv, bottle);
        QCOMPARE(shop.onHandAt(wine, 1), 10.0);
        ReturnStockOfOrder(shop.inv, order);
        for (int loc : {1, 2}) {
            QCOMPARE(shop.onHandAt(wine, loc), 10.0);
            QCOMPARE(shop.onHandAt(olives, loc), 10.0);
        }
        // Nothing lands at location 3, and the counted movements cancel out.
        QCOMPARE(shop.count(QStringLiteral("select count(*) from invchange where stocklocid=3")), 0);
        QCOMPARE(shop.movementsOut(), 0);

        // A sale written without a location comes back to this workstation's.
        const int old = shop.line(order, wine, 1, 6);
        // A sale row with a null location and kind 8, for a new line.
        shop.db().exec(
            QStringLiteral(
                "insert into invchange (stocklocid, itemid, qty, avqty, cost, changetypeid, orderitemid) "
                "values (null, :i, -1, -1, 4, 8, :l)"),
            {{QStringLiteral("i"), wine}, {QStringLiteral("l"), old}});
        // Its return goes to the current location, 3.
        ReturnStockOfLine(shop.inv, old);
        QCOMPARE(shop.onHandAt(wine, 3), 1.0);
    }

    // Movements written past the engine (an older copy, a script) move the balance too; a balance
    // set wrong is found and rebuilt from the journal; a database without it gets it built.
    void balanceFollowsEveryWriterAndRebuildsFromTheJournal()
    {
        Shop shop;
        const int wine = shop.item(QStringLiteral("Wine")), olives = shop.item(QStringLiteral("Olives"));
        // Wine: 10 at 4, less 3 sold, leaves 7 worth 28.
        shop.receive(wine, 10, 4);
        shop.inv.RecordStockChange(wine, T::Sold, {}, {}, 0, 1, -3);
        const auto direct = [&](double qty, double cost) {
            // Writes a kind 3 row at location 1 straight into invchange, outside the engine, with
            // avqty equal to qty.
            return shop.db().insertReturning(
                QStringLiteral(
                    "insert into invchange (stocklocid, itemid, qty, avqty, cost, changetypeid, orderitemid) "
                    "values (1, :i, :q, :q, :c, 3, 0) returning invchangeid"),
                {{QStringLiteral("i"), olives}, {QStringLiteral("q"), qty}, {QStringLiteral("c"), cost}});
        };
        const int a = direct(5, 2);
        direct(2, 3);
        // The balance already shows 5 + 2 = 7, worth 10 + 6 = 16, even though no engine call was
        // made.
        QCOMPARE(shop.onHand(olives), 7.0);
        QCOMPARE(shop.value(olives), 16.0);
        // A cost corrected, a movement moved to another location, one deleted.
        shop.db().exec(QStringLiteral("update invchange set cost=1 where invchangeid=:a"),
                       {{QStringLiteral("a"), a}});
        // With the first row's cost set to 1, the value becomes 5 + 6 = 11.
        QCOMPARE(shop.value(olives), 11.0);
        shop.db().exec(QStringLiteral("update invchange set stocklocid=2 where invchangeid=:a"),
                       {{QStringLiteral("a"), a}});
        // Moving that row to location 2 splits olives into 2 at location 1 and 5 at location 2.
        QCOMPARE(shop.onHandAt(olives, 1), 2.0);
        QCOMPARE(shop.onHandAt(olives, 2), 5.0);
        shop.db().exec(QStringLiteral("delete from invchange where invchangeid=:a"),
                       {{QStringLiteral("a"), a}});
        // Deleting the row empties location 2, and no gap remains.
        QCOMPARE(shop.onHandAt(olives, 2), 0.0);
        QCOMPARE(StockBalanceGaps(shop.db()).size(), 0);

        shop.db().exec(QStringLiteral("update StockBalance set onhqty=99 where itemid=:i"),
                       {{QStringLiteral("i"), wine}});
        // Setting wine's balance to 99 shows up as exactly one gap.
        QCOMPARE(StockBalanceGaps(shop.db()).size(), 1);
        QCOMPARE(RebuildStockBalance(shop.db()), 2); // wine and olives at 1; nothing is left at 2
        QCOMPARE(StockBalanceGaps(shop.db()).size(), 0);
        QCOMPARE(shop.onHand(wine), 7.0);
        QCOMPARE(shop.value(wine), 28.0);

        shop.db().execRaw(QStringLiteral("drop trigger INVCHANGE_BALANCE_AIUD"));
        shop.db().execRaw(QStringLiteral("drop table STOCKBALANCE"));
        // With the trigger and table dropped, ApplyStructureSteps returns an empty string and the
        // balance is rebuilt from the journal.
        QCOMPARE(ApplyStructureSteps(shop.db()), QString());
        QCOMPARE(shop.onHand(wine), 7.0);
        QCOMPARE(shop.onHandAt(olives, 1), 2.0);
        QCOMPARE(StockBalanceGaps(shop.db()).size(), 0);
    }

    // The other workstation sells the last unit of the first lot after this one read the lots.
    void lastUnitOfALotIsTakenOnce_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("fifo") << 1;
        QTest::newRow("lifo") << 2;
    }
    void lastUnitOfALotIsTakenOnce()
    {
        QFETCH(int, method);
        Shop shop(method);
        const int flour = shop.item(QStringLiteral("Flour"));
        // The lot of one unit at 2.00 is the first in costing order; the other holds 5 at 4.00.
        if (method == 1) shop.receive(flour, 1, 2);
        shop.receive(flour, 5, 4);
        if (method == 2) shop.receive(flour, 1, 2);
        // other uses the second connection with the same costing method.
        TInvChange other(shop.t.other(), shop.inv.settings());
        int attempts = 0;
        double mine = 0;
        // On the first attempt this side reads, then the other side sells 1 unit and takes the
        // single-unit lot at 2.00. This sale then runs a second time and costs 4, taken from the
        // 5-unit lot.
        RunInTransaction(shop.db(), [&] {
            shop.onHand(flour);
            if (++attempts == 1) other.RecordStockChange(flour, T::Sold, {}, {}, 0, 1, -1);
            mine = shop.inv.RecordStockChange(flour, T::Sold, {}, {}, 0, 2, -1);
        });
        QCOMPARE(attempts, 2);
        QCOMPARE(mine, 4.0);
        QCOMPARE(
            shop.db().scalar(QStringLiteral("select cost from invchange where orderitemid=1")).toDouble(),
            2.0);
        // There are two covers of 1 unit, only one of them against the single-unit lot, and the
        // receipt lots now hold 0 + 4.
        QCOMPARE(shop.count(QStringLiteral("select sum(qty) from invcover")), 2);
        QCOMPARE(shop.count(QStringLiteral(
                     "select count(*) from invcover c join invchange l on l.invchangeid=c.sinvchangeid "
                     "where l.qty=1")),
                 1);
        QCOMPARE(shop.count(QStringLiteral("select sum(avqty) from invchange where qty>0")), 4);
    }

    // The lot a serial-numbered unit came in with leaves with it: a refund priced by the first
    // open lot then takes the lot of the units still here.
    void serialSaleTakesItsOwnLot()
    {
        // FIFO costing.
        Shop shop(1);
        const int phone = shop.item(QStringLiteral("Phone"));
        shop.receive(phone, 1, 90, QStringLiteral("SN-1"));
        shop.receive(phone, 4, 70);
        // The serial unit leaves from its own lot at 90. That lot goes to 0 while the other lot
        // keeps its 4.
        QCOMPARE(shop.inv.RecordStockChange(phone, T::Sold, {}, QStringLiteral("SN-1"), 0, 1, -1), 90.0);
        QCOMPARE(shop.moves(phone).at(0).value(QStringLiteral("avqty")).toDouble(), 0.0);
        QCOMPARE(shop.moves(phone).at(1).value(QStringLiteral("avqty")).toDouble(), 4.0);
        // A refund without a cost is priced by the first open lot, which is now the 70 lot because
        // the serial lot is empty. A manual addition gets the same price.
        QCOMPARE(shop.inv.RecordStockChange(phone, T::Refund, {}, {}, 0, 2, 1), 70.0);
        QCOMPARE(shop.inv.RecordStockChange(phone, T::ManualIn, {}, {}, 0, 0, 1), 70.0);
    }

    // The add-to-order check with selling at zero refused: what the sale would take out.
    void stockAllowsSale_data()
    {
        // sold names the item checked. flourOnHand is the flour received: none for 0, a negative
        // receipt for -2.
        QTest::addColumn<QString>("sold");
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<double>("flourOnHand");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("stock item with stock") << "Flour" << false << 3.0 << true;
        QTest::newRow("stock item at zero") << "Flour" << false << 0.0 << false;
        QTest::newRow("stock item below zero") << "Flour" << false << -2.0 << false;
        QTest::newRow("composed, components in stock") << "Bread" << false << 3.0 << true;
        QTest::newRow("composed, a component at zero") << "Bread" << false << 0.0 << false;
        // Sandwich is 2 bread. Followed fully, the check reaches flour at 0 and refuses. At one
        // level it sees only bread, which keeps no stock, so the sale is allowed.
        QTest::newRow("nested, followed") << "Sandwich" << true << 0.0 << false;
        QTest::newRow("nested, one level") << "Sandwich" << false << 0.0 << true;
        // Service has neither stock nor components.
        QTest::newRow("no stock kept") << "Service" << false << 0.0 << true;
    }
    void stockAllowsSale()
    {
        QFETCH(QString, sold);
        QFETCH(bool, unlimited);
        QFETCH(double, flourOnHand);
        QFETCH(bool, allowed);
        Shop shop;
        StockSettings s = shop.inv.settings();
        s.unlimitedPropagation = unlimited;
        shop.inv.setSettings(s);
        QHash<QString, int> ids;
        for (const char* name : {"Flour", "Salt"})
            ids[QString::fromUtf8(name)] = shop.item(QString::fromUtf8(name));
        // Composed items and the service are created as non-stock; component() would clear that
        // flag for the composed ones anyway.
        for (const char* name : {"Bread", "Sandwich", "Service"})
            ids[QString::fromUtf8(name)] = shop.item(QString::fromUtf8(name), false);
        shop.component(ids[QStringLiteral("Bread")], ids[QStringLiteral("Flour")], 0.5);
        shop.component(ids[QStringLiteral("Bread")], ids[QStringLiteral("Salt")], 0.1);
        shop.component(ids[QStringLiteral("Sandwich")], ids[QStringLiteral("Bread")], 2);
        // Salt always holds 1 unit, so flour alone decides each row.
        shop.receive(ids[QStringLiteral("Salt")], 1, 1);
        if (flourOnHand != 0) shop.receive(ids[QStringLiteral("Flour")], flourOnHand, 1);
        QCOMPARE(StockAllowsSale(shop.inv, ids[sold]), allowed);
    }

    void movementsStayAtTheirStockLocation()
    {
        Shop shop;
        const int flour = shop.item(QStringLiteral("Flour"));
        // Location 2 is added just for this test.
        shop.db().exec(QStringLiteral("insert into stockloc (stocklocid, name) values (2, 'Bar')"));
        shop.receive(flour, 10, 2);
        shop.at(2);
        shop.receive(flour, 4, 5);
        // At location 2 only the 4 units at 5 count, so the sale costs 5 and leaves 3.
        QCOMPARE(shop.inv.RecordStockChange(flour, T::Sold, {}, {}, 0, 1, -1), 5.0);
        QCOMPARE(shop.onHand(flour), 3.0);
        shop.at(1);
        // Location 1 still holds its 10 at 2.
        QCOMPARE(shop.onHand(flour), 10.0);
    }
};

VELMORA_TEST_MAIN(TstStockEngine)
#include "tst_stockengine.moc"
