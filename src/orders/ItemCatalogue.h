// The menu catalogue as the order screen and the item chooser read it: the category tree, the
// sale items of a category with their current prices, and the chooser's search.
#pragma once

#include "core/Db.h"
#include "orders/OrderSettings.h"

#include <QByteArray>
#include <optional>

namespace velmora {

struct CategoryEntry
{
    int itemcatid = 0;
    QString name;
    QByteArray icon;
    bool hasChildren = false;
    int btcolor = -1; // the button's colour, 0x00BBGGRR; -1 for none
};

struct ItemEntry
{
    int itemid = 0;
    QString name;
    QString code;
    QString note;
    double price = 0;
    double nowPrice = 0; // the scheduled price when the item uses a schedule
    QByteArray icon;
};

// The top-level categories (parentid empty) or the children of one category, in key order.
QList<CategoryEntry> CategoriesUnder(Db& db, std::optional<int> parentId);
// Available sale items of a category, by name or by code.
QList<ItemEntry> ItemsOfCategory(Db& db, const OrderEngineSettings& s, int salesLocationId, int itemcatid);

// The tip of an item in the "Icons" and "List" views.
QString ItemTip(const ItemEntry& item);

// The item chooser's modes.
enum class ChooserMode { SaleItems = 0, PurchaseItems = 1, StockItems = 3 };

struct ChooserRow
{
    int itemid = 0;
    QString name;
};

// The chooser's list for a mode and a search text (name, code or barcode containing the text in
// any letter case), ordered by name.
QList<ChooserRow> ChooserItems(Db& db, const OrderEngineSettings& s, int salesLocationId, ChooserMode mode,
                               const QString& searchText);

} // namespace velmora
