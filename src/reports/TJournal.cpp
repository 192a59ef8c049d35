/*
 * Lists the order lines of the chosen day as grouped item rows with quantity, subtotal, discount
 * and total. The closed-orders class queries the shared day lines. MakeBody adds the date form,
 * builds the date filter, runs the filtered query with the date parameters and fills a table, or
 * shows the no-data text. TJournalOpenOrders filters on another date column and appends its own
 * condition.
 */
#include "reports/TJournal.h"

#include "reports/TIndexPage.h"
#include "reports/TSalesByItem.h"

namespace velmora {

// For each group, Qty sums qty with the sign of the price. Subtotal2 is the line value plus
// modifiers divided by partscount. Total scales Subtotal2 by the order's Total/Subtotal, using 1
// when Subtotal is 0. Example: qty 2 at price 5, no modifiers and partscount 2 give Subtotal2 5.
// An order Total of 90 on a Subtotal of 100 gives Total 4.5. A disc_perc of 10 gives Discount
// 10*10/(100*2) = 0.5.
const QString TJournal::kSql =
    QStringLiteral(
        "SELECT L.TableName, L.orderid AS OrderId, L.orderno AS OrderNo, "
        "Sum(IIf(L.price>0,1,IIf(L.price<0,-1,0))*L.qty) AS Qty, L.ItemName, L.Category, L.sdate AS "
        "\"Date\", "
        "Sum(L.qty*L.price+IIf(L.ModTotal is null,0,L.ModTotal))/cast(L.partscount as float) AS Subtotal2, "
        "IIf(L.Subtotal=0,1,L.Total/L.Subtotal) AS TotalRatio, "
        "IIf(L.Subtotal=0,1,L.Total/L.Subtotal)*Sum(L.qty*L.price+IIf(L.ModTotal is "
        "null,0,L.ModTotal))/cast(L.partscount as float) AS Total, "
        "Sum((L.disc_perc*(L.qty*L.price+IIf(L.ModTotal "
        "is null,0,L.ModTotal)))/(100*cast(L.partscount as float))) AS Discount FROM ") +
    DayLinesSql() +
    QStringLiteral(
        " WHERE L.CatId is not null GROUP BY L.TableName, L.orderid, L.orderno, L.ItemName, L.Category, "
        "L.sdate, "
        "IIf(L.Subtotal=0,1,L.Total/L.Subtotal), IIf(L.ModTotal is null,0,L.ModTotal), cast(L.partscount as "
        "float) ORDER BY L.orderid");

TJournal::TJournal(const Db& db, ReportSettings settings) : TReport(db, std::move(settings))
{
    title = JournalTitle() + QStringLiteral(": Closed Orders");
}

void TJournal::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    // Fills whereClause, which WithFilter puts into the query; the open-orders class overrides
    // this step.
    MakeDateFilter();
    const QList<QSqlRecord> rows = m_db.rows(WithFilter(kSql, whereClause), DateParams());
    if (rows.isEmpty()) {
        AddToBody(NoDataText());
        return;
    }
    AddToBody(
        QStringLiteral("<table><tr><th>Table</th><th>OrderN</th><th>Qty</th><th>Name</th><th>Category</th>"
                       "<th>Date</th><th>SubTotal</th><th>Discount</th><th>Total</th><th>Payment</th></tr>"));
    AddRows(rows,
            QStringLiteral(
                "<tr><td>{$table}</td><td>{$orderno}</td><td>{$qty}</td><td>{$name}</td><td>{$category}</td>"
                "<td>{$date}</td><td>{$subtotal}</td><td>{$discount}</td><td>{$total}</td><td>{$payment}</td>"
                "</tr>"),
            [this](TTemplateEngine& row, const QSqlRecord& r) {
                row.SetValue(QStringLiteral("table"), Cell(r, "TableName"));
                row.SetValue(QStringLiteral("orderno"), Cell(r, "OrderId"));
                row.SetValue(QStringLiteral("qty"), QtyCell(r, "Qty"));
                row.SetValue(QStringLiteral("name"), Cell(r, "ItemName"));
                row.SetValue(QStringLiteral("category"), Cell(r, "Category"));
                row.SetValue(QStringLiteral("date"), Cell(r, "Date"));
                row.SetValue(QStringLiteral("subtotal"), MoneyCell(r, "Subtotal2"));
                row.SetValue(QStringLiteral("discount"), MoneyCell(r, "Discount"));
                row.SetValue(QStringLiteral("total"), MoneyCell(r, "Total"));
                row.SetValue(QStringLiteral("payment"), QString());
            });
    AddToBody(QStringLiteral("</table>"));
}

TJournalOpenOrders::TJournalOpenOrders(const Db& db, ReportSettings settings)
    : TJournal(db, std::move(settings))
{
    title = JournalTitle() + QStringLiteral(": Open Orders");
    // Set in the constructor so that MakeDateFilter, which MakeBody runs later, filters on the
    // order's date.
    dateColumn = QStringLiteral("SOrder.sdate");
}

void TJournalOpenOrders::MakeDateFilter()
{
    TJournal::MakeDateFilter();
    // The base date filter is built first, and the open-orders condition is appended to it.
    whereClause += OpenOrdersCondition();
}

} // namespace velmora
