/*
 * Copies this workstation's current globals and preferences into one MenuWindowSettings value,
 * which the catalogue windows then keep as their own copy.
 */
#include "orders/ui/MenuWindowSettings.h"

#include "core/AppValues.h"
#include "settings/Prefs.h"

namespace velmora {

MenuWindowSettings MenuWindowSettingsFromPrefs()
{
    const TPrefs& p = Prefs();
    const TGlobals& g = Globals();
    MenuWindowSettings s;
    s.iconWidth = g.ItemIconWidth;
    s.iconHeight = g.ItemIconHeight;
    // The tax flags and names share one order, index 0 to 3 for the first to fourth tax.
    s.calcTax = {g.CalcTax, g.CalcTax2, g.CalcTax3, g.CalcTax4};
    s.taxName = {g.TaxName, g.TaxName2, g.TaxName3, g.TaxName4};
    s.customFieldName = {p.ItemCField1Name, p.ItemCField2Name, p.ItemCField3Name,
                         p.ItemCField4Name, p.ItemCField5Name, p.ItemCField6Name,
                         p.ItemCField7Name, p.ItemCField8Name, p.ItemCField9Name};
    s.useBarcodeReader = p.UseBarcodeReader;
    s.dataDir = DataDir();
    s.stock = LoadStockSettings(p, Current());
    return s;
}

} // namespace velmora
