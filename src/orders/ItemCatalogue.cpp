/*
 * Reads the item catalogue for order entry: one level of the category tree, the sale items of a
 * category with their price at this moment, the tooltip for an item, and the rows of the item
 * chooser. Each query is built from fixed SQL with fragments appended: the sales-location filter,
 * a condition for the chooser mode, an optional search clause and the sort. Search text and ids
 * are always bound as parameters, never pasted into the SQL. Scheduled prices are looked up only
 * after the item fetch has finished.
 */
#include "orders/ItemCatalogue.h"

#include "core/Flags.h"
#include "core/Money.h"
#include "core/Translation.h"
#include "orders/ItemLookup.h"
#include "orders/PriceSchedule.h"

namespace velmora {

namespace {
// One row per category; haschilds is a child's parent id when there is one.
const QString kCategories = QStringLiteral(
    "select r.itemcatid, r.name, r.largeicon, (select first 1 c.parenticid from itemcat c where "
    "c.parenticid = r.itemcatid) as haschilds, r.btcolor from ITEMCAT r where r.parenticid %1 order by "
    "r.itemcatid");
// Only active (status 0) sale items are listed; ItemsOfCategory appends the sales-location filter
// and the sort to this text.
const QString kItemsOfCategory =
    QStringLiteral("SELECT itemid, Name as Item, Price, Note, Code, LargeIcon, "
                   "usepricesched FROM Item WHERE itemcatid=:itemcatid and status=0 and "
                   "issaleitem='1' ");
// Ends in "where ", so every chooser mode must append a condition before anything else is added.
const QString kChooser = QStringLiteral("select itemid, name from Item where ");
// Name, code and barcode are matched in lower case against one bound pattern, cast to
// ContainsPatternWidth characters, with backslash as the escape character.
const QString kChooserSearch =
    QStringLiteral(
        " and (lower(name) like cast(:t as varchar(%1)) escape '\\' or lower(code) like cast(:t as "
        "varchar(%1)) escape '\\' or lower(barcode) like cast(:t as varchar(%1)) escape '\\')")
        .arg(ContainsPatternWidth);
} // namespace

QList<CategoryEntry> CategoriesUnder(Db& db, std::optional<int> parentId)
{
    QList<CategoryEntry> list;
    Params p;
    // With no parent, the query tests "is null" and binds nothing, since "= null" would match no
    // row; this returns the top level of the tree.
    if (parentId) p.insert(QStringLiteral("parentid"), *parentId);
    db.forEach(kCategories.arg(parentId ? QStringLiteral("= :parentid") : QStringLiteral("is null")), p,
               [&](const QSqlRecord& r) {
                   // A category has children when the subquery found any child row; a null btcolor
                   // becomes -1.
                   list << CategoryEntry{r.value(0).toInt(), r.value(1).toString(), r.value(2).toByteArray(),
                                         !r.value(3).isNull(), r.value(4).isNull() ? -1 : r.value(4).toInt()};
               });
    return list;
}

QList<ItemEntry> ItemsOfCategory(Db& db, const OrderEngineSettings& s, int salesLocationId, int itemcatid)
{
    const QString sql =
        kItemsOfCategory + SalesLocationFilter(s, salesLocationId) +
        (s.sortItemsByName ? QStringLiteral(" order by Name") : QStringLiteral(" order by Code"));
    QList<ItemEntry> list;
    QList<bool> scheduled;
    db.forEach(sql, {{QStringLiteral("itemcatid"), itemcatid}}, [&](const QSqlRecord& r) {
        ItemEntry e;
        e.itemid = r.value(0).toInt();
        e.name = r.value(1).toString();
        e.price = r.value(2).toDouble();
        e.note = r.value(3).toString();
        e.code = r.value(4).toString();
        e.icon = r.value(5).toByteArray();
        // The current price starts as the catalogue price and is replaced below only for items
        // with usepricesched set.
        e.nowPrice = e.price;
        list << e;
        scheduled << IsFlagSet(r.value(6));
    });
    // Schedules are read after the fetch: one statement at a time on the connection.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (scheduled[i]) list[i].nowPrice = ScheduledPrice(db, list[i].itemid, false, list[i].price);
    return list;
}

QString ItemTip(const ItemEntry& item)
{
    // Three lines of text: the note, "Price: " with the current price as money, and "Code: " with
    // the code; an empty note leaves the first line blank.
    return item.note + QLatin1Char('\n') + Translate(7020, QStringLiteral("Price")) + QStringLiteral(": ") +
           FormatMoney(item.nowPrice) + QLatin1Char('\n') + Translate(7021, QStringLiteral("Code")) +
           QStringLiteral(": ") + item.code;
}

QList<ChooserRow> ChooserItems(Db& db, const OrderEngineSettings& s, int salesLocationId, ChooserMode mode,
                               const QString& searchText)
{
    QString sql = kChooser;
    switch (mode) {
    case ChooserMode::SaleItems:
        // Only what may be sold now: the same availability as the item buttons and the code field.
        sql += QStringLiteral("issaleitem = '1' and status=0") + SalesLocationFilter(s, salesLocationId);
        break;
    case ChooserMode::PurchaseItems:
        sql += QStringLiteral("ispurchaseitem = '1'");
        break;
    case ChooserMode::StockItems:
        sql +=
            QStringLiteral("(isstockitem = '1'") +
            (s.unlimitedPropagation ? QStringLiteral(" or (hascomps='1' and issaleitem='0')") : QString()) +
            QStringLiteral(")");
        break;
    }
    Params p;
    if (!searchText.isEmpty()) {
        const QString pattern = ContainsPattern(searchText);
        // A pattern wider than the SQL cast returns an empty list instead of running the query.
        if (pattern.size() > ContainsPatternWidth) return {};
        sql += kChooserSearch;
        p.insert(QStringLiteral("t"), pattern);
    }
    // The sort is appended last, after any search clause, so the clause still falls inside the
    // where condition.
    sql += QStringLiteral(" order by name");
    QList<ChooserRow> rows;
    db.forEach(sql, p, [&](const QSqlRecord& r) {
        rows << ChooserRow{r.value(0).toInt(), r.value(1).toString()};
    });
    return rows;
}

} // namespace velmora
