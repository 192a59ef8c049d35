// The stock side of the item window: the stock on hand of an item, its components with their
// estimated costs, the sales locations that offer it, and the choices its fields offer.
#pragma once

#include "core/Db.h"

#include <QPair>

namespace velmora {

class TInvChange;

// (key, name) rows of a fixed list: inventory categories, units, sales locations.
enum class InventoryList { Categories, Units, SalesLocations };
QList<QPair<int, QString>> InventoryChoices(const Db& db, InventoryList list);

struct StockFigures
{
    double qty = 0;
    double value = 0;
    double averageCost() const { return qty > 0 ? value / qty : 0; }
};
// The item's stock at the stock location (nothing for an item that keeps no stock).
StockFigures ItemStockFigures(const Db& db, int itemid, int stocklocid);

struct ComponentRow
{
    int itemcompid = 0;
    int compitemid = 0;
    QString name;
    QString unit;
    double qty = 0;
    double cost = 0; // estimated cost of qty units of the component
};
QList<ComponentRow> LoadComponents(const TInvChange& inv, int itemid);
// Writes the quantities of the rows in one transaction.
void SaveComponentQuantities(Db& db, const QList<ComponentRow>& rows);

struct ItemSalesLocRow
{
    int itemsaleslocid = 0; // 0 until written
    int saleslocid = 0;
};
QList<ItemSalesLocRow> LoadItemSalesLocs(const Db& db, int itemid);
// Writes the rows (new ones get their keys) and deletes the deleted ones, in one transaction.
void SaveItemSalesLocs(Db& db, int itemid, QList<ItemSalesLocRow>& rows, const QList<int>& deleted);

} // namespace velmora
