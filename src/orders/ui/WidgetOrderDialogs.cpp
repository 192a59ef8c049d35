/*
 * Implements the order engine's dialog interface by running one modal dialog per request, parented
 * to m_parent. The result comes from the dialog's own accessor, not from exec(), so what a cancel
 * returns depends on each dialog.
 */
#include "orders/ui/WidgetOrderDialogs.h"

#include "orders/ui/NumberEntryDialogs.h"
#include "orders/ui/TfrmChooseItem.h"
#include "orders/ui/TfrmChooseModifiers.h"
#include "orders/ui/TfrmChooseWorker.h"

namespace velmora {

std::optional<double> WidgetOrderDialogs::askItemQty(const ItemQtyRequest& request)
{
    TfrmItemQty dialog(request, m_parent);
    dialog.exec();
    return dialog.quantity();
}

void WidgetOrderDialogs::chooseModifiers(ModifierSession& session, bool barcodeField)
{
    TfrmChooseModifiers dialog(session, barcodeField, m_parent);
    // Nothing is returned; the dialog works directly on the session passed in.
    dialog.exec();
}

std::optional<WorkerRow> WidgetOrderDialogs::chooseWorker(const WorkerRequest& request)
{
    TfrmChooseWorker dialog(m_db, request, m_parent);
    dialog.exec();
    return dialog.chosenWorker();
}

std::optional<double> WidgetOrderDialogs::askLinePrice(const LinePriceRequest& request)
{
    TfrmChangePrice dialog(request, m_parent);
    dialog.exec();
    return dialog.price();
}

std::optional<int> WidgetOrderDialogs::chooseItem(const QString& searchText, ChooserMode mode)
{
    // Item choosing is delegated to the ChooseItem function, with the same database and parent.
    return ChooseItem(m_db, searchText, mode, m_parent);
}

} // namespace velmora
