// Nightly rates and the posting of room charges: each charge is a RoomCharge row mirrored at
// once by a room-charge line of the guest's account carrying the stay, so it shows on the folio
// and in the balance due. Posting charges the nights no charge covers yet: running it again posts
// nothing already posted, and a unique key on the stay, room and start of a charge makes a night
// that another workstation posted first a no-op here.
#pragma once

#include "core/Clock.h"
#include "core/Db.h"
#include "core/Prompter.h"
#include "orders/Totals.h"

#include <QDateTime>
#include <array>

namespace velmora {

// The price per night of the room type on the night starting at date: the first schedule row
// (lowest key) that applies on that weekday and either has no dates or has fromdate <= date <=
// todate (time parts included); defaultRate when none applies.
double GetRoomRate(const Db& db, int roomtypeid, double defaultRate, const QDateTime& date);

struct ChargeTaxes
{
    std::array<double, TaxCount> tax{};
    std::array<double, TaxCount> taxPerc{}; // the rates in force, 0 for a tax switched off
    double total = 0;
};

// The taxes and total of a charge of subtotal for a room type with these applytax flags: the tax
// rule of order totals with no discount and no tips. With taxes included the total is the
// subtotal and the taxes are the parts of it.
ChargeTaxes RoomChargeTaxes(double subtotal, const std::array<bool, TaxCount>& applyTax,
                            const TotalsSettings& s);

// Brings the stay's charges in line with its room lines, in one transaction: every night a line
// covers (each date from the start's date to the day before the end's date) that no charge
// covers yet is posted; a charge covering a night that no line of its room covers any more is
// reversed with its account line (a cancelled stay keeps its charges). A room type that cannot be
// read posts nothing: the error names the room. Returns how many charges this call wrote.
int CalcStayRoomCharges(Db& db, int stayid, const TotalsSettings& s, const Clock& clock);

// Posts the charges of every checked-in stay with a room charged daily, each stay in its own
// transaction. Shows the wait message while it runs; a stay that cannot be posted is named in one
// error shown at the end, and the others are posted. Returns how many charges were written.
int CalcDailyRoomCharges(Db& db, const TotalsSettings& s, const Clock& clock, Prompter& prompter);

// The wait message of the batch.
QString DailyRoomChargesWaitText();
// The batch's line for a stay that could not be posted.
QString DailyRoomChargesFailedText(int stayid, const QString& reason);

} // namespace velmora
