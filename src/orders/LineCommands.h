// Which line commands the order screen offers.
#pragma once

#include "orders/OrderSettings.h"

namespace velmora {

struct LineCommands
{
    bool changePrice = false;
    bool changeQty = false;
    bool removeItem = false;
    bool removeModifier = false;
    bool refundItem = false;
};

// Each command needs an open order with lines; refunds need an order (not a quote).
LineCommands AvailableLineCommands(const OrderEngineSettings& s, bool orderOpen, bool hasLines,
                                   bool isOrderKind, bool workerIsAdmin);

} // namespace velmora
