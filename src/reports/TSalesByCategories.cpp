/*
 * Totals the day's closed-order item lines per menu category. The lines come from DayLinesSql,
 * narrowed by the day filter, and the rows are written by AddSalesSummary with the category name
 * and ItemsTotal as the subtotal column.
 */
#include "reports/TSalesByCategories.h"

#include "reports/TIndexPage.h"
#include "reports/TSalesByItem.h"
#include "reports/TSalesByTable.h"

namespace velmora {

// Lines without a category are dropped. Orders adds 1/partscount per line, so a line of an order
// split in two counts one half.
const QString TSalesByCategories::kSql =
    QStringLiteral(
        "SELECT L.Category as Name, Sum((L.qty*L.price+IIf(L.ModTotal is "
        "null,0,L.ModTotal))/cast(L.partscount "
        "as float)) AS ItemsTotal, Sum(IIf(L.price>0,1,IIf(L.price<0,-1,0))*L.qty/cast(L.partscount as "
        "float)) "
        "AS ItemsCount, Sum(1/cast(L.partscount as float)) AS Orders, SUM((L.qty*L.price+IIf(L.ModTotal is "
        "null,0,L.ModTotal))*IIF(L.Subtotal=0,1, L.Total/L.Subtotal)/cast(L.partscount as float)) AS Total "
        "FROM ") +
    DayLinesSql() + QStringLiteral(" WHERE L.CatId is not null GROUP BY L.Category");

TSalesByCategories::TSalesByCategories(const Db& db, ReportSettings settings)
    : TReport(db, std::move(settings))
{
    title = SalesByCategoriesTitle();
}

void TSalesByCategories::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    // The filter must be built before the statement, because WithFilter copies whereClause into
    // it.
    MakeDateFilter();
    AddSalesSummary(*this, m_db.rows(WithFilter(kSql, whereClause), DateParams()), "Name", "ItemsTotal",
                    m_settings);
}

} // namespace velmora
