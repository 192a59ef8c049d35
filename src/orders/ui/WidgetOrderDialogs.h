// The order engine's dialogs as windows.
#pragma once

#include "core/Db.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderSettings.h"

class QWidget;

namespace velmora {

class WidgetOrderDialogs : public OrderDialogs
{
public:
    // Only references are held: db must outlive this object, and a null parent opens dialogs
    // without an owner window.
    WidgetOrderDialogs(Db& db, QWidget* parent = nullptr) : m_db(db), m_parent(parent) {}

    std::optional<double> askItemQty(const ItemQtyRequest& request) override;
    void chooseModifiers(ModifierSession& session, bool barcodeField) override;
    std::optional<WorkerRow> chooseWorker(const WorkerRequest& request) override;
    std::optional<double> askLinePrice(const LinePriceRequest& request) override;
    std::optional<int> chooseItem(const QString& searchText, ChooserMode mode) override;

private:
    Db& m_db;
    QWidget* m_parent;
};

} // namespace velmora
