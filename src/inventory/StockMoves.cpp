#include "inventory/StockMoves.h"

#include "core/Flags.h"
#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"
#include "inventory/ItemComponents.h"

#include <QHash>
#include <QSqlRecord>
#include <cmath>

namespace velmora {

namespace {

const QString kItemStockFlags =
    QStringLiteral("select isstockitem, returntostock from Item where itemid=:itemid");
const QString kComponents = QStringLiteral(
    "select ItemComp.qty, ItemComp.compitemid,  Item.returntostock, Item.isstockitem  from ItemComp, Item "
    "where ItemComp.itemid=:itemid and ItemComp.compitemid=Item.itemid order by ItemComp.itemcompid");
const QString kOrder = QStringLiteral("select * from SOrder where orderid=:orderid");
const QString kOrderLines =
    QStringLiteral("select * from MenuItem where MenuItem.orderid=:orderid order by orderid, menuitemid");
const QString kLineModifiers =
    QStringLiteral("select MenuMod.*, Modifier.itemid, Modifier.qty as ModQty from MenuMod, Modifier "
                   "where MenuMod.menuitemid=:menuitemid and MenuMod.modifierid+0=Modifier.modifierid "
                   "and not Modifier.itemid is null order by MenuMod.menuitemid, menumodid");
const QString kUpdateModifierCost =
    QStringLiteral("update MenuMod set cost=:cost where menumodid=:menumodid");
const QString kUpdateLineCost = QStringLiteral("update MenuItem set cost=:cost where menuitemid=:menuitemid");
// Every modifier row of a line: the movements are found by their key, even when the modifier
// has lost its item link since the sale.
const QString kLineModifierKeys = QStringLiteral(
    "select menumodid from MenuMod where menuitemid=:menuitemid order by menuitemid, menumodid");
const QString kMovementsOfKey = QStringLiteral(
    "select invchangeid, itemid, qty, cost, changetypeid, serialn, expdate, stocklocid from InvChange "
    "where orderitemid=:orderitemid and changetypeid in (%1, %2, %3, %4) order by orderitemid, invchangeid");
// Movements still out under one key: the sales and refunds recorded for it less their reversals.
const QString kUnreversedOfKey =
    QStringLiteral("select sum(case when changetypeid in (%1, %2) then 1 else -1 end) from InvChange "
                   "where orderitemid=:orderitemid and changetypeid in (%1, %2, %3, %4)");
// Taking the order row (or the line row) serialises two workstations moving the same order's
// stock: the second waits for the first, then sees what it recorded, or conflicts and starts over.
const QString kLockOrder = QStringLiteral("update SOrder set partscount=partscount where orderid=:orderid");
const QString kLockLine = QStringLiteral("update MenuItem set qty=qty where menuitemid=:menuitemid");
const QString kLockModifier = QStringLiteral("update MenuMod set qty=qty where menumodid=:menumodid");
const QString kItemForSale = QStringLiteral("select isstockitem from Item where itemid=:itemid");
const QString kItemForCost = QStringLiteral("select name, isstockitem from Item where itemid=:itemid");
const QString kOnHandAtLocation = QStringLiteral(
    "select onhqty, onhcost from StockBalance where itemid=:itemid and stocklocid=:stocklocid");
const QString kComponentsForCost = QStringLiteral(
    "select ItemComp.qty, ItemComp.compitemid,  Item.returntostock, Item.name  from ItemComp, Item "
    "where ItemComp.itemid=:itemid and ItemComp.compitemid=Item.itemid order by ItemComp.itemcompid");

bool isRefund(StockChangeType t)
{
    return t == StockChangeType::Refund || t == StockChangeType::RefundModifier;
}

// path holds the composed items being exploded, outermost first.
double moveItemStock(TInvChange& inv, int itemId, int lineKey, StockChangeType type, const QDateTime& expDate,
                     const QString& serial, double qty, QList<int>& path)
{
    const Db& db = inv.db();
    const int s = StockSign(type);
    const bool refund = isRefund(type);
    const auto item = db.rows(kItemStockFlags, {{QStringLiteral("itemid"), itemId}});
    if (item.isEmpty()) return 0;
    if (IsFlagSet(item.first().value(QStringLiteral("isstockitem")))) {
        if (refund && !IsFlagSet(item.first().value(QStringLiteral("returntostock")))) return 0;
        return inv.RecordStockChange(itemId, type, expDate, serial, 0, lineKey, qty * s);
    }

    if (path.contains(itemId) || path.size() >= MaxComponentDepth) {
        TraceMark(
            QStringLiteral("stock: components of item %1 not followed (cycle or too deep)").arg(itemId));
        return 0;
    }
    path << itemId;
    double c = 0;
    for (const QSqlRecord& r : db.rows(kComponents, {{QStringLiteral("itemid"), itemId}})) {
        if (refund && !IsFlagSet(r.value(QStringLiteral("returntostock")))) continue;
        const double k = r.value(QStringLiteral("qty")).toDouble();
        const int comp = r.value(QStringLiteral("compitemid")).toInt();
        double u = 0;
        if (inv.settings().unlimitedPropagation)
            u = moveItemStock(inv, comp, lineKey, type, {}, {}, qty * k, path);
        else if (IsFlagSet(r.value(QStringLiteral("isstockitem"))))
            u = inv.RecordStockChange(comp, type, {}, {}, 0, lineKey, qty * k * s);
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
        inv.RecordStockChangeAt(loc.isNull() ? inv.settings().stockLocationId : loc.toInt(), item, back,
                                r.value(QStringLiteral("expdate")).toDateTime(),
                                r.value(QStringLiteral("serialn")).toString().trimmed(),
                                r.value(QStringLiteral("cost")).toDouble(), lineKey,
                                std::fabs(r.value(QStringLiteral("qty")).toDouble()) * StockSign(back));
    }
}

// True while the key has a sale or refund movement that is not reversed: its stock is out.
bool stockIsOut(const Db& db, int key, StockChangeType sale, StockChangeType refund)
{
    const QString sql = kUnreversedOfKey.arg(static_cast<int>(sale))
                            .arg(static_cast<int>(refund))
                            .arg(static_cast<int>(ReversalOf(sale)))
                            .arg(static_cast<int>(ReversalOf(refund)));
    return db.scalar(sql, {{QStringLiteral("orderitemid"), key}}).toInt() > 0;
}

// Gives back the stock of one line and its modifiers.
void returnLineStock(TInvChange& inv, int lineId)
{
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
    if (stock.isNull()) return true;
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

double itemUnitCost(const TInvChange& inv, int itemId, double qty, QList<int>& path)
{
    const Db& db = inv.db();
    const auto item = db.rows(kItemForCost, {{QStringLiteral("itemid"), itemId}});
    if (item.isEmpty()) return 0;
    TraceMark(QStringLiteral("ITEM: ") + item.first().value(QStringLiteral("name")).toString());
    if (IsFlagSet(item.first().value(QStringLiteral("isstockitem")))) {
        const auto sums =
            db.rows(kOnHandAtLocation, {{QStringLiteral("itemid"), itemId},
                                        {QStringLiteral("stocklocid"), inv.settings().stockLocationId}});
        const double onh = sums.isEmpty() ? 0 : sums.first().value(QStringLiteral("onhqty")).toDouble();
        const double value = sums.isEmpty() ? 0 : sums.first().value(QStringLiteral("onhcost")).toDouble();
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
        if (db.exec(kLockOrder, {{QStringLiteral("orderid"), orderId}}).numRowsAffected() != 1) return;
        const auto order = db.rows(kOrder, {{QStringLiteral("orderid"), orderId}});
        if (order.isEmpty()) return;
        // A divided order is closed once per part, each taking its share.
        int n = order.first().value(QStringLiteral("partscount")).toInt();
        if (n < 1) n = 1;
        for (const QSqlRecord& line : db.rows(kOrderLines, {{QStringLiteral("orderid"), orderId}})) {
            const int lineId = line.value(QStringLiteral("menuitemid")).toInt();
            const bool sale = line.value(QStringLiteral("price")).toDouble() >= 0;
            const double lineQty = line.value(QStringLiteral("qty")).toDouble();
            // Stock leaves once: a line (or modifier) whose stock is out already is passed over,
            // as when an order is closed again or by two workstations.
            for (const QSqlRecord& mod : db.rows(kLineModifiers, {{QStringLiteral("menuitemid"), lineId}})) {
                const int modId = mod.value(QStringLiteral("menumodid")).toInt();
                if (stockIsOut(db, modId, StockChangeType::ModifierSold, StockChangeType::RefundModifier))
                    continue;
                const double modQty = mod.value(QStringLiteral("ModQty")).toDouble();
                const double qty = lineQty * mod.value(QStringLiteral("qty")).toInt() * modQty / n;
                QList<int> path;
                const double u =
                    moveItemStock(inv, mod.value(QStringLiteral("itemid")).toInt(), modId,
                                  sale ? StockChangeType::ModifierSold : StockChangeType::RefundModifier, {},
                                  {}, qty, path);
                db.exec(kUpdateModifierCost,
                        {{QStringLiteral("cost"), modQty * u}, {QStringLiteral("menumodid"), modId}});
            }
            if (stockIsOut(db, lineId, StockChangeType::Sold, StockChangeType::Refund)) continue;
            QList<int> path;
            const double u =
                moveItemStock(inv, line.value(QStringLiteral("itemid")).toInt(), lineId,
                              sale ? StockChangeType::Sold : StockChangeType::Refund,
                              line.value(QStringLiteral("expdate")).toDateTime(),
                              line.value(QStringLiteral("serialn")).toString().trimmed(), lineQty / n, path);
            db.exec(kUpdateLineCost, {{QStringLiteral("cost"), u}, {QStringLiteral("menuitemid"), lineId}});
        }
    });
}

void ReturnStockOfOrder(TInvChange& inv, int orderId)
{
    if (!inv.settings().useInventoryModule) return;
    Db& db = inv.db();
    RunStockWork(db, [&] {
        db.exec(kLockOrder, {{QStringLiteral("orderid"), orderId}});
        for (const QSqlRecord& line : db.rows(kOrderLines, {{QStringLiteral("orderid"), orderId}}))
            returnLineStock(inv, line.value(QStringLiteral("menuitemid")).toInt());
    });
}

void ReturnStockOfLine(TInvChange& inv, int menuitemid)
{
    if (!inv.settings().useInventoryModule) return;
    Db& db = inv.db();
    RunStockWork(db, [&] {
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
    if (!(qty > 0)) return false;
    inv.RecordStockChange(itemId, StockChangeType::ManualIn, {}, {}, cost, 0, qty);
    return true;
}

bool RemoveFromStock(TInvChange& inv, Prompter& prompter, int itemId, double qty, double cost)
{
    if (!(qty > 0) || !inv.EnoughStockToRemove(itemId, qty)) {
        prompter.error(Translate(701, QStringLiteral("Cannot remove from stock this quantity")));
        return false;
    }
    inv.RecordStockChange(itemId, StockChangeType::ManualOut, {}, {}, cost, 0, -qty);
    return true;
}

} // namespace velmora
