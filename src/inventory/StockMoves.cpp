/*
 * Turns sales, refunds, order deletions and manual entries into stock movements recorded through
 * TInvChange. Items that keep no stock are exploded into their components recursively, with a path
 * list stopping cycles and descents beyond MaxComponentDepth; unlimitedPropagation decides whether
 * components are followed as items again or only stock-flagged direct components move. Closing an
 * order goes through StockOutForOrder, which locks the order row, skips keys whose stock is
 * already out and writes the costs back, while the ReturnStockOf functions reverse each unreversed
 * movement with its paired kind. The moving entry points wrap their work in RunStockWork, which
 * joins stock work already open on the connection or opens its own.
 */
#include "inventory/StockMoves.h"

#include "core/Flags.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "db/StockBalance.h"
#include "inventory/ItemComponents.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

const QString kItemStockFlags =
    QStringLiteral("select isstockitem, returntostock from Item where itemid=:itemid");
// Each component joined with its own item's flags; rows come in ItemComp key order, so components
// move in a fixed order.
const QString kComponents = QStringLiteral(
    "select ItemComp.qty, ItemComp.compitemid,  Item.returntostock, Item.isstockitem  from ItemComp, Item "
    "where ItemComp.itemid=:itemid and ItemComp.compitemid=Item.itemid order by ItemComp.itemcompid");
const QString kOrderLines =
    QStringLiteral("select * from MenuItem where MenuItem.orderid=:orderid order by orderid, menuitemid");
// The lines of an order going out, each with its item's stock flags (none when the item is gone).
const QString kOrderLinesOut = QStringLiteral(
    "select MenuItem.menuitemid, MenuItem.itemid, MenuItem.qty, MenuItem.price, MenuItem.expdate, "
    "MenuItem.serialn, Item.itemid as stockitemid, Item.isstockitem, Item.returntostock from MenuItem left "
    "join Item on Item.itemid = MenuItem.itemid where MenuItem.orderid=:orderid order by MenuItem.orderid, "
    "MenuItem.menuitemid");
// The modifiers of an order's lines that take stock, with their items' flags.
const QString kOrderModifiersOut = QStringLiteral(
    "select MenuMod.menumodid, MenuMod.menuitemid, MenuMod.qty, Modifier.itemid, Modifier.qty as ModQty, "
    "Item.itemid as stockitemid, Item.isstockitem, Item.returntostock from MenuItem join MenuMod on "
    "MenuMod.menuitemid = MenuItem.menuitemid+0 join Modifier on Modifier.modifierid = MenuMod.modifierid+0 "
    "left join Item on Item.itemid = Modifier.itemid where MenuItem.orderid=:orderid and not Modifier.itemid "
    "is null");
// The keys of an order's lines (or of their modifiers) with movements recorded, each with its
// sales and refunds less their reversals.
const QString kUnreversedOfOrderLines = QStringLiteral(
    "select InvChange.orderitemid, sum(case when InvChange.changetypeid in (%1, %2) then 1 else -1 end) "
    "from MenuItem join InvChange on InvChange.orderitemid = MenuItem.menuitemid+0 where "
    "MenuItem.orderid=:orderid and InvChange.changetypeid in (%1, %2, %3, %4) group by "
    "InvChange.orderitemid");
// Filled by keysStockOut with a sale kind, a refund kind and their two reversals; each original
// row adds 1 and each reversal subtracts 1, so a sale, a reversal and a sale again sum to 1 and
// the key counts as out.
const QString kUnreversedOfOrderModifiers = QStringLiteral(
    "select InvChange.orderitemid, sum(case when InvChange.changetypeid in (%1, %2) then 1 else -1 end) "
    "from MenuItem join MenuMod on MenuMod.menuitemid = MenuItem.menuitemid+0 join InvChange on "
    "InvChange.orderitemid = MenuMod.menumodid+0 where MenuItem.orderid=:orderid and InvChange.changetypeid "
    "in (%1, %2, %3, %4) group by InvChange.orderitemid");
const QString kUpdateModifierCost =
    QStringLiteral("update MenuMod set cost=:cost where menumodid=:menumodid");
const QString kUpdateLineCost = QStringLiteral("update MenuItem set cost=:cost where menuitemid=:menuitemid");
// Every modifier row of a line: the movements are found by their key, even when the modifier
// has lost its item link since the sale.
const QString kLineModifierKeys = QStringLiteral(
    "select menumodid from MenuMod where menuitemid=:menuitemid order by menuitemid, menumodid");
// reverseMovements counts the reversal rows in a separate pass, so where they fall in this order
// does not matter.
const QString kMovementsOfKey = QStringLiteral(
    "select invchangeid, itemid, qty, cost, changetypeid, serialn, expdate, stocklocid from InvChange "
    "where orderitemid=:orderitemid and changetypeid in (%1, %2, %3, %4) order by orderitemid, invchangeid");
// Taking the order row (or the line row) serialises two workstations moving the same order's
// stock: the second waits for the first, then sees what it recorded, or conflicts and starts over.
const QString kLockOrder = QStringLiteral("update SOrder set partscount=partscount where orderid=:orderid");
// No row or a null key comes back when no order matched; partscount is what StockOutForOrder
// divides each quantity by.
const QString kLockOrderParts = QStringLiteral(
    "update SOrder set partscount=partscount where orderid=:orderid returning orderid, partscount");
// The same no-op row lock as the order's, on one line.
const QString kLockLine = QStringLiteral("update MenuItem set qty=qty where menuitemid=:menuitemid");
const QString kLockModifier = QStringLiteral("update MenuMod set qty=qty where menumodid=:menumodid");
const QString kItemForSale = QStringLiteral("select isstockitem from Item where itemid=:itemid");
const QString kItemForCost = QStringLiteral("select name, isstockitem from Item where itemid=:itemid");
const QString kComponentsForCost = QStringLiteral(
    "select ItemComp.qty, ItemComp.compitemid,  Item.returntostock, Item.name  from ItemComp, Item "
    "where ItemComp.itemid=:itemid and ItemComp.compitemid=Item.itemid order by ItemComp.itemcompid");

bool isRefund(StockChangeType t)
{
    return t == StockChangeType::Refund || t == StockChangeType::RefundModifier;
}

// An item's stock flags; the item may be gone.
struct ItemFlags
{
    // False when the item row is missing; moveItemStock then records nothing and returns 0.
    bool exists = false;
    bool stock = false;
    bool returnToStock = false;
};

// The flags from a row holding the item's key as stockitemid, isstockitem and returntostock.
ItemFlags itemFlags(const QSqlRecord& r)
{
    // stockitemid comes from the left-joined Item row, so it is null exactly when that row is
    // missing.
    return {!r.value(QStringLiteral("stockitemid")).isNull(),
            IsFlagSet(r.value(QStringLiteral("isstockitem"))),
            IsFlagSet(r.value(QStringLiteral("returntostock")))};
}

// path holds the composed items being exploded, outermost first. known: the item's flags when
// the caller read them with its rows.
double moveItemStock(TInvChange& inv, int itemId, int lineKey, StockChangeType type, const QDateTime& expDate,
                     const QString& serial, double qty, QList<int>& path, const ItemFlags* known = nullptr)
{
    const Db& db = inv.db();
    // The kind's sign turns the unsigned quantity into a signed one: selling 3 records -3,
    // refunding 3 records +3.
    const int s = StockSign(type);
    const bool refund = isRefund(type);
    ItemFlags flags;
    if (known) {
        flags = *known;
    } else {
        const auto item = db.rows(kItemStockFlags, {{QStringLiteral("itemid"), itemId}});
        if (!item.isEmpty())
            flags = {true, IsFlagSet(item.first().value(QStringLiteral("isstockitem"))),
                     IsFlagSet(item.first().value(QStringLiteral("returntostock")))};
    }
    if (!flags.exists) return 0;
    if (flags.stock) {
        // A refund of a stock item not marked return to stock moves nothing and its cost counts as
        // 0.
        if (refund && !flags.returnToStock) return 0;
        return inv.RecordStockChange(itemId, type, expDate, serial, 0, lineKey, qty * s);
    }

    // An item already on the path, or a path at MaxComponentDepth, stops the descent with cost 0
    // instead of recursing without end.
    if (path.contains(itemId) || path.size() >= MaxComponentDepth) {
        TraceMark(
            QStringLiteral("stock: components of item %1 not followed (cycle or too deep)").arg(itemId));
        return 0;
    }
    // The item stays on the path only while its own components are walked, so two siblings sharing
    // a component are not taken for a cycle.
    path << itemId;
    double c = 0;
    for (const QSqlRecord& r : db.rows(kComponents, {{QStringLiteral("itemid"), itemId}})) {
        // On a refund, components not marked return to stock neither move nor add to the cost.
        if (refund && !IsFlagSet(r.value(QStringLiteral("returntostock")))) continue;
        const double k = r.value(QStringLiteral("qty")).toDouble();
        const int comp = r.value(QStringLiteral("compitemid")).toInt();
        double u = 0;
        // With unlimitedPropagation the component is handled like an item again, at the unsigned
        // quantity qty*k; otherwise only direct components flagged as stock move and the rest add
        // 0. Components get neither the line's expiry date nor its serial.
        if (inv.settings().unlimitedPropagation)
            u = moveItemStock(inv, comp, lineKey, type, {}, {}, qty * k, path);
        else if (IsFlagSet(r.value(QStringLiteral("isstockitem"))))
            u = inv.RecordStockChange(comp, type, {}, {}, 0, lineKey, qty * k * s);
        // The result is the cost of one unit of this item: k units of each component at its unit
        // cost u, so 2 flour at 0.5 plus 1 egg at 0.2 gives 1.2.
        c += k * u;
    }
    path.removeLast();
    return c;
}

// Reverses the sale or refund movements recorded under one line key. A movement that already has
// its reversal (a return that ran before) is not reversed twice.
void reverseMovements(TInvChange& inv, int lineKey, StockChangeType sale, StockChangeType refund)
{
    const QString sql = kMovementsOfKey.arg(static_cast<int>(sale))
                            .arg(static_cast<int>(refund))
                            .arg(static_cast<int>(ReversalOf(sale)))
                            .arg(static_cast<int>(ReversalOf(refund)));
    const auto rows = inv.db().rows(sql, {{QStringLiteral("orderitemid"), lineKey}});
    // First pass: ReversalOf is its own inverse, so each reversal is counted under the kind it
    // undoes. Sold, Sold and one OrderItemBack for item 5 give reversed[(5, Sold)] = 1; the first
    // Sold is then skipped and only the second is reversed.
    QHash<QPair<int, int>, int> reversed; // (item, original kind) -> reversals found
    for (const QSqlRecord& r : rows) {
        const auto t = static_cast<StockChangeType>(r.value(QStringLiteral("changetypeid")).toInt());
        if (t != sale && t != refund)
            ++reversed[{r.value(QStringLiteral("itemid")).toInt(), static_cast<int>(ReversalOf(t))}];
    }
    for (const QSqlRecord& r : rows) {
        const auto t = static_cast<StockChangeType>(r.value(QStringLiteral("changetypeid")).toInt());
        if (t != sale && t != refund) continue;
        const int item = r.value(QStringLiteral("itemid")).toInt();
        int& done = reversed[{item, static_cast<int>(t)}];
        if (done > 0) {
            --done;
            continue;
        }
        const StockChangeType back = ReversalOf(t);
        // Back to where it was taken from, whichever workstation reverses it (a row written
        // without a location goes back here).
        const QVariant loc = r.value(QStringLiteral("stocklocid"));
        // The original's absolute quantity goes back with the reversal kind's sign and at the
        // original's cost: a Sold row of -3 at 2.0 becomes an OrderItemBack row of +3 at 2.0.
        inv.RecordStockChangeAt(loc.isNull() ? inv.settings().stockLocationId : loc.toInt(), item, back,
                                r.value(QStringLiteral("expdate")).toDateTime(),
                                r.value(QStringLiteral("serialn")).toString().trimmed(),
                                r.value(QStringLiteral("cost")).toDouble(), lineKey,
                                std::fabs(r.value(QStringLiteral("qty")).toDouble()) * StockSign(back));
    }
}

// The keys whose stock is out among an order's lines (or their modifiers): read once for the
// whole order before any of it moves.
QSet<int> keysStockOut(const Db& db, const QString& statement, int orderId, StockChangeType sale,
                       StockChangeType refund)
{
    const QString sql = statement.arg(static_cast<int>(sale))
                            .arg(static_cast<int>(refund))
                            .arg(static_cast<int>(ReversalOf(sale)))
                            .arg(static_cast<int>(ReversalOf(refund)));
    QSet<int> out;
    db.forEach(sql, {{QStringLiteral("orderid"), orderId}}, [&](const QSqlRecord& r) {
        // Column 0 is the key, column 1 its sales and refunds less reversals; only a positive sum
        // counts as out.
        if (r.value(1).toInt() > 0) out.insert(r.value(0).toInt());
    });
    return out;
}

// Gives back the stock of one line and its modifiers.
void returnLineStock(TInvChange& inv, int lineId)
{
    // Modifiers are reversed before the line itself, all inside the caller's stock work.
    for (const QSqlRecord& mod : inv.db().rows(kLineModifierKeys, {{QStringLiteral("menuitemid"), lineId}}))
        reverseMovements(inv, mod.value(0).toInt(), StockChangeType::ModifierSold,
                         StockChangeType::RefundModifier);
    reverseMovements(inv, lineId, StockChangeType::Sold, StockChangeType::Refund);
}

// Whether each stock item that selling one unit of itemId takes out has some stock here.
bool stockAllowsSale(const TInvChange& inv, int itemId, QList<int>& path)
{
    const Db& db = inv.db();
    const QVariant stock = db.scalar(kItemForSale, {{QStringLiteral("itemid"), itemId}});
    // A null read, as for an item that is gone, never blocks the sale.
    if (stock.isNull()) return true;
    // One unit is enough: the check is for stock above 0, not for the quantity being sold.
    if (IsFlagSet(stock)) return inv.StockOnHand(itemId) > 0;
    if (path.contains(itemId) || path.size() >= MaxComponentDepth) return true;
    path << itemId;
    bool allowed = true;
    for (const QSqlRecord& r : db.rows(kComponents, {{QStringLiteral("itemid"), itemId}})) {
        const int comp = r.value(QStringLiteral("compitemid")).toInt();
        if (inv.settings().unlimitedPropagation)
            allowed = stockAllowsSale(inv, comp, path);
        else if (IsFlagSet(r.value(QStringLiteral("isstockitem"))))
            allowed = inv.StockOnHand(comp) > 0;
        if (!allowed) break;
    }
    path.removeLast();
    return allowed;
}

// Returns the cost of qty units, not of one: a stock item costs qty times its average at the
// settings' location, a composed item the sum of its components at the scaled quantity, whatever
// unlimitedPropagation says.
double itemUnitCost(const TInvChange& inv, int itemId, double qty, QList<int>& path)
{
    const Db& db = inv.db();
    const auto item = db.rows(kItemForCost, {{QStringLiteral("itemid"), itemId}});
    if (item.isEmpty()) return 0;
    TraceMark(QStringLiteral("ITEM: ") + item.first().value(QStringLiteral("name")).toString());
    if (IsFlagSet(item.first().value(QStringLiteral("isstockitem")))) {
        const StockBalanceRow sums = ReadStockBalance(db, itemId, inv.settings().stockLocationId);
        const double onh = sums.qty;
        const double value = sums.value;
        // Average from the stored balance: 10 on hand worth 25 makes 2 units cost 5; nothing on
        // hand costs 0.
        const double cost = onh == 0 ? 0 : qty * (value / onh);
        TraceMark(QStringLiteral("simple cost: ") + QString::number(cost));
        return cost;
    }
    if (path.contains(itemId) || path.size() >= MaxComponentDepth) {
        TraceMark(
            QStringLiteral("stock: components of item %1 not followed (cycle or too deep)").arg(itemId));
        return 0;
    }
    TraceMark(QStringLiteral("ingredients:"));
    path << itemId;
    double total = 0;
    for (const QSqlRecord& r : db.rows(kComponentsForCost, {{QStringLiteral("itemid"), itemId}})) {
        TraceMark(QStringLiteral("ingredient: ") + r.value(QStringLiteral("name")).toString());
        // Components are followed at every depth regardless of their own stock flag or of return
        // to stock.
        total += itemUnitCost(inv, r.value(QStringLiteral("compitemid")).toInt(),
                              qty * r.value(QStringLiteral("qty")).toDouble(), path);
    }
    path.removeLast();
    TraceMark(QStringLiteral("total item cost: ") + QString::number(total));
    return total;
}

} // namespace

double MoveItemStock(TInvChange& inv, int itemId, int lineKey, StockChangeType type, const QDateTime& expDate,
                     const QString& serial, double qty)
{
    double c = 0;
    // A fresh path per call; the whole explosion is one piece of stock work, written whole or
    // undone whole.
    RunStockWork(inv.db(), [&] {
        QList<int> path;
        c = moveItemStock(inv, itemId, lineKey, type, expDate, serial, qty, path);
    });
    return c;
}

void StockOutForOrder(TInvChange& inv, int orderId)
{
    if (!inv.settings().useInventoryModule) return;
    Db& db = inv.db();
    RunStockWork(db, [&] {
        // The no-op update locks the order row first, so another workstation closing the same
        // order waits here and then sees this one's movements in keysStockOut.
        QSqlQuery locked = db.exec(kLockOrderParts, {{QStringLiteral("orderid"), orderId}});
        if (!locked.next() || locked.value(0).isNull()) return;
        // A divided order is closed once per part, each taking its share.
        const int n = std::max(1, locked.value(1).toInt());
        const QList<QSqlRecord> lines = db.rows(kOrderLinesOut, {{QStringLiteral("orderid"), orderId}});
        if (lines.isEmpty()) return;
        // The modifiers by line, each line's in the order they were added.
        QHash<int, QList<QSqlRecord>> modifiers;
        // Grouped by line key (column 1); the query has no order, so each group is sorted by
        // modifier key (column 0) below.
        db.forEach(kOrderModifiersOut, {{QStringLiteral("orderid"), orderId}},
                   [&](const QSqlRecord& r) { modifiers[r.value(1).toInt()] << r; });
        for (QList<QSqlRecord>& mods : modifiers)
            std::sort(mods.begin(), mods.end(), [](const QSqlRecord& a, const QSqlRecord& b) {
                return a.value(0).toInt() < b.value(0).toInt();
            });
        // Stock leaves once: a line (or modifier) whose stock is out already is passed over, as
        // when an order is closed again or by two workstations.
        const QSet<int> linesOut = keysStockOut(db, kUnreversedOfOrderLines, orderId, StockChangeType::Sold,
                                                StockChangeType::Refund);
        const QSet<int> modifiersOut =
            modifiers.isEmpty()
                ? QSet<int>{}
                : keysStockOut(db, kUnreversedOfOrderModifiers, orderId, StockChangeType::ModifierSold,
                               StockChangeType::RefundModifier);
        for (const QSqlRecord& line : lines) {
            const int lineId = line.value(QStringLiteral("menuitemid")).toInt();
            // A negative price makes the line a refund; a zero price counts as a sale.
            const bool sale = line.value(QStringLiteral("price")).toDouble() >= 0;
            const double lineQty = line.value(QStringLiteral("qty")).toDouble();
            // A line's modifiers are checked one by one before the line's own out check, so they
            // move even when the line's stock is out already.
            for (const QSqlRecord& mod : modifiers.value(lineId)) {
                const int modId = mod.value(QStringLiteral("menumodid")).toInt();
                if (modifiersOut.contains(modId)) continue;
                const double modQty = mod.value(QStringLiteral("ModQty")).toDouble();
                // Line qty 2, modifier row qty 1, modifier item qty 0.5 and an order in 2 parts
                // give 2*1*0.5/2 = 0.5 units moved.
                const double qty = lineQty * mod.value(QStringLiteral("qty")).toInt() * modQty / n;
                QList<int> path;
                const ItemFlags flags = itemFlags(mod);
                const double u =
                    moveItemStock(inv, mod.value(QStringLiteral("itemid")).toInt(), modId,
                                  sale ? StockChangeType::ModifierSold : StockChangeType::RefundModifier, {},
                                  {}, qty, path, &flags);
                // The cost stored is the modifier's item quantity times the unit cost
                // moveItemStock returned.
                db.exec(kUpdateModifierCost,
                        {{QStringLiteral("cost"), modQty * u}, {QStringLiteral("menumodid"), modId}});
            }
            if (linesOut.contains(lineId)) continue;
            QList<int> path;
            const ItemFlags flags = itemFlags(line);
            // Only the line passes its expiry date and trimmed serial; TInvChange costs a
            // serial-numbered unit from its own lot.
            const double u = moveItemStock(inv, line.value(QStringLiteral("itemid")).toInt(), lineId,
                                           sale ? StockChangeType::Sold : StockChangeType::Refund,
                                           line.value(QStringLiteral("expdate")).toDateTime(),
                                           line.value(QStringLiteral("serialn")).toString().trimmed(),
                                           lineQty / n, path, &flags);
            // A line passed over keeps its stored cost; a moved one gets the unit cost.
            db.exec(kUpdateLineCost, {{QStringLiteral("cost"), u}, {QStringLiteral("menuitemid"), lineId}});
        }
    });
}

void ReturnStockOfOrder(TInvChange& inv, int orderId)
{
    if (!inv.settings().useInventoryModule) return;
    Db& db = inv.db();
    RunStockWork(db, [&] {
        // The order row is locked before its lines are read, as in StockOutForOrder, so a close
        // and a return of the same order do not interleave.
        db.exec(kLockOrder, {{QStringLiteral("orderid"), orderId}});
        // Every line is visited, item link or not, since reversal finds movements by line key
        // alone.
        for (const QSqlRecord& line : db.rows(kOrderLines, {{QStringLiteral("orderid"), orderId}}))
            returnLineStock(inv, line.value(QStringLiteral("menuitemid")).toInt());
    });
}

void ReturnStockOfLine(TInvChange& inv, int menuitemid)
{
    if (!inv.settings().useInventoryModule) return;
    Db& db = inv.db();
    RunStockWork(db, [&] {
        // The line row is locked first, the same way the order row is.
        db.exec(kLockLine, {{QStringLiteral("menuitemid"), menuitemid}});
        returnLineStock(inv, menuitemid);
    });
}

void ReturnStockOfModifier(TInvChange& inv, int menumodid)
{
    if (!inv.settings().useInventoryModule) return;
    Db& db = inv.db();
    RunStockWork(db, [&] {
        db.exec(kLockModifier, {{QStringLiteral("menumodid"), menumodid}});
        reverseMovements(inv, menumodid, StockChangeType::ModifierSold, StockChangeType::RefundModifier);
    });
}

bool StockAllowsSale(const TInvChange& inv, int itemId)
{
    QList<int> path;
    return stockAllowsSale(inv, itemId, path);
}

double ItemUnitCost(const TInvChange& inv, int itemId, double qty)
{
    QList<int> path;
    return itemUnitCost(inv, itemId, qty, path);
}

bool AddToStock(TInvChange& inv, int itemId, double qty, double cost)
{
    // !(qty > 0) also refuses NaN; a cost of 0 is costed by TInvChange like a physical count
    // increase while the row keeps ManualIn.
    if (!(qty > 0)) return false;
    inv.RecordStockChange(itemId, StockChangeType::ManualIn, {}, {}, cost, 0, qty);
    return true;
}

bool RemoveFromStock(TInvChange& inv, Prompter& prompter, int itemId, double qty, double cost)
{
    // EnoughStockToRemove accepts qty up to the quantity on hand plus a tiny tolerance.
    if (!(qty > 0) || !inv.EnoughStockToRemove(itemId, qty)) {
        prompter.error(Translate(701, QStringLiteral("Cannot remove from stock this quantity")));
        return false;
    }
    // Unlike AddToStock the quantity is passed negated, as the signed movement.
    inv.RecordStockChange(itemId, StockChangeType::ManualOut, {}, {}, cost, 0, -qty);
    return true;
}

} // namespace velmora
