// The front desk: new reservations and walk-in stays, check-in of a reservation, check-out and
// cancellation of a stay, deleting headers and room lines with the charges they carry, and the
// choice of a client's checked-in stay for a payment to the account. Each operation that writes
// more than one row runs in one transaction.
#pragma once

#include "core/Clock.h"
#include "core/Prompter.h"
#include "hotel/TfrmDMHotel.h"
#include "orders/Totals.h"

#include <QList>
#include <functional>
#include <optional>

namespace velmora {

// A reservation made now, from today to today + 3 days, active, without a guest. Returns its key.
int NewReservation(const TfrmDMHotel& dm, const Clock& clock);
// A walk-in stay checked in today until tomorrow, without a guest. Returns its key.
int NewWalkInStay(const TfrmDMHotel& dm, const Clock& clock);

// Checks the reservation in: a stay with its guest, dates and room lines, and the reservation
// marked checked in. Returns the stay's key; none (and nothing written) when the reservation is
// no longer active, for example because another workstation checked it in.
std::optional<int> CheckIn(const TfrmDMHotel& dm, int stayresid);

enum class CheckOutResult { CheckedOut, BalanceDue, NotCheckedIn };
// Checks the guest out when nothing is due, in one transaction that locks the stay: the stay
// and its room lines end today, the room charges are brought in line with that (nights after
// today reversed, nights not yet charged posted), the balance is read and the rooms are marked
// dirty. With a balance due the user is told the amount and nothing is written.
// A guest left in credit is asked whether to pay it back: payBack pays credit out to the client
// from the stay (a refund payment in a method it chooses) and says whether it did; with No, or
// without payBack, the credit stays on the guest's account. The user is told which was done.
using CreditPayBack = std::function<bool(int clientid, int stayid, double credit)>;
CheckOutResult CheckOut(const TfrmDMHotel& dm, int stayid, const TotalsSettings& s, const Clock& clock,
                        Prompter& prompter, const CreditPayBack& payBack = {});
QString CheckOutTitle();
QString PayBackQuestionText(double credit, const MoneyFormat& format);
QString CreditPaidBackText(double credit, const MoneyFormat& format);
QString CreditLeftText(double credit, const MoneyFormat& format);
// The refusal shown when a balance is due.
QString BalanceDueText();
// The refusal with the amount due.
QString BalanceDueAmountText(double due, const MoneyFormat& format);
// Cancels a checked-in stay today; its charges and account lines stay. False when the stay is
// no longer checked in.
bool CancelStay(const TfrmDMHotel& dm, int stayid, const Clock& clock);

// Removes the reservation and its room lines.
void DeleteReservation(const TfrmDMHotel& dm, int stayresid);
// Removes the stay, its room lines, its room charges and their account lines, and takes the
// charges off their clients' balances. Other account lines keep their stay.
void DeleteStay(const TfrmDMHotel& dm, int stayid);
// Removes one room line of a stay with the charges of that room in the stay (and their account
// lines, taken off the clients' balances); the other rooms keep theirs.
void DeleteStayRoomLine(const TfrmDMHotel& dm, int stayroomid);

// Marks the rooms of the stay dirty.
void MarkStayRoomsDirty(const Db& db, int stayid);

struct OpenStay
{
    int stayid = 0;
    QString rooms; // the distinct room codes, joined with ", "
};
// The client's checked-in stays in key order.
QList<OpenStay> OpenStaysOfClient(const Db& db, int clientid);
// The checked-in stay an account posting of the client belongs to: 0 when there is none, the
// one stay without asking, or the one chosen among several (none when the choice was cancelled:
// the caller abandons the posting).
using StayChooser = std::function<std::optional<int>(const QList<OpenStay>&)>;
std::optional<int> ChooseOpenStay(const Db& db, int clientid, const StayChooser& choose);

} // namespace velmora
