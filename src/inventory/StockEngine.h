// Where the stock engine plugs into other subsystems. The engine itself keeps no state beyond
// its settings: construct a TInvChange on the Db you hold, so that it joins your transaction.
#pragma once

namespace velmora {

// Installs the stock engine where the database layer records stock (the opening balances of
// the upgrade). Call once at the start of main().
void InstallStockEngineHooks();

} // namespace velmora
