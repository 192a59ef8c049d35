/*
 * Builds a combined page from a closed-order and an open-order by-item report for the same date.
 * Each report's body is embedded under its title, and the last table adds their sums. The discount
 * is total minus subtotal, so with a subtotal of 100 and a total of 90 it shows -10.
 */
#include "reports/TSalesByItemByOrderStatus.h"

#include "reports/TSalesByItem.h"

namespace velmora {

TSalesByItemByOrderStatus::TSalesByItemByOrderStatus(const Db& db, ReportSettings settings)
    : TReport(db, std::move(settings))
{
    title = QStringLiteral("Sales by Item by Order Status");
}

void TSalesByItemByOrderStatus::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    TSalesByItem closed(m_db, m_settings);
    closed.title = QStringLiteral("Closed Orders");
    TSalesByItemOpenOrders open(m_db, m_settings);
    open.title = QStringLiteral("Open Orders");
    // Each part takes this page's date and drops its own form, since this page already has one.
    // Its MakeBody must run before its body and sums are read below.
    for (TSalesByItem* part : {static_cast<TSalesByItem*>(&closed), static_cast<TSalesByItem*>(&open)}) {
        part->reportDate = reportDate;
        part->dateFormFlag = false;
        part->MakeBody();
        AddToBody(QStringLiteral("<h2>") + Html(part->title) + QStringLiteral("</h2>") + part->body);
    }
    const double items = closed.itemSum + open.itemSum;
    const double totals = closed.totalSum + open.totalSum;
    AddToBody(QStringLiteral(
                  "<h2>Totals for Closed and Open Orders</h2><table><tr><th>Name</th><th>Value</th></tr>") +
              QStringLiteral("<tr><td>SubTotal</td><td>") + MoneyText(items, m_settings) +
              QStringLiteral("</td></tr>") + QStringLiteral("<tr><td>Discount</td><td>") +
              MoneyText(totals - items, m_settings) + QStringLiteral("</td></tr>") +
              QStringLiteral("<tr><td>Total</td><td>") + MoneyText(totals, m_settings) +
              QStringLiteral("</td></tr></table>"));
}

} // namespace velmora
