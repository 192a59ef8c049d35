// The money of a till: begin cash, the count of each counted payment method, and the
// reconciliation that closes the till as a cash drawer record. A till is the workstation's cash
// drawer, or the worker's own change apron when the tills are kept by worker.
#pragma once

#include "core/Db.h"

#include <QString>
#include <functional>
#include <optional>

namespace velmora {

class Clock;
class Prompter;

// OrderPmnt.status as the till sees it.
enum class PaymentStatus { Open = 0, Closed = 1, Reconciled = 2, ZClosed = 3 };

struct Till
{
    bool byWorker = false; // the worker's change apron; else the workstation's drawer
    int key = 0;           // the worker's or the workstation's key
    QString column() const { return byWorker ? QStringLiteral("workerid") : QStringLiteral("workstationid"); }
};

// Who works the till, and where.
struct TillContext
{
    int tillLocation = 0; // TillLocation: 0 workstation's drawer, 1 worker's apron
    int workstationId = 0;
    int workerId = 0;
    QString workerLogin;
};

Till SelectTill(const TillContext& c);

// The cash payment method: the first with media type cash.
std::optional<int> CashPayOption(const Db& db);

// The till's count of a method not yet reconciled (a begin cash row, or a count made by a
// reconciliation that did not finish).
struct TillCount
{
    int zmediacountid = 0;
    double zbegin = 0;
    std::optional<double> zcount;
    double zleave = 0;
    QString notes;
};
std::optional<TillCount> OpenTillCount(const Db& db, const Till& till, int payoptionId);

// Enter Begin Cash, before its window: the cash method and the amount to propose, or the refusal
// shown (no cash method, begin cash already entered).
struct BeginCashStart
{
    int payoptionId = 0;
    std::optional<double> proposed; // left in this workstation's drawer at its last reconciliation
};
std::optional<BeginCashStart> StartBeginCash(const Db& db, const TillContext& c, Prompter& prompter);
void RecordBeginCash(const Db& db, const TillContext& c, int payoptionId, double amount);

// Media Totals for one method: what the window starts with.
struct MediaCountStart
{
    int payoptionId = 0;
    QString name;              // the method's name
    bool isCash = false;       // Begin, Leave and the calculator are shown
    bool beginEditable = true; // no begin cash row yet
    bool leaveEditable = true; // not for a worker's apron (nothing is left in it)
    int zmediacountid = 0;     // the unreconciled row the count updates; 0 inserts one
    double begin = 0;
    double leave = 0;
    double count = 0;
    QString notes;
};
MediaCountStart StartMediaCount(const Db& db, const TillContext& c, int payoptionId);
// Sum of the till's closed payments of the method.
double RealNet(const Db& db, const Till& till, int payoptionId);
// OK of Media Totals: a count that differs from begin + payments asks first. True when stored.
// The count is written in its own transaction, again after an update conflict.
bool AcceptMediaCount(Db& db, const TillContext& c, const MediaCountStart& start, double begin, double count,
                      double leave, const QString& notes, Prompter& prompter);

// Whether the till holds a payment in that state.
bool TillHasPayment(const Db& db, const Till& till, PaymentStatus status);

struct ReconcileHooks
{
    // Media Totals for the method; false when the user cancelled it.
    std::function<bool(int payoptionId)> countMedia;
    // The cash drawer report of the new drawer record.
    std::function<void(int zdrawerId)> printDrawerReport;
};

// Reconcile Cash Drawer: true when it ran to its final question (either answer). Two
// workstations reconciling the same till at once make one drawer between them: the later finds
// the payments taken, drops what it counted and says there is nothing to reconcile.
bool ReconcileCashDrawer(Db& db, const TillContext& c, const Clock& clock, Prompter& prompter,
                         const ReconcileHooks& hooks);

} // namespace velmora
