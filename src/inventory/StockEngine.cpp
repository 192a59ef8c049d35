/*
 * Wires the stock engine into the upgrader: each opening balance it records becomes a stock
 * movement, made through a new TInvChange on the lent connection with the current settings and the
 * balance's own location.
 */
#include "inventory/StockEngine.h"

#include "db/Upgrader.h"
#include "inventory/TInvChange.h"

namespace velmora {

void InstallStockEngineHooks(std::function<StockSettings()> settings)
{
    Upgrader::SetOpeningBalanceRecorder([settings = std::move(settings)](const Db& db, int itemId,
                                                                         int stockLocId, double qty,
                                                                         double unitCost, int changeType) {
        // The upgrader lends its connection; the recording runs its own transaction on it.
        Db& conn = const_cast<Db&>(db);
        // settings() runs once per recorded balance, so each balance sees the settings of that
        // moment.
        StockSettings s = settings();
        s.stockLocationId = stockLocId;
        TInvChange inv(conn, s);
        inv.RecordStockChange(itemId, static_cast<StockChangeType>(changeType), {}, {}, unitCost, 0, qty);
    });
}

} // namespace velmora
