// The order screen's further actions on the order it shows: transferring it to another table
// (or merging it into the open order there), splitting it into a new order line by line, and
// dividing it into equal parts. Each leaves the screen on the order that follows from it.
#pragma once

#include "core/Db.h"
#include "orders/OrderMoves.h"
#include "orders/OrderWorkflow.h"

namespace velmora {

class Prompter;

// Which of the actions the worker may run (rights 6, 4 and 5) on the order shown: an open order
// (not a quote) with lines.
struct MoreActions
{
    bool transfer = false;
    bool split = false;
    bool divide = false;
    bool any() const { return transfer || split || divide; }
};

class OrderActions
{
public:
    OrderActions(Db& db, OrderWorkflow& workflow, Prompter& prompter, LineMoveSettings settings);

    MoreActions available() const;
    void setSettings(const LineMoveSettings& s) { m_settings = s; }
    const LineMoveSettings& settings() const { return m_settings; }

    // Transfer Order to the table with this code: refused with a message when there is no such
    // table or it is the order's own; with an open order there, the user chooses between merging
    // and a second order at that table. True when the order moved or merged.
    bool TransferToTable(const QString& tableCode);

    // Split Order: a new empty order becomes current beside the order shown (the source).
    // Returns the source, or 0 when no order is shown.
    int BeginSplit();
    // One move of the split dialog; the screen drops an order found closed elsewhere.
    MoveResult SplitMove(int from, int menuitemid, int to, double qty);
    // The split dialog closed: a new order that got no lines is deleted, and the screen shows
    // the table's order again.
    void EndSplit(int sourceId, int newOrderId);

    // Divide Order into parts: the order shown and parts - 1 copies, each a part.
    DivideResult Divide(int parts);

private:
    Db& m_db;
    OrderWorkflow& m_workflow;
    Prompter& m_prompter;
    LineMoveSettings m_settings;
};

} // namespace velmora
