// The settings the stock engine reads, as one plain value: tests fill it directly,
// LoadStockSettings() makes it from this workstation's preferences.
#pragma once

#include <QString>

namespace velmora {

class TPrefs;
struct CurrentIds;

enum class InvMethod { WeightedAverage = 0, Fifo = 1, Lifo = 2 };

struct StockSettings
{
    bool useInventoryModule = true;
    int invMethod = 0; // InvMethod; any other value costs by the weighted average
    bool unlimitedPropagation = false;
    bool allowSellWithZeroQty = true;
    QString invQtyFormat = QStringLiteral("0.000");
    int stockLocationId = 1; // where this workstation's movements go

    bool lotCosting() const
    {
        return invMethod == static_cast<int>(InvMethod::Fifo) ||
               invMethod == static_cast<int>(InvMethod::Lifo);
    }
};

// The settings of this workstation from its preferences and its stock location.
StockSettings LoadStockSettings(const TPrefs& prefs, const CurrentIds& current);

} // namespace velmora
