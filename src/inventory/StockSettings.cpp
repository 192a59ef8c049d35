#include "inventory/StockSettings.h"

#include "settings/Prefs.h"

namespace velmora {

StockSettings LoadStockSettings()
{
    const TPrefs& p = Prefs();
    StockSettings s;
    s.useInventoryModule = p.UseInventoryModule;
    s.invMethod = p.InvMethod;
    s.unlimitedPropagation = p.UnlimitedPropagation;
    s.allowSellWithZeroQty = p.AllowSellWithZeroQty;
    s.invQtyFormat = p.InvQtyFormat;
    return s;
}

} // namespace velmora
