/*
 * Works out which line commands the order screen offers from the engine settings, whether the
 * order is open and has lines, whether it is an order rather than a quote, and the worker's admin
 * right.
 */
#include "orders/LineCommands.h"

namespace velmora {

LineCommands AvailableLineCommands(const OrderEngineSettings& s, bool orderOpen, bool hasLines,
                                   bool isOrderKind, bool workerIsAdmin)
{
    LineCommands c;
    if (!orderOpen || !hasLines) return c;
    // An admin-only setting hides a command from a worker who is not an admin. Quantity change has
    // no such setting.
    c.changePrice = s.showChangePrice && (!s.onlyAdminsCanChangePrice || workerIsAdmin);
    c.changeQty = s.showChangeQty;
    c.removeItem = s.showRemoveItem && (!s.onlyAdminsCanRemoveItem || workerIsAdmin);
    c.removeModifier = s.showRemoveModifier && (!s.onlyAdminsCanRemoveModifier || workerIsAdmin);
    c.refundItem = isOrderKind && s.showRefundItem && (!s.onlyAdminsCanRefundItem || workerIsAdmin);
    return c;
}

} // namespace velmora
