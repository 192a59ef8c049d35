/*
 * Reads and writes the inventory data behind an item's form. This covers the lists for its
 * category, unit and sales location choices, and its on-hand quantity and cost at one stock
 * location. It also covers its component rows with unit costs and quantities, and the sales
 * locations it is offered at. The writing functions each run in a single transaction.
 */
#include "inventory/ItemInventory.h"

#include "inventory/StockMoves.h"

namespace velmora {

namespace {
// What is on hand, from the balance the journal's trigger keeps (never a sum over the journal,
// which grows with every sale).
const QString kStock = QStringLiteral(
    "select b.onhqty, b.onhcost from item inner join StockBalance b on item.itemid=b.itemid where "
    "item.isstockitem = '1' and item.itemid=:itemid and b.stocklocid=:stocklocid");
// Left joins keep a component listed even when its item or unit row is missing. Its names then
// come back empty.
const QString kComponents = QStringLiteral(
    "select c.itemcompid, c.compitemid, i.name, u.name, c.qty from ItemComp c left join Item i on i.itemid = "
    "c.compitemid left join InvUnit u on u.invunitid = i.invunitid where c.itemid=:itemid order by "
    "c.itemcompid");
const QString kComponentQty = QStringLiteral("update ItemComp set qty=:qty where itemcompid=:itemcompid");
const QString kSalesLocs = QStringLiteral(
    "select itemsaleslocid, saleslocid from ItemSalesLoc where itemid=:itemid order by itemsaleslocid");
const QString kInsertSalesLoc = QStringLiteral(
    "insert into ItemSalesLoc (itemid, saleslocid) values (:itemid, :saleslocid) returning itemsaleslocid");
const QString kUpdateSalesLoc = QStringLiteral(
    "update ItemSalesLoc set saleslocid=:saleslocid where itemsaleslocid=:id and itemid=:itemid");
const QString kDeleteSalesLoc =
    QStringLiteral("delete from ItemSalesLoc where itemsaleslocid=:id and itemid=:itemid");
} // namespace

QList<QPair<int, QString>> InventoryChoices(const Db& db, InventoryList list)
{
    QString sql;
    switch (list) {
    case InventoryList::Categories:
        sql = QStringLiteral("select invcatid, name from InvCat order by name");
        break;
    case InventoryList::Units:
        sql = QStringLiteral("select invunitid, name from InvUnit order by name");
        break;
    case InventoryList::SalesLocations:
        // Sales locations are ordered by id, while categories and units are ordered by name.
        sql = QStringLiteral("select saleslocid, name from SalesLoc order by saleslocid");
        break;
    }
    QList<QPair<int, QString>> out;
    db.forEach(sql, {},
               [&](const QSqlRecord& r) { out << qMakePair(r.value(0).toInt(), r.value(1).toString()); });
    return out;
}

StockFigures ItemStockFigures(const Db& db, int itemid, int stocklocid)
{
    StockFigures f;
    const QList<QSqlRecord> rows =
        db.rows(kStock, {{QStringLiteral("itemid"), itemid}, {QStringLiteral("stocklocid"), stocklocid}});
    // When there is no row, because the item is not a stock item or has no balance at that
    // location, f keeps the defaults of StockFigures.
    if (!rows.isEmpty()) {
        f.qty = rows.first().value(0).toDouble();
        f.value = rows.first().value(1).toDouble();
    }
    return f;
}

QList<ComponentRow> LoadComponents(const TInvChange& inv, int itemid)
{
    const Db& db = inv.db();
    QList<ComponentRow> rows;
    db.forEach(kComponents, {{QStringLiteral("itemid"), itemid}}, [&](const QSqlRecord& r) {
        rows << ComponentRow{r.value(0).toInt(),    r.value(1).toInt(),    r.value(2).toString(),
                             r.value(3).toString(), r.value(4).toDouble(), 0};
    });
    // Costs after the fetch: one statement at a time on the connection.
    for (ComponentRow& c : rows)
        c.cost = ItemUnitCost(inv, c.compitemid, c.qty);
    return rows;
}

void SaveComponentQuantities(Db& db, const QList<ComponentRow>& rows)
{
    // All quantities are written in one transaction, so they are saved together or not at all.
    RunInTransaction(db, [&] {
        for (const ComponentRow& c : rows)
            db.exec(kComponentQty,
                    {{QStringLiteral("qty"), c.qty}, {QStringLiteral("itemcompid"), c.itemcompid}});
    });
}

QList<ItemSalesLocRow> LoadItemSalesLocs(const Db& db, int itemid)
{
    QList<ItemSalesLocRow> rows;
    db.forEach(kSalesLocs, {{QStringLiteral("itemid"), itemid}}, [&](const QSqlRecord& r) {
        rows << ItemSalesLocRow{r.value(0).toInt(), r.value(1).toInt()};
    });
    return rows;
}

// The row ids in deleted are removed first. Then rows with a key are updated, and rows without one
// (key 0 or less) are inserted and given their new key.
void SaveItemSalesLocs(Db& db, int itemid, QList<ItemSalesLocRow>& rows, const QList<int>& deleted)
{
    QList<ItemSalesLocRow> written;
    RunInTransaction(db, [&] {
        written = rows;
        for (int id : deleted)
            db.exec(kDeleteSalesLoc, {{QStringLiteral("id"), id}, {QStringLiteral("itemid"), itemid}});
        for (ItemSalesLocRow& r : written) {
            const Params p{{QStringLiteral("itemid"), itemid},
                           {QStringLiteral("saleslocid"), r.saleslocid},
                           {QStringLiteral("id"), r.itemsaleslocid}};
            if (r.itemsaleslocid > 0)
                db.exec(kUpdateSalesLoc, p);
            else
                r.itemsaleslocid =
                    db.insertReturning(kInsertSalesLoc, {{QStringLiteral("itemid"), itemid},
                                                         {QStringLiteral("saleslocid"), r.saleslocid}});
        }
    });
    // The rows are copied back only after RunInTransaction returns, so the caller's list gets the
    // new keys only when the transaction call has completed.
    rows = written;
}

} // namespace velmora
