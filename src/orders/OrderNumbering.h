// Order numbers: the next number of a kind, the one-shot override, the number within a client
// type, and renumbering existing orders.
#pragma once

#include "core/Db.h"

#include <functional>
#include <optional>

namespace velmora {

class Prompter;

// The number after that of the most recently created order of the kind (ordertype 1 or 0);
// 1 when there is none. Not unique by constraint: two workstations may read the same last order.
int NextOrderNo(Db& db, int ordertype);

// The one-shot number for the next new order (0: none). Lives in memory only.
int NextOrderNoOverride();
void SetNextOrderNoOverride(int orderno);
// The "Order number change" service command: asks "Order number for next order" and sets the
// override; false when cancelled.
bool ChangeNextOrderNumber(Prompter& prompter);
// The number a new order of the kind takes now: the override when set (which is then
// cleared), otherwise NextOrderNo.
int TakeOrderNo(Db& db, int ordertype);

// The next number within a client type; for clienttypeid 0 (none) the current number is kept.
int NextClientTypeNo(Db& db, int clienttypeid, int currentNo = 0);

struct RenumberHooks
{
    // The order selected in the orders list when that list is showing; none otherwise.
    std::function<std::optional<int>()> selectedOrderId;
    // Backs up the settings before anything is changed; CopySettingsToBackupFolder when empty.
    std::function<void()> backup;
    // The status-bar text.
    std::function<void(const QString&)> status;
};

// The "Order renumbering" service command. Returns true when it ran to the end.
bool RenumberOrders(Db& db, Prompter& prompter, const RenumberHooks& hooks = {});

// Copies the two settings files (default.cfg, billtemp.cfg) into DataDir() + "Backup", each
// under a name stamped with the current date and time; missing files are skipped.
void CopySettingsToBackupFolder();

} // namespace velmora
