/*
 * Carries out front-desk actions on reservations and stays, with each database change wrapped in
 * RunInTransaction. It creates headers with default dates, checks a reservation in as a stay,
 * checks out or cancels a stay, and deletes reservations, stays or single room lines. Status
 * changes are guarded updates that match the status the caller expects and go on only when exactly
 * one row changed, so two workstations cannot both act on the same header. Deletions that remove
 * room charges first take the charged sums off the clients' balances, then delete account lines,
 * charges, room lines and the header, in that order. It also lists a client's checked-in stays
 * with their room codes and picks one of them.
 */
#include "hotel/FrontDesk.h"

#include "core/Money.h"
#include "core/Translation.h"
#include "hotel/HotelCodes.h"
#include "hotel/RoomCharges.h"
#include "payments/ClientLedger.h"

#include <QStringList>
#include <algorithm>

namespace velmora {

namespace {
// Midnight at the start of the day. The default header dates and every check-out or cancel date
// are such day starts.
QDateTime startOf(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// A header changes state only while it still is in the state this workstation saw.
const QString kClaimReservation =
    QStringLiteral("update StayRes set status=:status where stayresid=:stayresid and status=:active");
const QString kEndStay = QStringLiteral(
    "update Stay set codate=:codate, status=:status where stayid=:stayid and status=:checkedin");
const QString kStayLinesEnd = QStringLiteral("update StayRoom set todate=:todate where stayid=:stayid");
// Sets isclean to '0' for every room that appears on any line of the stay.
const QString kMarkDirty = QStringLiteral(
    "update room set isclean='0' where roomid in (select roomid from stayroom where stayid=:stayid)");

const QString kDeleteReservationLines = QStringLiteral("delete from StayResRoom where stayresid=:stayresid");
const QString kDeleteReservation = QStringLiteral("delete from StayRes where stayresid=:stayresid");

const QString kStayChargeSums =
    QStringLiteral("select clientid, sum(amount) from ClientAccount where stayid=:stayid and "
                   "movetypeid=:movetypeid group by clientid");
const QString kDeleteStayChargeLines =
    QStringLiteral("delete from ClientAccount where stayid=:stayid and movetypeid=:movetypeid");
const QString kDeleteStayCharges = QStringLiteral("delete from RoomCharge where stayid=:stayid");
const QString kDeleteStayLines = QStringLiteral("delete from StayRoom where stayid=:stayid");
const QString kDeleteStay = QStringLiteral("delete from Stay where stayid=:stayid");

const QString kLine = QStringLiteral("select stayid, roomid from StayRoom where stayroomid=:stayroomid");
const QString kOtherLinesOfRoom = QStringLiteral(
    "select count(*) from StayRoom where stayid=:stayid and roomid=:roomid and stayroomid<>:stayroomid");
// Sums, per client, the account lines of this one room's charges in the stay. These are the same
// rows kDeleteRoomChargeLines removes, so balances and lines go down by equal amounts.
const QString kRoomChargeSums = QStringLiteral(
    "select clientid, sum(amount) from ClientAccount where stayid=:stayid and movetypeid=:movetypeid and "
    "moveorderid in (select roomchargeid from RoomCharge where stayid=:stayid and roomid=:roomid) "
    "group by clientid");
const QString kDeleteRoomChargeLines = QStringLiteral(
    "delete from ClientAccount where stayid=:stayid and movetypeid=:movetypeid and moveorderid in (select "
    "roomchargeid from RoomCharge where stayid=:stayid and roomid=:roomid)");
const QString kDeleteRoomCharges =
    QStringLiteral("delete from RoomCharge where stayid=:stayid and roomid=:roomid");
const QString kDeleteLine = QStringLiteral("delete from StayRoom where stayroomid=:stayroomid");

const QString kOpenStays = QStringLiteral("select stayid from Stay where clientid=:clientid and status=%1");
const QString kStayRoomCodes =
    QStringLiteral("select distinct  Room.code from Room, StayRoom where Room.roomid=StayRoom.roomid+0 "
                   "and StayRoom.stayid=:stayid");

// Takes the summed amounts (clientid, sum) off the clients' balances.
void takeOffBalances(Db& db, const QString& sums, const Params& params)
{
    // A client's sum of 80 reaches AdjustBalance as -80, lowering that client's balance by 80.
    QList<std::pair<int, double>> totals;
    db.forEach(sums, params, [&](const QSqlRecord& r) {
        totals << std::make_pair(r.value(0).toInt(), r.value(1).toDouble());
    });
    for (const auto& [client, amount] : totals)
        AdjustBalance(db, client, -amount);
}
} // namespace

// A new reservation is dated now and runs from today 00:00 to 00:00 three days later. It has no
// client or rooms yet.
int NewReservation(const TfrmDMHotel& dm, const Clock& clock)
{
    HeaderListRow h;
    h.rdate = clock.now();
    h.fromdate = startOf(clock.today());
    h.todate = startOf(clock.today().addDays(3));
    h.status = code(ReservationStatus::Active);
    return dm.InsertHeader(HeaderKind::Reservation, h);
}

// A walk-in is checked in at once for one night, from today 00:00 to tomorrow 00:00. Unlike a
// reservation, it gets no rdate.
int NewWalkInStay(const TfrmDMHotel& dm, const Clock& clock)
{
    HeaderListRow h;
    h.fromdate = startOf(clock.today());
    h.todate = startOf(clock.today().addDays(1));
    h.status = code(StayStatus::CheckedIn);
    return dm.InsertHeader(HeaderKind::Stay, h);
}

std::optional<int> CheckIn(const TfrmDMHotel& dm, int stayresid)
{
    std::optional<int> stayid;
    RunInTransaction(dm.db(), [&] {
        // Cleared at each run because the transaction's body can run again. A value from a run
        // that did not commit must not be returned.
        stayid.reset();
        const std::optional<HeaderListRow> res = dm.Header(HeaderKind::Reservation, stayresid);
        // Only an active reservation can be checked in. A missing one, or one already checked in
        // or in another state, gives none.
        if (!res || res->status != code(ReservationStatus::Active)) return;
        QSqlQuery claim =
            dm.db().exec(kClaimReservation, {{QStringLiteral("status"), code(ReservationStatus::CheckedIn)},
                                             {QStringLiteral("stayresid"), stayresid},
                                             {QStringLiteral("active"), code(ReservationStatus::Active)}});
        // The guarded update finds 0 rows when another workstation changed the reservation's
        // status in between. The lambda then returns and no stay is made.
        if (claim.numRowsAffected() != 1) return;
        HeaderListRow stay;
        stay.stayresid = stayresid;
        stay.clientid = res->clientid;
        stay.status = code(StayStatus::CheckedIn);
        stay.fromdate = res->fromdate;
        stay.todate = res->todate;
        const int id = dm.InsertHeader(HeaderKind::Stay, stay);
        QList<RoomLineRow> lines = dm.RoomLines(HeaderKind::Reservation, stayresid);
        // The reservation's lines are copied to the new stay with their id cleared and their
        // header set to the stay. Rooms and dates are kept.
        for (RoomLineRow& l : lines) {
            l.lineid = 0;
            l.headerid = id;
        }
        dm.SaveRoomLines(HeaderKind::Stay, lines, {});
        stayid = id;
    });
    return stayid;
}

QString BalanceDueText()
{
    return Translate(
        15100, QStringLiteral(
                   "Cannot Check Out with due balance. Do Deposit and then press again Check Out button."));
}

QString CheckOutTitle()
{
    return Translate(15226, QStringLiteral("Check Out"));
}

QString BalanceDueAmountText(double due, const MoneyFormat& format)
{
    return BalanceDueText() + QLatin1Char('\n') +
           Translate(15422, QStringLiteral("Balance Due: %1")).arg(FormatMoney(due, format));
}

namespace {
// Leaves the check-out's transaction without writing anything.
struct BalanceStillDue
{
    double due = 0;
};
} // namespace

QString PayBackQuestionText(double credit, const MoneyFormat& format)
{
    return Translate(15429, QStringLiteral("The guest has a credit of %1.\nPay it back to the guest now? "
                                           "(No leaves it on the guest's account.)"))
        .arg(FormatMoney(credit, format));
}

QString CreditPaidBackText(double credit, const MoneyFormat& format)
{
    return Translate(15430, QStringLiteral("The credit of %1 was paid back to the guest."))
        .arg(FormatMoney(credit, format));
}

QString CreditLeftText(double credit, const MoneyFormat& format)
{
    return Translate(15431, QStringLiteral("The credit of %1 was left on the guest's account."))
        .arg(FormatMoney(credit, format));
}

CheckOutResult CheckOut(const TfrmDMHotel& dm, int stayid, const TotalsSettings& s, const Clock& clock,
                        Prompter& prompter, const CreditPayBack& payBack)
{
    CheckOutResult result = CheckOutResult::NotCheckedIn;
    double credit = 0;
    int clientid = 0;
    const std::optional<HeaderListRow> stay = dm.Header(HeaderKind::Stay, stayid);
    // Only a checked-in stay can be checked out. Otherwise nothing is written and NotCheckedIn is
    // returned.
    if (!stay || stay->status != code(StayStatus::CheckedIn)) return result;
    // The planned nights first: they stay posted when the check-out is refused.
    CalcStayRoomCharges(dm.db(), stayid, s, clock);
    try {
        RunInTransaction(dm.db(), [&] {
            // Reset on each run of the transaction, so a repeated run starts from NotCheckedIn.
            result = CheckOutResult::NotCheckedIn;
            const QDateTime codate = startOf(clock.today());
            // Closing the stay first locks it: a till posting to it waits, and one that posted
            // since this transaction began makes it start again and see that charge.
            QSqlQuery end =
                dm.db().exec(kEndStay, {{QStringLiteral("codate"), codate},
                                        {QStringLiteral("status"), code(StayStatus::CheckedOut)},
                                        {QStringLiteral("stayid"), stayid},
                                        {QStringLiteral("checkedin"), code(StayStatus::CheckedIn)}});
            // No row changed means the stay was no longer checked in when the update ran. The
            // result stays NotCheckedIn.
            if (end.numRowsAffected() != 1) return;
            // The rooms are charged to the real departure: nights after it are reversed.
            dm.db().exec(kStayLinesEnd,
                         {{QStringLiteral("todate"), codate}, {QStringLiteral("stayid"), stayid}});
            CalcStayRoomCharges(dm.db(), stayid, s, clock);
            // A stay without a balance counts as 0. The rounded value is tested: anything above 0
            // is still owed.
            const double due = RoundMoney(dm.StayBalance(stayid).value_or(0), s.moneyFactor());
            // Throwing leaves RunInTransaction, so the closed status, the shortened lines and the
            // recalculated charges are not kept.
            if (due > 0) throw BalanceStillDue{due};
            // A due of -25 gives a credit of 25; a due of exactly 0 gives no credit.
            credit = -due;
            clientid = dm.Header(HeaderKind::Stay, stayid)->clientid;
            MarkStayRoomsDirty(dm.db(), stayid);
            result = CheckOutResult::CheckedOut;
        });
    } catch (const BalanceStillDue& d) {
        // The error is shown only after the transaction has ended, so the user is not asked
        // anything while it is open.
        prompter.error(BalanceDueAmountText(d.due, s.money));
        return CheckOutResult::BalanceDue;
    }
    // A guest's credit is a client's: a stay without a guest has nobody to pay back.
    if (result == CheckOutResult::CheckedOut && credit > 0 && clientid != 0) {
        // The question is asked only when payBack is set. The credit counts as paid only when the
        // user answers yes and payBack returns true; in every other case the user is told it was
        // left on the account.
        const bool paid = payBack && prompter.yesNo(CheckOutTitle(), PayBackQuestionText(credit, s.money)) &&
                          payBack(clientid, stayid, credit);
        prompter.information(paid ? CreditPaidBackText(credit, s.money) : CreditLeftText(credit, s.money));
    }
    return result;
}

// Uses the same guarded update as check-out, with status Canceled. It neither recalculates charges
// nor checks the balance. It returns false when the stay was not checked in.
bool CancelStay(const TfrmDMHotel& dm, int stayid, const Clock& clock)
{
    bool done = false;
    const QDateTime codate = startOf(clock.today());
    RunInTransaction(dm.db(), [&] {
        QSqlQuery end = dm.db().exec(kEndStay, {{QStringLiteral("codate"), codate},
                                                {QStringLiteral("status"), code(StayStatus::Canceled)},
                                                {QStringLiteral("stayid"), stayid},
                                                {QStringLiteral("checkedin"), code(StayStatus::CheckedIn)}});
        done = end.numRowsAffected() == 1;
        if (done)
            dm.db().exec(kStayLinesEnd,
                         {{QStringLiteral("todate"), codate}, {QStringLiteral("stayid"), stayid}});
    });
    return done;
}

// Lines are deleted before their reservation. The status is not checked, and an id with no rows
// deletes nothing.
void DeleteReservation(const TfrmDMHotel& dm, int stayresid)
{
    RunInTransaction(dm.db(), [&] {
        dm.db().exec(kDeleteReservationLines, {{QStringLiteral("stayresid"), stayresid}});
        dm.db().exec(kDeleteReservation, {{QStringLiteral("stayresid"), stayresid}});
    });
}

void DeleteStay(const TfrmDMHotel& dm, int stayid)
{
    Db& db = dm.db();
    RunInTransaction(dm.db(), [&] {
        // Only room-charge account lines are taken off balances and deleted here. The stay's
        // deposit and sales lines are left in ClientAccount.
        const Params charges{{QStringLiteral("stayid"), stayid},
                             {QStringLiteral("movetypeid"), code(AccountMove::RoomCharge)}};
        // The balances have to be adjusted before the delete, since the sums are read from the
        // very lines it removes.
        takeOffBalances(db, kStayChargeSums, charges);
        db.exec(kDeleteStayChargeLines, charges);
        db.exec(kDeleteStayCharges, {{QStringLiteral("stayid"), stayid}});
        db.exec(kDeleteStayLines, {{QStringLiteral("stayid"), stayid}});
        db.exec(kDeleteStay, {{QStringLiteral("stayid"), stayid}});
    });
}

void DeleteStayRoomLine(const TfrmDMHotel& dm, int stayroomid)
{
    Db& db = dm.db();
    RunInTransaction(dm.db(), [&] {
        const auto rows = db.rows(kLine, {{QStringLiteral("stayroomid"), stayroomid}});
        // An id with no line changes nothing.
        if (rows.isEmpty()) return;
        const int stayid = rows.first().value(0).toInt();
        const QVariant roomid = rows.first().value(1);
        // Two lines of one room share that room's charges: they stay while another line keeps the room.
        const bool roomStays =
            !roomid.isNull() && db.scalar(kOtherLinesOfRoom, {{QStringLiteral("stayid"), stayid},
                                                              {QStringLiteral("roomid"), roomid},
                                                              {QStringLiteral("stayroomid"), stayroomid}})
                                        .toInt() > 0;
        // A line without a room has no charges to remove. For example, with two lines on one room,
        // deleting one keeps the room's charges; deleting the last removes them and lowers the
        // balances.
        if (!roomid.isNull() && !roomStays) {
            const Params charges{{QStringLiteral("stayid"), stayid},
                                 {QStringLiteral("roomid"), roomid},
                                 {QStringLiteral("movetypeid"), code(AccountMove::RoomCharge)}};
            takeOffBalances(db, kRoomChargeSums, charges);
            db.exec(kDeleteRoomChargeLines, charges);
            db.exec(kDeleteRoomCharges,
                    {{QStringLiteral("stayid"), stayid}, {QStringLiteral("roomid"), roomid}});
        }
        db.exec(kDeleteLine, {{QStringLiteral("stayroomid"), stayroomid}});
    });
}

void MarkStayRoomsDirty(const Db& db, int stayid)
{
    db.exec(kMarkDirty, {{QStringLiteral("stayid"), stayid}});
}

QList<OpenStay> OpenStaysOfClient(const Db& db, int clientid)
{
    QList<OpenStay> out;
    // The checked-in status code is put into the SQL text, while the client is bound as a
    // parameter.
    db.forEach(kOpenStays.arg(code(StayStatus::CheckedIn)), {{QStringLiteral("clientid"), clientid}},
               [&](const QSqlRecord& r) {
                   out << OpenStay{r.value(0).toInt(), {}};
               });
    // Sorted by stayid ascending. Each stay then gets its distinct room codes, trimmed and joined
    // with ", ".
    std::sort(out.begin(), out.end(),
              [](const OpenStay& a, const OpenStay& b) { return a.stayid < b.stayid; });
    for (OpenStay& s : out) {
        QStringList codes;
        db.forEach(kStayRoomCodes, {{QStringLiteral("stayid"), s.stayid}},
                   [&](const QSqlRecord& r) { codes << r.value(0).toString().trimmed(); });
        s.rooms = codes.join(QStringLiteral(", "));
    }
    return out;
}

std::optional<int> ChooseOpenStay(const Db& db, int clientid, const StayChooser& choose)
{
    const QList<OpenStay> stays = OpenStaysOfClient(db, clientid);
    // 0 means the client has no checked-in stay. None means there are several and no chooser was
    // given, or the chooser itself returned none.
    if (stays.isEmpty()) return 0;
    if (stays.size() == 1) return stays.first().stayid;
    if (!choose) return std::nullopt;
    return choose(stays);
}

} // namespace velmora
