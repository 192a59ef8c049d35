/*
 * Builds the order engine's settings value from the workstation's preferences, the global view
 * options and the ids of who is working where. Every field is copied one to one. Most come from
 * TPrefs; useTouchScreen, sortItemsByName and the two view types come from TGlobals; the worker,
 * workstation and sales location come from CurrentIds. The stock part comes from
 * LoadStockSettings, called with the same prefs and ids.
 */
#include "orders/OrderSettings.h"

#include "core/AppValues.h"
#include "settings/Prefs.h"

namespace velmora {

OrderEngineSettings LoadOrderEngineSettings(const TPrefs& p, const TGlobals& g, const CurrentIds& current)
{
    OrderEngineSettings s;
    s.groupSameItems = p.GroupSameItems;
    s.useInventoryModule = p.UseInventoryModule;
    s.allowSellWithZeroQty = p.AllowSellWithZeroQty;
    s.useGiftCards = p.UseGiftCards;
    s.useSalesLocations = p.UseSalesLocations;
    s.canRemoveNotifiedItems = p.CanRemoveNotifiedItems;
    s.removeAllItemsOnePress = p.RemoveAllItemsOnePress;
    s.is18DigitsBarcode = p.Is18DigitsBarcode;
    s.barcodeDigitsAfterDecimal = p.BarcodeDigitsAfterDecimal;
    s.priceInBarcode = p.PriceInBarcode;
    s.barcodeQtyOne = p.BarcodeQtyOne;
    s.procVarLenBarcodes = p.ProcVarLenBarcodes;
    s.searchItemName = p.SearchItemName;
    s.useBarcodeReader = p.UseBarcodeReader;
    s.loginEmplBarcodeCard = p.LoginEmplBarcodeCard;
    s.showChooseItemQty = p.ShowChooseItemQty;
    s.clearItemQty = p.ClearItemQty;
    // The touch screen and view options are read from the globals, not from the preferences.
    s.useTouchScreen = g.UseTouchScreen;
    s.cpAllowNegativePrices = p.CPAllowNegativePrices;
    s.autoSearchItem = p.AutoSearchItem;
    s.unlimitedPropagation = p.UnlimitedPropagation;
    s.showChangePrice = p.ShowChangePrice;
    s.onlyAdminsCanChangePrice = p.OnlyAdminsCanChangePrice;
    s.showChangeQty = p.ShowChangeQty;
    s.showRemoveItem = p.ShowRemoveItem;
    s.onlyAdminsCanRemoveItem = p.OnlyAdminsCanRemoveItem;
    s.showRemoveModifier = p.ShowRemoveModifier;
    s.onlyAdminsCanRemoveModifier = p.OnlyAdminsCanRemoveModifier;
    s.showRefundItem = p.ShowRefundItem;
    s.onlyAdminsCanRefundItem = p.OnlyAdminsCanRefundItem;
    s.showItemsCats = p.ShowItemsCats;
    s.sortItemsByName = g.SortItemsByName;
    s.orderItemCatsViewsType = g.OrderItemCatsViewsType;
    s.orderItemsViewsType = g.OrderItemsViewsType;
    s.invQtyFormat = p.InvQtyFormat;
    // The ids are copied as they stand, so the value keeps the worker and workstation that were
    // current when it was loaded.
    s.workerid = current.workerId;
    s.workstationid = current.workstationId;
    s.salesLocationId = current.salesLocationId;
    s.stock = LoadStockSettings(p, current);
    return s;
}

} // namespace velmora
