#include "inventory/StockSettings.h"

namespace velmora {

namespace {
StockSettings& current()
{
    static StockSettings s;
    return s;
}
} // namespace

StockSettings LoadStockSettings() { return current(); }

void SetStockSettings(const StockSettings& settings) { current() = settings; }

} // namespace velmora
