/*
 * Holds the pieces that the sales statements share: the derived table of day lines, the filter
 * substitution and the open-order condition. It also holds the by-item report, whose MakeBody
 * builds the day filter, writes one row per item and adds up itemSum and totalSum for other
 * reports to read. The open-order variant dates orders by their start and appends the open
 * condition.
 */
#include "reports/TSalesByItem.h"

namespace velmora {

QString OpenOrdersCondition()
{
    // The condition starts with "and", so it only works after the day range in whereClause. The
    // spaces keep it apart from the SQL around it.
    return QStringLiteral(" and SOrder.edate is null and SOrder.ordertype+0=1 ");
}

QString WithFilter(const QString& sql, const QString& whereClause)
{
    QString s = sql;
    // The statement is copied because replace changes the string in place. Every "%s" is replaced,
    // and an empty filter removes the day range.
    return s.replace(QStringLiteral("%s"), whereClause);
}

QString DayLinesSql()
{
    // The filter takes the place of "%s" after the last join, so it narrows the orders before any
    // grouping above L.
    return QStringLiteral(
        "(SELECT SOrder.orderid, SOrder.orderno, SOrder.sdate, SOrder.partscount, SOrder.subtotal, "
        "SOrder.total, SOrder.disc_perc, RTable.code AS TableName, MenuItem.qty, MenuItem.price, Item.code "
        "AS ItemCode, Item.name AS ItemName, ItemCat.itemcatid AS CatId, ItemCat.name AS Category, (select "
        "sum(MenuMod.qty*MenuMod.price) from MenuMod where MenuMod.menuitemid=MenuItem.menuitemid) AS "
        "ModTotal FROM SOrder LEFT JOIN RTable ON SOrder.tableid = RTable.tableid INNER JOIN MenuItem ON "
        "MenuItem.orderid = SOrder.orderid+0 INNER JOIN Item ON Item.itemid = MenuItem.itemid+0 LEFT JOIN "
        "ItemCat ON ItemCat.itemcatid = Item.itemcatid %s) L");
}

// Item lines count with the sign of their price, the amounts of a split order are shared among
// its parts, and the total spreads the order's total-to-subtotal ratio over its items.
const QString TSalesByItem::kSql =
    QStringLiteral(
        "SELECT L.ItemCode AS Code, L.ItemName AS ItemName, "
        "iif(Sum(IIf(L.price>0,1,IIf(L.price<0,-1,0))*L.qty/cast(L.partscount as float))=0,0, "
        "(Sum((L.qty*L.price+IIf(L.ModTotal is null,0,L.ModTotal))/cast(L.partscount as float)))) AS "
        "ItemsTotal, "
        "Sum(IIf(L.price>0,1,IIf(L.price<0,-1,0))*L.qty/cast(L.partscount as float)) AS ItemsCount, "
        "Count(L.orderid) AS Orders, "
        "iif(Sum(IIf(L.price>0,1,IIf(L.price<0,-1,0))*L.qty/cast(L.partscount as float))=0,0, "
        "SUM((L.qty*L.price+IIf(L.ModTotal is null,0,L.ModTotal))*IIf(L.Subtotal=0,1, "
        "L.Total/L.Subtotal)/cast(L.partscount as float))) AS Total FROM ") +
    DayLinesSql() + QStringLiteral(" GROUP BY L.ItemCode, L.ItemName");

TSalesByItem::TSalesByItem(const Db& db, ReportSettings settings) : TReport(db, std::move(settings))
{
    title = QStringLiteral("Sales by Item");
}

void TSalesByItem::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    MakeDateFilter();
    // The sums restart on each call, because TSalesByItemByOrderStatus reads them after MakeBody.
    itemSum = 0;
    totalSum = 0;
    // Worked row: qty 2, price 5, ModTotal 1, subtotal 100, total 90, one part gives ItemsTotal 11
    // and Total 11*0.9 = 9.9. An item whose signed count sums to zero shows 0 for both.
    const QList<QSqlRecord> rows = m_db.rows(WithFilter(kSql, whereClause), DateParams());
    // With no rows the sums stay 0, so a report that embeds this one adds nothing for it.
    if (rows.isEmpty()) {
        AddToBody(NoDataText());
        return;
    }
    AddToBody(QStringLiteral(
        "<table><tr><th>Code</th><th>Name</th><th>Count</th><th>SubTotal</th><th>Total</th></tr>"));
    AddRows(rows,
            QStringLiteral("<tr><td>{$code}</td><td>{$name}</td><td>{$itemscount}</td><td>{$subtotal}</td>"
                           "<td>{$total}</td></tr>"),
            [this](TTemplateEngine& row, const QSqlRecord& r) {
                row.SetValue(QStringLiteral("code"), Cell(r, "Code"));
                row.SetValue(QStringLiteral("name"), Cell(r, "ItemName"));
                row.SetValue(QStringLiteral("itemscount"), QtyCell(r, "ItemsCount"));
                row.SetValue(QStringLiteral("subtotal"), MoneyCell(r, "ItemsTotal"));
                row.SetValue(QStringLiteral("total"), MoneyCell(r, "Total"));
                // These are the raw values, not the display text. A null adds 0.
                itemSum += r.value(QStringLiteral("ItemsTotal")).toDouble();
                totalSum += r.value(QStringLiteral("Total")).toDouble();
            });
    // The label spans the code, name and count columns, so the two sums line up under SubTotal and
    // Total.
    AddToBody(QStringLiteral("<tr><td colspan=\"3\">Grand Total</td><td>") + MoneyText(itemSum, m_settings) +
              QStringLiteral("</td><td>") + MoneyText(totalSum, m_settings) +
              QStringLiteral("</td></tr></table>"));
}

TSalesByItemOpenOrders::TSalesByItemOpenOrders(const Db& db, ReportSettings settings)
    : TSalesByItem(db, std::move(settings))
{
    // Open orders have no end date, and a range on edate never matches a null. The start date is
    // used instead.
    dateColumn = QStringLiteral("SOrder.sdate");
}

void TSalesByItemOpenOrders::MakeDateFilter()
{
    TSalesByItem::MakeDateFilter();
    // The base builds the range first, so the condition is appended after it.
    whereClause += OpenOrdersCondition();
}

} // namespace velmora
