/*
 * Keeps each worker's shifts in WShift and asks the clock-in, begin cash and clock-out questions
 * around logon and logoff. A shift is open while its edate is null: OpenShift finds it, ClockIn
 * refuses a second one, and ClockOut fills in edate. The question functions take the next step as
 * a callback: ClockInQuestion calls beginCashQuestion after a new shift, and ClockOutQuestion
 * calls reconcile before the shift ends. Begin cash entry runs StartBeginCash, then an amount
 * callback, then RecordBeginCash.
 */
#include "cash/Shifts.h"

#include "core/Clock.h"
#include "core/Prompter.h"
#include "core/Translation.h"

namespace velmora {

namespace {

const QString kSelectWorkers =
    QStringLiteral("select workerid, fname, lname, login from Worker order by workerid");
// Newest shift first, since wshiftid is sorted descending.
const QString kSelectShifts = QStringLiteral(
    "select wshiftid, sdate, edate, notes from WShift  where workerid = :workerid order by wshiftid desc");
const QString kSelectOpenShift =
    QStringLiteral("select wshiftid from WShift where workerid = :workerid and edate is Null");
const QString kInsertShift =
    QStringLiteral("insert into WShift (workerid,sdate) values (:workerid,:sdate) returning wshiftid");
// Only an open shift that has begun ends: a closed one keeps its time.
const QString kClockOut = QStringLiteral(
    "update WShift set edate=:edate where wshiftid=:wshiftid and edate is null and sdate is not null");
const QString kSaveNote = QStringLiteral("update WShift set notes=:notes where wshiftid=:wshiftid");

// "anna, " before a question addressed to the logged-in worker.
QString addressed(const TillContext& c, const QString& text)
{
    return c.workerLogin + QStringLiteral(", ") + text;
}

} // namespace

QList<ShiftWorker> ShiftWorkers(const Db& db)
{
    QList<ShiftWorker> rows;
    // The braced values follow the column order of the select list.
    db.forEach(kSelectWorkers, {}, [&](const QSqlRecord& r) {
        rows.append(
            {r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()});
    });
    return rows;
}

QList<ShiftRow> WorkerShifts(const Db& db, int workerId)
{
    QList<ShiftRow> rows;
    db.forEach(kSelectShifts, {{QStringLiteral("workerid"), workerId}}, [&](const QSqlRecord& r) {
        rows.append(
            {r.value(0).toInt(), r.value(1).toDateTime(), r.value(2).toDateTime(), r.value(3).toString()});
    });
    return rows;
}

std::optional<int> OpenShift(const Db& db, int workerId)
{
    // A null scalar means no open shift.
    const QVariant id = db.scalar(kSelectOpenShift, {{QStringLiteral("workerid"), workerId}});
    if (id.isNull()) return std::nullopt;
    return id.toInt();
}

std::optional<int> ClockIn(const Db& db, int workerId, const Clock& clock, Prompter& prompter, int* openShift)
{
    // An existing open shift blocks clock-in. Its id goes to openShift when the caller passed a
    // pointer, so the caller can act on that shift.
    if (const std::optional<int> open = OpenShift(db, workerId)) {
        if (openShift) *openShift = *open;
        prompter.error(Translate(
            18520, QStringLiteral("Cannot Clock In because the worker already has started a shift.")));
        return std::nullopt;
    }
    return db.insertReturning(
        kInsertShift, {{QStringLiteral("workerid"), workerId}, {QStringLiteral("sdate"), clock.now()}});
}

bool ClockOut(const Db& db, int wshiftid, const Clock& clock)
{
    // True only when a row changed. It is false for an unknown id, a shift that already ended, or
    // one without a start time.
    return db.exec(kClockOut,
                   {{QStringLiteral("edate"), clock.now()}, {QStringLiteral("wshiftid"), wshiftid}})
               .numRowsAffected() > 0;
}

void SaveShiftNote(const Db& db, int wshiftid, const QString& notes)
{
    db.exec(kSaveNote, {{QStringLiteral("notes"), notes}, {QStringLiteral("wshiftid"), wshiftid}});
}

bool EnterBeginCash(const Db& db, const TillContext& c, Prompter& prompter, const AskBeginCash& askAmount)
{
    // Returns false without recording anything when StartBeginCash declines, when there is no
    // amount callback, or when the entry is cancelled. The callback gets start->proposed as its
    // starting value.
    const std::optional<BeginCashStart> start = StartBeginCash(db, c, prompter);
    if (!start || !askAmount) return false;
    const std::optional<double> amount = askAmount(start->proposed);
    if (!amount) return false; // cancelled: nothing was recorded
    RecordBeginCash(db, c, start->payoptionId, *amount);
    return true;
}

void BeginCashQuestion(const Db& db, const ShiftSettings& s, const TillContext& c, Prompter& prompter,
                       const std::function<void()>& enterBeginCash)
{
    // Asked only of cashiers, and only when a cash pay option exists and the till has no open
    // count for it yet.
    if (!s.workerIsCashier) return;
    const std::optional<int> cash = CashPayOption(db);
    if (!cash || OpenTillCount(db, SelectTill(c), *cash)) return;
    if (prompter.yesNo(
            Translate(18521, QStringLiteral("Begin Cash")),
            addressed(c, Translate(18522, QStringLiteral("Would you like to enter begin cash drawer?")))) &&
        enterBeginCash)
        enterBeginCash();
}

void ClockInQuestion(const Db& db, const ShiftSettings& s, const TillContext& c, bool& promptPending,
                     const Clock& clock, Prompter& prompter, const std::function<void()>& beginCashQuestion)
{
    if (!s.autoClockIn && !s.autoClockInOnLogon) return;
    // Skipped when a shift is already open. promptPending is cleared before asking, so a no answer
    // is not asked again until the caller sets the flag once more.
    if (OpenShift(db, c.workerId) || !promptPending) return;
    promptPending = false;
    if (!prompter.yesNo(
            Translate(18523, QStringLiteral("Clock In")),
            addressed(c, Translate(18524,
                                   QStringLiteral("You did not yet clock in, would you like to clock in?")))))
        return;
    // Inserts directly rather than through ClockIn, since the open-shift check was just made; the
    // new shift id is not kept.
    db.exec(kInsertShift, {{QStringLiteral("workerid"), c.workerId}, {QStringLiteral("sdate"), clock.now()}});
    // The begin cash question follows only a yes to clocking in.
    if (beginCashQuestion) beginCashQuestion();
}

void ClockOutQuestion(const Db& db, const ShiftSettings& s, const TillContext& c, const Clock& clock,
                      Prompter& prompter, const std::function<void()>& reconcile)
{
    if (!s.autoClockOutOnLogoff) return;
    const std::optional<int> open = OpenShift(db, c.workerId);
    if (!open ||
        !prompter.yesNo(Translate(18525, QStringLiteral("Clock Out")),
                        addressed(c, Translate(18526, QStringLiteral("Would you like to clock out?")))))
        return;
    const Till till = SelectTill(c);
    // Reconciling is offered only to a cashier whose till has closed payments and no open ones. A
    // no answer or a missing callback still leads to the clock-out below.
    if (s.workerIsCashier && !TillHasPayment(db, till, PaymentStatus::Open) &&
        TillHasPayment(db, till, PaymentStatus::Closed) &&
        prompter.yesNo(
            Translate(18527, QStringLiteral("Reconcile Cash Drawer")),
            addressed(c,
                      Translate(18528, QStringLiteral("Would you like to reconcile cash drawer before clock "
                                                      "out?")))) &&
        reconcile)
        reconcile();
    // The shift ends whatever came of the reconcile question, and ClockOut's result is not
    // checked.
    ClockOut(db, *open, clock);
}

} // namespace velmora
