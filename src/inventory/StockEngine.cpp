#include "inventory/StockEngine.h"

#include "core/AppValues.h"
#include "db/Upgrader.h"
#include "inventory/TInvChange.h"

namespace velmora {

void InstallStockEngineHooks()
{
    Upgrader::SetOpeningBalanceRecorder([](const Db& db, int itemId, int stockLocId, double qty,
                                           double unitCost, int changeType) {
        // The upgrader lends its connection; the recording runs its own transaction on it.
        Db& conn = const_cast<Db&>(db);
        const int previous = Current().stockLocationId;
        Current().stockLocationId = stockLocId;
        TInvChange inv(conn);
        try {
            inv.RecordStockChange(itemId, static_cast<StockChangeType>(changeType), {}, {}, unitCost, 0, qty);
        } catch (...) {
            Current().stockLocationId = previous;
            throw;
        }
        Current().stockLocationId = previous;
    });
}

} // namespace velmora
