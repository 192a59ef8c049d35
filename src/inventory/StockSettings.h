// The settings the stock engine reads, as one plain value: tests fill it directly,
// LoadStockSettings() gives this workstation's values.
#pragma once

#include <QString>

namespace velmora {

enum class InvMethod { WeightedAverage = 0, Fifo = 1, Lifo = 2 };

struct StockSettings
{
    bool useInventoryModule = true;
    int invMethod = 0; // InvMethod; any other value costs by the weighted average
    bool unlimitedPropagation = false;
    bool allowSellWithZeroQty = true;
    QString invQtyFormat = QStringLiteral("0.000");

    bool lotCosting() const
    {
        return invMethod == static_cast<int>(InvMethod::Fifo) ||
               invMethod == static_cast<int>(InvMethod::Lifo);
    }
};

// The settings of this workstation as the preferences hold them now.
StockSettings LoadStockSettings();

} // namespace velmora
