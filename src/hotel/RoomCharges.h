// Nightly rates and the posting of room charges: each charge is a RoomCharge row mirrored at
// once by a room-charge line of the guest's account carrying the stay, so it shows on the folio
// and in the balance due. Posting continues from the latest charge of the same stay and room:
// running it again posts nothing already posted, and a unique key on the stay, room and start of
// a charge makes a night that another workstation posted first a no-op here.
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

// Posts every outstanding charge of every room line of the stay, up to each line's end. Returns
// how many charges this call wrote.
int CalcStayRoomCharges(Db& db, int stayid, const TotalsSettings& s, const Clock& clock);

// Posts the charges of every checked-in stay with a room charged daily. Shows the wait message
// while it runs. Returns how many charges were written.
int CalcDailyRoomCharges(Db& db, const TotalsSettings& s, const Clock& clock, Prompter& prompter);

// The wait message of the batch.
QString DailyRoomChargesWaitText();

} // namespace velmora
