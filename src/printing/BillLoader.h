// Fills a BillSnapshot from the database and the workstation's settings: the thin layer in front
// of the template engine.
#pragma once

#include "core/Db.h"
#include "printing/BillSnapshot.h"
#include "settings/Prefs.h"

namespace velmora {

struct BillLoadOptions
{
    int workerId = 0;   // the logged-in worker
    int nprinterId = 0; // a notification printer: only the items of its categories
    bool onlyNewItems = false;
    bool showCategories = true;
    bool inOrderWindow = true;
};

// The property and formats of the settings, without an order, a worker or the names the
// database holds (state and country).
BillSnapshot BillBaseFromSettings(const TPropSettings& property, const TPrefs& prefs);
// The property, worker and formats of the workstation, without an order.
BillSnapshot LoadBillBase(const Db& db, int workerId);
BillSnapshot LoadBillSnapshot(const Db& db, int orderId, const BillLoadOptions& options);
// The client form: the property and one client.
BillSnapshot LoadClientSnapshot(const Db& db, int clientId, int workerId);

// The client's columns (null columns empty).
BillClient LoadBillClient(const Db& db, int clientId);

} // namespace velmora
