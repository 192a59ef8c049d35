// The dialogs the order engine opens, as an interface: the windows implement it, tests fake it.
#pragma once

#include "orders/ItemCatalogue.h"
#include "orders/WorkerChoice.h"

#include <functional>
#include <optional>

namespace velmora {

class ModifierSession;

struct ItemQtyRequest
{
    bool startEmpty = false;  // ClearItemQty: the field starts empty instead of "1"
    bool touchKeypad = false; // UseTouchScreen: a keypad button beside the field
};

struct LinePriceRequest
{
    QString initialText;
    bool allowNegative = false;
    // Turns a scanned weight barcode typed into the field into a price text.
    std::function<std::optional<QString>(const QString&)> weightBarcode;
};

struct WorkerRequest
{
    WorkerDialogMode mode = WorkerDialogMode::AnyWorker;
    int preselectedId = 0;
    bool scanEmployeeCards = false; // a scanned employee card runs the search
};

class OrderDialogs
{
public:
    virtual ~OrderDialogs() = default;
    // "Choose Item's Quantity": the number typed, or none on Cancel.
    virtual std::optional<double> askItemQty(const ItemQtyRequest& request) = 0;
    // "Choose Modifiers for selected menu item", working on the session directly.
    virtual void chooseModifiers(ModifierSession& session, bool barcodeField) = 0;
    virtual std::optional<WorkerRow> chooseWorker(const WorkerRequest& request) = 0;
    // "Change Price": the price typed, or none on Cancel.
    virtual std::optional<double> askLinePrice(const LinePriceRequest& request) = 0;
    // The item chooser: the chosen item's key, or none.
    virtual std::optional<int> chooseItem(const QString& searchText, ChooserMode mode) = 0;
};

} // namespace velmora
