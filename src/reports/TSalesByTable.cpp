#include "reports/TSalesByTable.h"

#include "reports/TIndexPage.h"
#include "reports/TSalesByItem.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

const QString TSalesByTable::kSql = S(
    "SELECT RTable.code AS TableName, Count(SOrder.orderid) AS Orders, Sum( SOrder.Total) as Total, "
    "Sum(SOrder.Subtotal)  As Subtotal FROM SOrder INNER JOIN RTable ON SOrder.tableid+0= RTable.tableid %s  "
    "GROUP BY RTable.code ORDER BY RTable.code");

void AddSalesSummary(TReport& report, const QList<QSqlRecord>& rows, const char* nameColumn,
                     const char* subtotalColumn, const ReportSettings& settings)
{
    if (rows.isEmpty()) {
        report.AddToBody(NoDataText());
        return;
    }
    const auto money = [&settings](const QVariant& v) {
        return v.isNull() ? QString() : MoneyText(v.toDouble(), settings);
    };
    report.AddToBody(S("<table><tr><th>Name</th><th>Orders</th><th>SubTotal</th><th>Total</th></tr>"));
    TTemplateEngine row(
        S("<tr><td>{$name}</td><td>{$orders}</td><td>{$subtotal}</td><td>{$total}</td></tr>"));
    for (const QSqlRecord& r : rows) {
        row.Reset();
        row.SetValue(S("name"), Html(ValueText(r.value(QLatin1String(nameColumn)), settings)));
        row.SetValue(S("orders"), Html(ValueText(r.value(S("Orders")), settings)));
        row.SetValue(S("subtotal"), money(r.value(QLatin1String(subtotalColumn))));
        row.SetValue(S("total"), money(r.value(S("Total"))));
        report.AddToBody(row.GetText());
    }
    report.AddToBody(S("</table>"));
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
