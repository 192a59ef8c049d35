#include "reports/TSalesByItemByOrderStatus.h"

#include "reports/TSalesByItem.h"

namespace velmora {

namespace {
QString S(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

TSalesByItemByOrderStatus::TSalesByItemByOrderStatus(const Db& db, ReportSettings settings)
    : TReport(db, std::move(settings))
{
    title = S("Sales by Item by Order Status");
}

void TSalesByItemByOrderStatus::MakeBody()
{
    TReport::MakeBody();
    AddDateForm();
    TSalesByItem closed(m_db, m_settings);
    closed.title = S("Closed Orders");
    TSalesByItemOpenOrders open(m_db, m_settings);
    open.title = S("Open Orders");
    for (TSalesByItem* part : {static_cast<TSalesByItem*>(&closed), static_cast<TSalesByItem*>(&open)}) {
        part->reportDate = reportDate;
        part->dateFormFlag = false;
        part->MakeBody();
        AddToBody(S("<h2>") + Html(part->title) + S("</h2>") + part->body);
    }
    const double items = closed.itemSum + open.itemSum;
    const double totals = closed.totalSum + open.totalSum;
    AddToBody(S("<h2>Totals for Closed and Open Orders</h2><table><tr><th>Name</th><th>Value</th></tr>") +
              S("<tr><td>SubTotal</td><td>") + MoneyText(items, m_settings) + S("</td></tr>") +
              S("<tr><td>Discount</td><td>") + MoneyText(totals - items, m_settings) + S("</td></tr>") +
              S("<tr><td>Total</td><td>") + MoneyText(totals, m_settings) + S("</td></tr></table>"));
}

} // namespace velmora
