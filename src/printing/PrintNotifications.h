// Print Notifications: the new lines of an order go to the kitchen and bar printers of their
// categories, one ticket per printer, and are then marked sent. A line whose printer failed
// stays new, so the next run sends it.
#pragma once

#include "core/Db.h"
#include "printing/BillLoader.h"

#include <QStringList>
#include <functional>

namespace velmora {

class Clock;
class Prompter;
class TPOSPrinter;

struct PrintNotificationsRequest
{
    int orderId = 0;
    int workerId = 0;          // the logged-in worker
    bool inOrderWindow = true; // the order is loaded in the order window
    bool logOffAfter = false;  // LogOffAfterPrintNotifs
    BillSettings settings;     // the property and formats of the tickets
};

// What the run reaches outside printing; each may be empty.
struct PrintNotificationsHooks
{
    std::function<void()> savePendingChanges; // before anything is read
    std::function<void()> refreshOrder;       // after lines were marked sent
    std::function<void()> logOff;             // with logOffAfter, after a run that finished
};

struct PrintNotificationsResult
{
    QStringList failedPrinters; // "location (device)" of each printer that did not print
    int linesSent = 0;          // lines marked sent
    bool finished = false;      // false when an error ended the run
};

// Every failure has been shown through prompter: a printer's own error, then which printers did
// not print; an error that ends the run.
PrintNotificationsResult PrintNotifications(Db& db, const PrintNotificationsRequest& request,
                                            TPOSPrinter& printer, Prompter& prompter, const Clock& clock,
                                            const PrintNotificationsHooks& hooks = {});

} // namespace velmora
