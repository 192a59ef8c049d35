// Which buttons and commands the order screen offers for the order it shows: a pure rule of the
// order's state, the worker and the settings.
#pragma once

namespace velmora {

struct OrderButtonSettings
{
    bool showPrintBillButton = true;
    bool showPrintInvoiceButton = true;
    bool showDeleteOrder = false;
    bool onlyAdminsCanDeleteOrder = false;
    bool showOrderTypeButton = true;
    bool showClientTypeButton = false;
    bool showTaxFreeButton = true;
    bool onlyAdminsCanCloseOrder = false;
};

struct OrderButtonState
{
    bool hasOrder = false;   // an order row is shown (not the empty "new" screen)
    bool open = false;       // the shown order may be changed (or the empty screen)
    bool hasLines = false;   // the shown order has lines
    bool isOrderKind = true; // an order, not a quote
    bool billPrinterFiscal = false;
    bool isAdmin = false;
    bool isCashier = false;
    bool rightDeleteOrder = false;     // right 3
    bool rightOpenOrder = false;       // right 16
    bool rightPrintClosedBill = false; // right 18
};

struct OrderButtons
{
    bool closeOrder = false;
    bool openOrder = false;
    bool printBill = false;
    bool printInvoice = false;
    bool deleteOrder = false;
    bool orderType = false;
    bool clientType = false;
    bool taxFree = false;
    bool chooseClient = false;
    bool moreActions = false;
    bool printNotifications = false;
};

OrderButtons AvailableOrderButtons(const OrderButtonState& s, const OrderButtonSettings& settings);

} // namespace velmora
