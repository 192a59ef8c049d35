#include "orders/OrderButtons.h"

namespace velmora {

OrderButtons AvailableOrderButtons(const OrderButtonState& s, const OrderButtonSettings& c)
{
    OrderButtons b;
    const bool open = s.hasOrder && s.open;
    const bool openWithLines = open && s.hasLines;
    const bool order = s.isOrderKind;
    b.closeOrder = openWithLines && order && s.isCashier && (!c.onlyAdminsCanCloseOrder || s.isAdmin);
    b.openOrder = s.hasOrder && !s.open && order && s.isCashier && s.rightOpenOrder;
    // A closed order's bill is printed again only by a worker holding the right for it.
    b.printBill = s.hasOrder && s.hasLines && order && c.showPrintBillButton && !s.billPrinterFiscal &&
                  (s.open || s.rightPrintClosedBill);
    b.printInvoice = openWithLines && c.showPrintInvoiceButton;
    b.deleteOrder =
        openWithLines && c.showDeleteOrder && (c.onlyAdminsCanDeleteOrder ? s.isAdmin : s.rightDeleteOrder);
    b.orderType = open && order && c.showOrderTypeButton;
    b.clientType = open && order && c.showClientTypeButton;
    b.taxFree = openWithLines && c.showTaxFreeButton;
    // The empty screen takes a client too: choosing one starts the order.
    b.chooseClient = s.open;
    b.moreActions = openWithLines && order;
    b.printNotifications = openWithLines && order;
    return b;
}

} // namespace velmora
