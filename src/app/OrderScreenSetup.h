// The order screen of this workstation: its setup from the settings and the logged-in worker,
// and its place among the main window's commands.
#pragma once

#include "core/DataModule.h"
#include "orders/ui/TfrmOrder.h"
#include "shell/TfrmMain.h"

namespace velmora {

TfrmOrderSetup LoadOrderScreenSetup();

// Creates the screen and wires "New Order", "Print Bill", "Close Order" and "Print
// Notifications" to it. The screen lives as long as the main window.
TfrmOrder* CreateOrderScreen(TfrmMain& main, TfrmDM& dm);
TfrmOrder* AppOrderScreen();

// The orders list shows the orders' states as they are now (after a reconciliation or an end of
// day).
void RefreshAppOrdersList();

// The window a worker sees after logging in.
void ShowWindowAfterLogin(TfrmMain& main);

} // namespace velmora
