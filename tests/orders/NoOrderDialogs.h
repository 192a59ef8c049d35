// Order dialogs for workstations whose items open none: every question is left unanswered.
#pragma once

#include "orders/OrderDialogs.h"

namespace velmora::test {

class NoOrderDialogs : public OrderDialogs
{
public:
    std::optional<double> askItemQty(const ItemQtyRequest&) override { return std::nullopt; }
    void chooseModifiers(ModifierSession&, bool) override {}
    std::optional<WorkerRow> chooseWorker(const WorkerRequest&) override { return std::nullopt; }
    std::optional<double> askLinePrice(const LinePriceRequest&) override { return std::nullopt; }
    std::optional<int> chooseItem(const QString&, ChooserMode) override { return std::nullopt; }
};

} // namespace velmora::test
