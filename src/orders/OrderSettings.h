// The settings the order engine reads, as one plain value. The engine takes it by value so that
// tests fill it directly; LoadOrderEngineSettings() makes it from the workstation's settings.
#pragma once

#include "inventory/StockSettings.h"

#include <QString>

namespace velmora {

class TPrefs;
struct TGlobals;
struct CurrentIds;

struct OrderEngineSettings
{
    // adding and merging lines
    bool groupSameItems = true;
    bool useInventoryModule = true;
    bool allowSellWithZeroQty = true;
    bool useGiftCards = true;
    bool useSalesLocations = false;
    bool canRemoveNotifiedItems = true;
    bool removeAllItemsOnePress = false;

    // barcodes and the item-code field
    bool is18DigitsBarcode = false;
    int barcodeDigitsAfterDecimal = 4;
    bool priceInBarcode = false;
    bool barcodeQtyOne = false;
    bool procVarLenBarcodes = false;
    bool searchItemName = false;
    bool useBarcodeReader = false;
    bool loginEmplBarcodeCard = false;

    // dialogs
    bool showChooseItemQty = false;
    bool clearItemQty = false;
    bool useTouchScreen = false;
    bool cpAllowNegativePrices = false;
    bool autoSearchItem = false;
    bool unlimitedPropagation = false;

    // line commands of the order screen
    bool showChangePrice = true;
    bool onlyAdminsCanChangePrice = true;
    bool showChangeQty = true;
    bool showRemoveItem = true;
    bool onlyAdminsCanRemoveItem = true;
    bool showRemoveModifier = true;
    bool onlyAdminsCanRemoveModifier = true;
    bool showRefundItem = true;
    bool onlyAdminsCanRefundItem = true;

    // category and item views
    bool showItemsCats = true;
    bool sortItemsByName = false;
    int orderItemCatsViewsType = 2;
    int orderItemsViewsType = 0;

    QString invQtyFormat = QStringLiteral("0.000");

    // who works where: new orders are this worker's and this workstation's; items are offered
    // for this sales location and stock moves at stock.stockLocationId
    int workerid = 0;
    int workstationid = 0;
    int salesLocationId = 0;
    StockSettings stock;

    // The full length of a scanned weight/price barcode and the length of its value part.
    int fullBarcodeLength() const { return is18DigitsBarcode ? 18 : 13; }
    int barcodeValueLength() const { return is18DigitsBarcode ? 11 : 6; }
};

// The settings of this workstation and the worker logged on.
OrderEngineSettings LoadOrderEngineSettings(const TPrefs& prefs, const TGlobals& globals,
                                            const CurrentIds& current);

} // namespace velmora
