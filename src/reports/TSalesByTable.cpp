/*
 * Totals the day's closed orders per restaurant table from the orders' own subtotal and total. The
 * day filter takes the place of "%s". AddSalesSummary writes the rows, and the category report
 * uses it as well.
 */
#include "reports/TSalesByTable.h"

#include "reports/TIndexPage.h"
#include "reports/TSalesByItem.h"

namespace velmora {

// The filter goes in before GROUP BY, so only the day's orders are grouped. An order without a
// table is dropped by the inner join.
const QString TSalesByTable::kSql = QStringLiteral(
    "SELECT RTable.code AS TableName, Count(SOrder.orderid) AS Orders, Sum( SOrder.Total) as Total, "
    "Sum(SOrder.Subtotal)  As Subtotal FROM SOrder INNER JOIN RTable ON SOrder.tableid+0= RTable.tableid %s  "
    "GROUP BY RTable.code ORDER BY RTable.code");

// The Orders and Total columns have fixed names, while the name and subtotal columns are passed
// in. For example, tables use "Subtotal" and categories use "ItemsTotal".
void AddSalesSummary(TReport& report, const QList<QSqlRecord>& rows, const char* nameColumn,
                     const char* subtotalColumn, const ReportSettings& settings)
{
    if (rows.isEmpty()) {
        report.AddToBody(NoDataText());
        return;
    }
    const auto money = [&settings](const QVariant& v) {
        // A null amount gives an empty cell rather than zero.
        return v.isNull() ? QString() : MoneyText(v.toDouble(), settings);
    };
    report.AddToBody(
        QStringLiteral("<table><tr><th>Name</th><th>Orders</th><th>SubTotal</th><th>Total</th></tr>"));
    TTemplateEngine row(
        QStringLiteral("<tr><td>{$name}</td><td>{$orders}</td><td>{$subtotal}</td><td>{$total}</td></tr>"));
    for (const QSqlRecord& r : rows) {
        // Reset is needed for each row, since a set placeholder ignores later values.
        row.Reset();
        row.SetValue(QStringLiteral("name"), Html(ValueText(r.value(QLatin1String(nameColumn)), settings)));
        row.SetValue(QStringLiteral("orders"), Html(ValueText(r.value(QStringLiteral("Orders")), settings)));
        row.SetValue(QStringLiteral("subtotal"), money(r.value(QLatin1String(subtotalColumn))));
        row.SetValue(QStringLiteral("total"), money(r.value(QStringLiteral("Total"))));
        report.AddToBody(row.GetText());
    }
    report.AddToBody(QStringLiteral("</table>"));
}

TSalesByTable::TSalesByTable(const Db& db, ReportSettings settings) : TReport(db, std::move(settings))
{
    title = SalesByTableTitle();
}

void TSalesByTable::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    MakeDateFilter();
    AddSalesSummary(*this, m_db.rows(WithFilter(kSql, whereClause), DateParams()), "TableName", "Subtotal",
                    m_settings);
}

} // namespace velmora
