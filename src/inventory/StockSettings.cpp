/*
 * Copies this workstation's stock preferences into a StockSettings value, taking the stock
 * location from the current ids instead of from the preferences.
 */
#include "inventory/StockSettings.h"

#include "core/AppValues.h"
#include "settings/Prefs.h"

namespace velmora {

StockSettings LoadStockSettings(const TPrefs& p, const CurrentIds& current)
{
    StockSettings s;
    s.useInventoryModule = p.UseInventoryModule;
    s.invMethod = p.InvMethod;
    s.unlimitedPropagation = p.UnlimitedPropagation;
    s.allowSellWithZeroQty = p.AllowSellWithZeroQty;
    s.invQtyFormat = p.InvQtyFormat;
    s.stockLocationId = current.stockLocationId;
    return s;
}

} // namespace velmora
