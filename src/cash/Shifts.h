// Workers' shifts: clock in and out, and the questions asked around a log on and a log off (clock
// in, enter begin cash, reconcile before clocking out).
#pragma once

#include "cash/TillCounts.h"
#include "core/Db.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace velmora {

class Clock;
class Prompter;

struct ShiftRow
{
    int wshiftid = 0;
    QDateTime sdate;
    QDateTime edate; // null while the shift is open
    QString notes;
};

struct ShiftWorker
{
    int workerid = 0;
    QString fname, lname, login;
};
// The workers whose shifts the shifts window lists.
QList<ShiftWorker> ShiftWorkers(const Db& db);

// The worker's shifts, newest first.
QList<ShiftRow> WorkerShifts(const Db& db, int workerId);
// The worker's open shift.
std::optional<int> OpenShift(const Db& db, int workerId);

// Clock In: a new shift from now, or the refusal shown when the worker has one open (its key is
// then in openShift). The new shift's key; none when refused.
std::optional<int> ClockIn(const Db& db, int workerId, const Clock& clock, Prompter& prompter,
                           int* openShift = nullptr);
// Clock Out: ends the shift now when it is open; false when it was not.
bool ClockOut(const Db& db, int wshiftid, const Clock& clock);
void SaveShiftNote(const Db& db, int wshiftid, const QString& notes);

struct ShiftSettings
{
    bool autoClockIn = false;          // offered on the first item of an order
    bool autoClockInOnLogon = false;   // offered after log on
    bool autoClockOutOnLogoff = false; // offered at log off
    bool workerIsCashier = false;      // the logged-in worker keeps a till
};

// Enter Begin Cash: the cash method is checked, then askAmount (the "Enter Cash" window, with
// the amount left at the last reconciliation when there is one) gives the amount, none when the
// user cancelled. True only when begin cash was recorded.
using AskBeginCash = std::function<std::optional<double>(std::optional<double> proposed)>;
bool EnterBeginCash(const Db& db, const TillContext& c, Prompter& prompter, const AskBeginCash& askAmount);

// Offers begin cash to a cashier whose till has none: enterBeginCash runs on Yes.
void BeginCashQuestion(const Db& db, const ShiftSettings& s, const TillContext& c, Prompter& prompter,
                       const std::function<void()>& enterBeginCash);

// After a log on and before an item is added: a worker without an open shift is asked once per
// log on to clock in (promptPending is cleared), then offered begin cash.
void ClockInQuestion(const Db& db, const ShiftSettings& s, const TillContext& c, bool& promptPending,
                     const Clock& clock, Prompter& prompter, const std::function<void()>& beginCashQuestion);

// Before a log off: a worker with an open shift is asked to clock out; a cashier whose till has
// only closed payments is first offered the reconciliation.
void ClockOutQuestion(const Db& db, const ShiftSettings& s, const TillContext& c, const Clock& clock,
                      Prompter& prompter, const std::function<void()>& reconcile);

} // namespace velmora
