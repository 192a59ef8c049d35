#include "orders/OrderActions.h"

#include "core/Prompter.h"
#include "core/Translation.h"

namespace velmora {

OrderActions::OrderActions(Db& db, OrderWorkflow& workflow, Prompter& prompter, LineMoveSettings settings)
    : m_db(db), m_workflow(workflow), m_prompter(prompter), m_settings(settings)
{
}

MoreActions OrderActions::available() const
{
    MoreActions a;
    if (!m_workflow.buttons().moreActions) return a;
    const OrderWorker& w = m_workflow.worker();
    a.transfer = w.rightTransferOrder;
    a.split = w.rightSplitOrder;
    a.divide = w.rightDivideOrder;
    return a;
}

bool OrderActions::TransferToTable(const QString& tableCode)
{
    OrderContext& ctx = m_workflow.context();
    if (!m_workflow.hasOrder()) return false;
    const int tableid = TableIdForCode(m_db, tableCode);
    if (tableid <= 0) {
        m_prompter.error(Translate(18010, QStringLiteral("The destination table does not exist.")));
        return false;
    }
    if (tableid == ctx.CurrentTableId) {
        m_prompter.error(Translate(18011, QStringLiteral("Cannot transfer order to the same table.")));
        return false;
    }
    if (m_workflow.CheckOrderStillOpen()) return false;
    const int orderid = ctx.CurrentOrderId;
    const int there = OpenOrderOfTable(m_db, tableid, orderid);
    bool merge = false;
    if (there > 0)
        merge = m_prompter.yesNo(
            Translate(14003, QStringLiteral("Confirmation")),
            Translate(18013, QStringLiteral("Destination table already has open order. Do you want to "
                                            "merge current order with order on destination’s table?")));
    bool done = false;
    if (merge) {
        m_workflow.UpdateAll();
        done = MergeOrders(m_db, orderid, there);
        if (done) ctx.CurrentOrderId = 0;
    } else {
        done = MoveOrderToTable(m_db, orderid, tableid);
    }
    if (!done) {
        // Closed or deleted on another workstation (this order or the one at the table).
        if (!m_workflow.CheckOrderStillOpen())
            m_prompter.error(
                Translate(18014, QStringLiteral("The order at the destination table has just been closed on "
                                                "another workstation. Nothing was transferred.")));
        return false;
    }
    // The screen follows the order to its new table (its own saving then keeps that table).
    ctx.CurrentTableId = tableid;
    m_workflow.TableChanged(tableid);
    // A merged order stores its new totals at once (the orders list shows them).
    m_workflow.UpdateAll();
    return true;
}

int OrderActions::BeginSplit()
{
    if (!m_workflow.hasOrder() || m_workflow.CheckOrderStillOpen()) return 0;
    const int source = m_workflow.context().CurrentOrderId;
    m_workflow.UpdateAll();
    // A percent discount is the table's rate: the part split off is charged at it too. A discount
    // in money stays where it was given.
    const OrderDiscount discount = m_workflow.discount();
    m_workflow.NewOrder(0);
    if (discount.type == DiscountType::Percent && discount.fraction != 0) m_workflow.setDiscount(discount);
    return source;
}

MoveResult OrderActions::SplitMove(int from, int menuitemid, int to, double qty)
{
    return MoveLineQty(m_db, from, menuitemid, to, qty, m_settings);
}

void OrderActions::EndSplit(int sourceId, int newOrderId)
{
    OrderContext& ctx = m_workflow.context();
    if (newOrderId > 0 && DeleteEmptyOrder(m_db, newOrderId)) newOrderId = 0;
    // Both orders store their new totals, each loaded on its own.
    for (const int id : {sourceId, newOrderId}) {
        if (id <= 0) continue;
        ctx.CurrentOrderId = id;
        m_workflow.GetOrder();
        m_workflow.UpdateAll();
    }
    m_workflow.TableChanged(ctx.CurrentTableId);
}

DivideResult OrderActions::Divide(int parts)
{
    if (!m_workflow.hasOrder() || m_workflow.CheckOrderStillOpen()) return DivideResult::OrderNotOpen;
    m_workflow.UpdateAll();
    const DivideResult r = DivideOrder(m_db, m_prompter, m_workflow.context().CurrentOrderId, parts, [&] {
        m_workflow.CalcTotal();
        m_workflow.StoreTotals();
    });
    if (r == DivideResult::OrderNotOpen)
        m_workflow.CheckOrderStillOpen();
    else
        m_workflow.CalcTotal();
    return r;
}

} // namespace velmora
