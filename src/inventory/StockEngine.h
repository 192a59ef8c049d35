// Where the stock engine plugs into other subsystems. The engine itself keeps no state beyond
// its settings: construct a TInvChange on the Db you hold, so that it joins your transaction.
#pragma once

#include "inventory/StockSettings.h"

#include <functional>

namespace velmora {

// Installs the stock engine where the database layer records stock (the opening balances of
// the upgrade), with the settings that settings() gives at that moment (its stock location is
// replaced by the balance's own). Call once at the start of main().
void InstallStockEngineHooks(std::function<StockSettings()> settings);

} // namespace velmora
